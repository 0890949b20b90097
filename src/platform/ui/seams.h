#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// Modal windows of ours are shown through Modal::exec, so a test can fill a
// dialog in place of the operator. Without a handler for its class, a dialog
// shown during a test is recorded as unexpected and answered with Rejected.
namespace Modal {
int exec(QDialog* dlg);
using Handler = std::function<void(QDialog*)>;
// Tests: handle the next dialogs of this class (its C++ class name). Returns a
// ticket for withdraw().
int intercept(const QString& className, Handler h);
// Removes an intercept that no dialog has used yet; false when it was used.
bool withdraw(int ticket);
// The classes of intercepts still waiting for their dialog (a test that leaves
// one expected a window that never came).
QStringList pendingIntercepts();
void clearIntercepts();
// Tests: the handler of every dialog that no intercept waits for, in place of
// recording it as unexpected (empty: back to recording).
void setFallback(Handler h);
void setTestMode(bool on);
bool testMode();
QStringList& unexpected();
QStringList& shownClasses();
} // namespace Modal

// File and folder dialogs.
namespace FileDialogs {
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter = nullptr);
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);
// Tests: the next dialog returns this path (empty = cancelled); selectedFilter optional.
void queueAnswer(const QString& path, const QString& selectedFilter = {});
void clearAnswers();
// Tests: the folder or file name the last dialog started in.
QString lastStartPath();
} // namespace FileDialogs

// Opening a file, folder or address with the desktop's program.
namespace Desktop {
// False when nothing on the desktop can open it (no program for the file's type).
bool open(const QString& pathOrUrl);
// Opens a file or folder; when nothing can open it, or it is missing, tells the
// operator whenNot followed by where it is, instead of staying silent.
bool openOrSay(const QString& path, const QString& whenNot);
// Tests: record instead of opening.
void setRecording(bool on);
// Tests: the desktop has no program for anything (open records and fails).
void setNoProgram(bool on);
QStringList& opened();
} // namespace Desktop

// Ending the program (Application.Terminate).
namespace Shell {
void terminate();
bool terminated();
void reset();
void setTerminateHandler(std::function<void()> h);
} // namespace Shell
