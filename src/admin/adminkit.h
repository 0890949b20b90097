#pragma once
#include <QString>
#include <functional>

class QLineEdit;

// Rules shared by the operator and rights windows and their password dialogs.
namespace AdminKit {

// The super user's code as stored.
inline const QString kSuperUser = QStringLiteral("admin");
// A code names the super user when, trimmed and upper-cased, it reads "ADMIN".
bool isSuperUser(const QString &code);
// The logged-in operator is the super user.
bool loggedInAsSuperUser();

// Password fields take digits, Backspace and Esc; any other key is dropped with
// "密码为数字且最大长度为7位". Enter runs onEnter. At most 7 characters; pasted
// text that is not digits is refused too.
void passwordKeys(QLineEdit *e, std::function<void()> onEnter);
// A numeric field's keys: digits, '-', '.', Backspace and Esc; others are dropped
// without a word. Enter runs onEnter. At most 7 characters.
void numericPasswordKeys(QLineEdit *e, std::function<void()> onEnter);
// The same rule on a plain (unmasked, unlimited) field.
void numericKeys(QLineEdit *e, std::function<void()> onEnter);
// Digits only, 1 to 7 of them: the form every stored password has.
bool isPasswordText(const QString &s);

} // namespace AdminKit
