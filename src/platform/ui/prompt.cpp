/*
 * Turns the application's prompts into modal Qt boxes, or hands them to the installed Recorder,
 * which logs each one and replies from its queues. The prompt functions test the g_recorder
 * pointer before they build any widget, so a recorded run never blocks in exec(). Box carries the
 * button logic and Ask builds on it. ErrorBox makes its own box because it needs a details pane.
 * DbErrorBox sits on top: it turns an engine code into operator text through DescribeDbError, may
 * add the reason of a failed file call, and passes both to ErrorBox.
 */
#include "prompt.h"

#include "platform/db/dberror.h"
#include "platform/db/filefault.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>

namespace Prompt {

namespace {
// Not owned: a Recorder enters itself here on construction and takes itself out on destruction.
Recorder* g_recorder = nullptr;

// Null when no window of the application is active; the box then opens without a parent.
QWidget* activeParent() {
    return QApplication::activeWindow();
}

QMessageBox::Icon qtIcon(Icon i) {
    switch (i) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

Recorder* currentRecorder() {
    return g_recorder;
}

// The newest recorder takes over from one already installed.
Recorder::Recorder() {
    g_recorder = this;
}
// The check matters when recorders overlap: destroying an older one must not uninstall the newer
// one that replaced it.
Recorder::~Recorder() {
    if (g_recorder == this)
        g_recorder = nullptr;
}
void Recorder::answer(int result) {
    answers_.append(result);
}
void Recorder::answerInput(const QString& text, bool ok) {
    inputs_.append({text, ok});
}
QStringList Recorder::texts() const {
    QStringList l;
    for (const Shown& s : shown_)
        l << s.text;
    return l;
}
// Empties the log and both queues but leaves the recorder installed, so later prompts are still
// caught.
void Recorder::clear() {
    shown_.clear();
    answers_.clear();
    inputs_.clear();
    unexpected_.clear();
}

int Recorder::onBox(const Shown& s) {
    shown_.append(s);
    // A box with only OK has one possible outcome, so it takes nothing from the queue. With mrYes
    // queued, a message followed by a question still gives mrYes to the question.
    if (s.buttons == Buttons::Ok) {
        return mrOk;
    }
    // The fallback must be a result the box could really return: YesNo has no Cancel button, so it
    // gets mrNo.
    if (answers_.isEmpty()) {
        unexpected_ << s.text;
        return s.buttons == Buttons::OkCancel ? mrCancel : (s.buttons == Buttons::YesNo ? mrNo : mrCancel);
    }
    return answers_.takeFirst();
}

bool Recorder::onInput(const Shown& s, QString& value) {
    shown_.append(s);
    if (inputs_.isEmpty()) {
        unexpected_ << s.text;
        return false;
    }
    auto a = inputs_.takeFirst();
    // A cancelled input leaves the caller's value as it was, just as the real dialog does in
    // InputQuery.
    if (a.second)
        value = a.first;
    return a.second;
}

void ShowMessage(const QString& text) {
    // Recorded here rather than through Box, so that the entry carries Kind::Message and not
    // Kind::Box.
    if (g_recorder) {
        g_recorder->onBox(Shown{Kind::Message, QApplication::applicationName(), text, Buttons::Ok});
        return;
    }
    Box(text, QApplication::applicationName(), Buttons::Ok, Icon::None);
}

int Box(const QString& text, const QString& caption, Buttons buttons, Icon icon) {
    return Box(text, caption, buttons, icon, {});
}

int Box(const QString& text, const QString& caption, Buttons buttons, Icon icon, const QStringList& labels) {
    if (g_recorder)
        return g_recorder->onBox(Shown{Kind::Box, caption, text, buttons, {}, labels});
    // Created without buttons, because the loop below adds them one at a time to pair each with
    // its label.
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::NoButton, activeParent());
    QList<QMessageBox::StandardButton> standard;
    switch (buttons) {
    case Buttons::Ok:
        standard = {QMessageBox::Ok};
        break;
    case Buttons::OkCancel:
        standard = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case Buttons::YesNo:
        standard = {QMessageBox::Yes, QMessageBox::No};
        break;
    case Buttons::YesNoCancel:
        standard = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    }
    // Labels are matched by position, and a short list leaves the remaining buttons with Qt's own
    // words: {"覆盖"} on YesNoCancel renames only Yes. Renaming does not affect the result, since
    // exec() still reports the standard button.
    for (int i = 0; i < standard.size(); ++i) {
        QPushButton* b = box.addButton(standard[i]);
        if (i < labels.size())
            b->setText(labels[i]);
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        return mrCancel;
    }
}

bool Ask(const QString& text, const QString& caption, Icon icon) {
    return Box(text, caption, Buttons::YesNo, icon) == mrYes;
}

bool InputQuery(const QString& caption, const QString& label, QString& value, bool password) {
    if (g_recorder)
        return g_recorder->onInput(Shown{Kind::Input, caption, label, Buttons::OkCancel}, value);
    bool ok = false;
    const QString v =
        QInputDialog::getText(activeParent(), caption, label, password ? QLineEdit::Password : QLineEdit::Normal,
                              password ? QString() : value, &ok);
    // Written only on OK, so a cancelled dialog cannot overwrite the default with the empty string
    // getText returns.
    if (ok)
        value = v;
    return ok;
}

void ErrorBox(const QString& text, const QString& details) {
    if (g_recorder) {
        g_recorder->onBox(Shown{Kind::Error, QApplication::applicationName(), text, Buttons::Ok, details});
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, activeParent());
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

// For example, the extended code 266 is 0x10A; its low byte is 10, so it gets the disk error text.
// A code without a case gets the general failure text.
QString DescribeDbError(int code) {
    // The primary result code; extended codes keep it in their low byte.
    switch (code & 0xff) {
    case 13: // SQLITE_FULL
        return QStringLiteral("磁盘空间已满（或数据库已达到最大容量），数据没有保存。请腾出磁盘空间后重试。");
    case 8: // SQLITE_READONLY
        return QStringLiteral("数据库文件是只读的（或所在磁盘不允许写入），数据没有保存。");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("没有写入数据库文件的权限，数据没有保存。");
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("数据库文件正被其他程序锁定，操作没有完成。请稍后重试。");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("数据库文件已损坏，操作没有完成。请从备份恢复数据。");
    case 10: // SQLITE_IOERR
        return QStringLiteral("读写数据库文件时发生磁盘错误，操作没有完成。");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("无法打开数据库文件，操作没有完成。");
    case 7: // SQLITE_NOMEM
        return QStringLiteral("内存不足，操作没有完成。");
    case 19: // SQLITE_CONSTRAINT
        return QStringLiteral("数据不符合数据库的约束条件，没有保存。");
    case 18: // SQLITE_TOOBIG
        return QStringLiteral("数据太大，无法保存。");
    default:
        return QStringLiteral("数据库操作失败，操作没有完成。");
    }
}

void DbErrorBox(const db::DbError& e) {
    if (e.code() == 0) {
        // Not the engine's: a value that does not convert, a missing field;
        // its own text says what happened.
        ErrorBox(e.text());
        return;
    }
    QString details = QStringLiteral("数据库引擎：%1").arg(e.message());
    if (e.code())
        details += QStringLiteral("（错误代码 %1）").arg(e.code());
    if (!e.sql().isEmpty())
        details += QStringLiteral("\nSQL：%1").arg(e.sql());
    // A failed file call of the engine (its journal not creatable, a full disk)
    // says why and what to do: these codes come only from a file call that just
    // failed, whose system error the engine's file layer kept.
    QString text = DescribeDbError(e.code());
    switch (e.code() & 0xff) {
    case 10: // SQLITE_IOERR
    case 13: // SQLITE_FULL (its text says it already, unless it is a quota)
    case 14: // SQLITE_CANTOPEN
        // A plain full disk adds nothing, because the text for code 13 already covers it. DiskFull
        // with EDQUOT does add its reason, as does any other cause with a nonzero err. When err is
        // 0 there is no system error to explain and the text stays as it is.
        if (const FileFault::Fault f = FileFault::last();
            f.err && !(f.cause == FileFault::Cause::DiskFull && f.err != EDQUOT))
            text += FileFault::reason(f);
        break;
    default:
        break;
    }
    ErrorBox(text, details);
}

} // namespace Prompt
