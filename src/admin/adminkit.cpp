/*
 * Holds the super-user test and the input rules of password and numeric fields. The three public
 * key functions go through install(), which puts two guards on a field: a KeyRule event filter
 * that judges single key presses, and a validator that also covers text arriving another way, such
 * as a paste. isPasswordText is the final check on a whole value, since the guards let an empty
 * field stand.
 */
#include "adminkit.h"

#include "core/dbware.h"
#include "core/temp.h"
#include "platform/ui/prompt.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace AdminKit {

// " Admin " counts as the super user, "admin1" does not.
bool isSuperUser(const QString &code) {
    return code.trimmed().toUpper() == QLatin1String("ADMIN");
}

bool loggedInAsSuperUser() {
    return isSuperUser(CurrentOperatorCode);
}

bool isPasswordText(const QString &s) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,7}$"));
    return re.match(s).hasMatch();
}

namespace {
// Returning true from the filter swallows the key, false passes it on to the field. The field is
// the parent, so the rule is deleted with it.
class KeyRule : public QObject {
public:
    KeyRule(QLineEdit *e, bool numeric, std::function<void()> onEnter)
        : QObject(e), numeric_(numeric), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject *o, QEvent *ev) override {
        if (ev->type() != QEvent::KeyPress)
            return QObject::eventFilter(o, ev);
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (onEnter_)
                onEnter_();
            // Swallowed even without a callback, so Enter does not travel on to the window around
            // the field.
            return true;
        }
        const QString t = k->text();
        // Keys without a character (arrows, Delete, Tab ...) and shortcuts keep their work.
        if (t.isEmpty() || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
            (k->modifiers() & Qt::ControlModifier))
            return false;
        QChar c = t.at(0);
        if (numeric_) {
            // The shared key filter of numeric fields; it drops what it turns into #0.
            NumericKeyFilter(c);
            return c.isNull();
        }
        // isDigit() also accepts digits of other scripts, such as the full-width ５, hence the
        // limit to ASCII. 8 is Backspace and 27 is Esc.
        if ((c.isDigit() && c.unicode() < 128) || c.unicode() == 8 || c.unicode() == 27)
            return false;
        Prompt::ShowMessage(QStringLiteral("密码为数字且最大长度为7位"));
        return true;
    }

private:
    bool numeric_;
    std::function<void()> onEnter_;
};

// Both patterns match empty text, so a field can be cleared. The numeric one checks characters,
// not form: "1-2." passes.
void install(QLineEdit *e, bool numeric, std::function<void()> onEnter) {
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(numeric ? QStringLiteral("[-.0-9]*") : QStringLiteral("[0-9]*")), e));
    e->installEventFilter(new KeyRule(e, numeric, std::move(onEnter)));
}

void masked(QLineEdit *e) {
    e->setEchoMode(QLineEdit::Password);
    // The same limit of 7 as in isPasswordText.
    e->setMaxLength(7);
}
} // namespace

void passwordKeys(QLineEdit *e, std::function<void()> onEnter) {
    masked(e);
    install(e, false, std::move(onEnter));
}
// '-' and '.' can be typed here, so "-12" gets into the field although isPasswordText refuses it.
void numericPasswordKeys(QLineEdit *e, std::function<void()> onEnter) {
    masked(e);
    install(e, true, std::move(onEnter));
}
void numericKeys(QLineEdit *e, std::function<void()> onEnter) {
    install(e, true, std::move(onEnter));
}

} // namespace AdminKit
