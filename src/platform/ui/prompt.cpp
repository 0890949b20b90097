#include "prompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace Prompt {

namespace {
Recorder* g_recorder = nullptr;

QWidget* activeParent() { return QApplication::activeWindow(); }

QMessageBox::Icon qtIcon(Icon i) {
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

Recorder* currentRecorder() { return g_recorder; }

Recorder::Recorder() { g_recorder = this; }
Recorder::~Recorder() {
    if (g_recorder == this) g_recorder = nullptr;
}
void Recorder::answer(int result) { answers_.append(result); }
void Recorder::answerInput(const QString& text, bool ok) { inputs_.append({text, ok}); }
QStringList Recorder::texts() const {
    QStringList l;
    for (const Shown& s : shown_) l << s.text;
    return l;
}
void Recorder::clear() {
    shown_.clear();
    answers_.clear();
    inputs_.clear();
    unexpected_.clear();
}

int Recorder::onBox(const Shown& s) {
    shown_.append(s);
    if (s.buttons == Buttons::Ok) {
        return mrOk;
    }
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
    if (a.second) value = a.first;
    return a.second;
}

void ShowMessage(const QString& text) {
    if (g_recorder) {
        g_recorder->onBox(Shown{Kind::Message, QApplication::applicationName(), text, Buttons::Ok});
        return;
    }
    Box(text, QApplication::applicationName(), Buttons::Ok, Icon::None);
}

int Box(const QString& text, const QString& caption, Buttons buttons, Icon icon) {
    if (g_recorder) return g_recorder->onBox(Shown{Kind::Box, caption, text, buttons});
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::NoButton, activeParent());
    switch (buttons) {
    case Buttons::Ok: box.addButton(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.addButton(QMessageBox::Ok); box.addButton(QMessageBox::Cancel); break;
    case Buttons::YesNo: box.addButton(QMessageBox::Yes); box.addButton(QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        box.addButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

bool Ask(const QString& text, const QString& caption, Icon icon) {
    return Box(text, caption, Buttons::YesNo, icon) == mrYes;
}

bool InputQuery(const QString& caption, const QString& label, QString& value, bool password) {
    if (g_recorder) return g_recorder->onInput(Shown{Kind::Input, caption, label, Buttons::OkCancel}, value);
    bool ok = false;
    const QString v = QInputDialog::getText(activeParent(), caption, label,
                                            password ? QLineEdit::Password : QLineEdit::Normal,
                                            password ? QString() : value, &ok);
    if (ok) value = v;
    return ok;
}

void ErrorBox(const QString& text) {
    if (g_recorder) {
        g_recorder->onBox(Shown{Kind::Error, QApplication::applicationName(), text, Buttons::Ok});
        return;
    }
    QMessageBox::critical(activeParent(), QApplication::applicationName(), text);
}

} // namespace Prompt
