/*
 * Stands between the program and four things outside its control: modal dialogs, file pickers, the
 * desktop's opener and the program's end. Modal's test mode is the shared switch, read at each
 * call by exec, the pickers and Desktop::open. While it is on, dialogs take queued handlers by
 * class name and pickers take queued paths in order; a dialog or picker with nothing waiting is
 * noted in one common list and counts as cancelled. The state is global, and clearing one queue
 * leaves the others as they are.
 */
#include "seams.h"

#include "prompt.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QPair>
#include <QProcess>
#include <QUrl>

namespace Modal {
namespace {
bool g_test = false;
struct Pending {
    int ticket;
    Handler handler;
};
// The first ticket is 1. clearIntercepts leaves the counter alone, so an old ticket cannot match
// an intercept queued later.
int g_ticket = 0;
Handler& fallback() {
    static Handler h;
    return h;
}
QHash<QString, QList<Pending>>& handlers() {
    static QHash<QString, QList<Pending>> h;
    return h;
}
} // namespace

QStringList& unexpected() {
    static QStringList l;
    return l;
}
QStringList& shownClasses() {
    static QStringList l;
    return l;
}
void setTestMode(bool on) {
    g_test = on;
}
bool testMode() {
    return g_test;
}
int intercept(const QString& className, Handler h) {
    handlers()[className].append({++g_ticket, std::move(h)});
    return g_ticket;
}
bool withdraw(int ticket) {
    for (auto& list : handlers())
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].ticket == ticket) {
                list.removeAt(i);
                return true;
            }
    return false;
}
// Two intercepts waiting for one class give its name twice; a list that exec has emptied gives
// nothing. QHash returns the classes in no fixed order.
QStringList pendingIntercepts() {
    QStringList l;
    for (auto it = handlers().cbegin(); it != handlers().cend(); ++it)
        for (qsizetype i = 0; i < it->size(); ++i)
            l << it.key();
    return l;
}
void setFallback(Handler h) {
    fallback() = std::move(h);
}
void clearIntercepts() {
    handlers().clear();
    unexpected().clear();
    shownClasses().clear();
}

int exec(QDialog* dlg) {
    if (!g_test)
        return dlg->exec();
    // className() includes the namespace and comes from Q_OBJECT: a dialog class without that
    // macro reports its nearest base that has it.
    const QString cls = QString::fromLatin1(dlg->metaObject()->className());
    shownClasses() << cls;
    auto it = handlers().find(cls);
    // An intercept leaves the queue before it runs, so a nested dialog of the same class gets the
    // next one. The fallback is copied and stays for later dialogs.
    Handler h;
    if (it != handlers().end() && !it->isEmpty())
        h = it->takeFirst().handler;
    else if (fallback())
        h = fallback();
    if (!h) {
        unexpected() << cls;
        return QDialog::Rejected;
    }
    dlg->setResult(QDialog::Rejected);
    dlg->show(); // runs the window's show-time work
    h(dlg);
    // A handler that ended the dialog has hidden it already; one still open is closed as
    // cancelled, so exec does not leave it on screen.
    if (dlg->isVisible())
        dlg->done(QDialog::Rejected);
    return dlg->result();
}
} // namespace Modal

namespace FileDialogs {
namespace {
QList<QPair<QString, QString>>& answers() {
    static QList<QPair<QString, QString>> a;
    return a;
}
QString g_lastStart;
// True means the answer is settled and no real dialog may open, even with an empty queue, where
// the cleared path reads as cancelled.
bool take(QString& path, QString* filter) {
    if (!Modal::testMode())
        return false;
    if (answers().isEmpty()) {
        Modal::unexpected() << QStringLiteral("file dialog");
        path.clear();
        return true;
    }
    auto a = answers().takeFirst();
    path = a.first;
    if (filter && !a.second.isEmpty())
        *filter = a.second;
    return true;
}
} // namespace
void queueAnswer(const QString& path, const QString& selectedFilter) {
    answers().append({path, selectedFilter});
}
void clearAnswers() {
    answers().clear();
}
QString lastStartPath() {
    return g_lastStart;
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter) {
    QString p;
    g_lastStart = dir;
    if (take(p, selectedFilter))
        return p;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    QString p;
    g_lastStart = dir;
    if (take(p, nullptr))
        return p;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) {
    QString p;
    g_lastStart = dir;
    if (take(p, nullptr))
        return p;
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}
} // namespace FileDialogs

namespace Desktop {
namespace {
bool g_rec = false;
bool g_noProgram = false;

// Whether the desktop names a program for a local file's type. Qt's opener only
// reports whether the desktop's launcher started, not whether it found a program.
bool hasProgramFor(const QString& localPath) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString type = QMimeDatabase().mimeTypeForFile(localPath).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // If xdg-mime cannot be started, the file counts as openable. The three waits add up to about
    // six seconds at worst, during which the caller is blocked.
    if (!query.waitForStarted(2000))
        return true; // no way to tell: the desktop decides
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    // A type without a default program can still end with exit code 0, so the output must also
    // name one.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(localPath);
    return true;
#endif
}
} // namespace
QStringList& opened() {
    static QStringList l;
    return l;
}
void setRecording(bool on) {
    g_rec = on;
}
void setNoProgram(bool on) {
    g_noProgram = on;
}
bool open(const QString& p) {
    if (g_rec || Modal::testMode()) {
        opened() << p;
        return !g_noProgram;
    }
    // Text with "://" goes out as a URL; anything else is a local path and has to exist before its
    // type is looked up.
    const bool address = p.contains(QLatin1String("://"));
    if (!address && (!QFileInfo::exists(p) || !hasProgramFor(p)))
        return false;
    return QDesktopServices::openUrl(address ? QUrl(p) : QUrl::fromLocalFile(p));
}
bool openOrSay(const QString& path, const QString& whenNot) {
    if (open(path))
        return true;
    Prompt::ShowMessage(whenNot + QLatin1Char('\n') + QDir::toNativeSeparators(path));
    return false;
}
} // namespace Desktop

namespace Shell {
namespace {
bool g_term = false;
std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}
} // namespace
void terminate() {
    // Set before the handler runs, so code called from it already sees terminated() as true.
    g_term = true;
    if (handler())
        handler()();
}
bool terminated() {
    return g_term;
}
void reset() {
    g_term = false;
}
void setTerminateHandler(std::function<void()> h) {
    handler() = std::move(h);
}
} // namespace Shell
