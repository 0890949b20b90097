#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
namespace db {
class DbError;
}

// Every message box, question box and input box goes through here, so tests
// can answer them and read what was shown. Results use the VCL values.
namespace Prompt {

enum Result { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Kind { Message, Box, Input, Error };

struct Shown {
    Kind kind;
    QString caption;
    QString text;
    Buttons buttons;
    QString details = {};    // error boxes: the engine's text and the failing statement
    QStringList labels = {}; // the buttons' own words, where a box names what they do
};

// ShowMessage: the text with an OK button, the application title as caption.
void ShowMessage(const QString& text);
// Application.MessageBox / MessageDlg: returns the pressed button's result.
int Box(const QString& text, const QString& caption, Buttons buttons, Icon icon = Icon::None);
// The same with the buttons saying what they do ("覆盖", "取消"), in the order of `buttons`.
int Box(const QString& text, const QString& caption, Buttons buttons, Icon icon, const QStringList& labels);
// Yes/No question; true for Yes.
bool Ask(const QString& text, const QString& caption, Icon icon = Icon::Question);
// InputQuery: false when cancelled; value holds the default and receives the answer.
bool InputQuery(const QString& caption, const QString& label, QString& value, bool password = false);
// The error box of an error no handler dealt with.
void ErrorBox(const QString& text, const QString& details = {});
// What a failed database statement means for the operator, from the engine's
// result code: disk full, read-only file, file locked, damaged file ...
QString DescribeDbError(int code);
// The error box of a failed database statement: the operator reads what happened;
// the engine's text and the statement are kept in the box's details.
void DbErrorBox(const db::DbError& e);
// Runs a handler's work; a database (or other) error it throws ends the work and
// is shown in the error box here, so it never travels through Qt's event dispatch
// (Qt's frames do not unwind: what they hold would leak).
// False when the work was ended by an error.
template <class F> bool Guarded(F&& work);

// ---- test side ----
// While a recorder is installed no real box is shown: each prompt is recorded;
// a box or input that has no queued answer is recorded as unexpected and answered
// with Cancel/No.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // Next question box answered with this result.
    void answer(int result);
    // Next input box answered with text (or cancelled when ok is false).
    void answerInput(const QString& text, bool ok = true);
    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    QString last() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    const QStringList& unexpected() const { return unexpected_; }
    int pendingAnswers() const { return int(answers_.size() + inputs_.size()); }
    void clear();

    // Internal use by the prompt functions.
    int onBox(const Shown& s);
    bool onInput(const Shown& s, QString& value);

private:
    QList<Shown> shown_;
    QList<int> answers_;
    QList<QPair<QString, bool>> inputs_;
    QStringList unexpected_;
};

Recorder* currentRecorder();

} // namespace Prompt

#include "platform/db/dberror.h"

template <class F> bool Prompt::Guarded(F&& work) {
    try {
        work();
        return true;
    } catch (const db::DbError& e) {
        DbErrorBox(e);
        return false;
    } catch (const std::exception& e) {
        // A conversion or other error no one handled: its own text, as the
        // application shows it.
        ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
}
