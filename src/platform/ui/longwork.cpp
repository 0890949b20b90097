#include "longwork.h"

#include "platform/db/remote.h"
#include "widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TLongWorkDialog::TLongWorkDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LongWork"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    Label1 = make<QLabel>(this, "Label1");
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(300);
    v->addWidget(Label1);
    pgWork = make<QProgressBar>(this, "pgWork");
    pgWork->setRange(0, 0); // moving while it is not known how far the work is
    v->addWidget(pgWork);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnCancel = make<QPushButton>(this, "btnCancel", QStringLiteral("取消"));
    btnCancel->setAutoDefault(false);
    row->addWidget(btnCancel);
    v->addLayout(row);
    connect(btnCancel, &QPushButton::clicked, this, &TLongWorkDialog::cancelRequested);
}

void TLongWorkDialog::reject() {
    Q_EMIT cancelRequested();
}

namespace LongWork {

namespace {
int& delayMs() {
    static int d = kDelayMs;
    return d;
}
std::function<void(TLongWorkDialog*)>& shownHook() {
    static std::function<void(TLongWorkDialog*)> h;
    return h;
}
Scope*& innermost() {
    static Scope* s = nullptr;
    return s;
}
// How often the windows get their events while work runs on this thread.
constexpr int kPumpMs = 40;
} // namespace

void setDelayForTests(int ms) {
    delayMs() = ms;
}
void onShown(std::function<void(TLongWorkDialog*)> shown) {
    shownHook() = std::move(shown);
}
void resetForTests() {
    delayMs() = kDelayMs;
    shownHook() = nullptr;
}

Scope* Scope::current() {
    return innermost();
}

Scope::Scope(QWidget* parent, const QString& text) : parent_(parent), text_(text), outer_(innermost()) {
    clock_.start();
    innermost() = this;
    remote_ = std::make_unique<db::Remote::Scope>([this](const std::function<bool(int)>& done) { wait(done); },
                                                  [this] {
                                                      busy(true);
                                                      showIfDue();
                                                  });
}

Scope::~Scope() {
    remote_.reset();
    if (dialog_ && ownsDialog_) {
        // The work is over: its bar stands at the end before the window goes.
        dialog_->pgWork->setRange(0, 1);
        dialog_->pgWork->setValue(1);
        delete dialog_;
    }
    busy(false);
    innermost() = outer_;
}

bool Scope::cancelled() const {
    return cancelled_ || (outer_ && outer_->cancelled());
}

void Scope::cancel() {
    if (cancelled_)
        return;
    cancelled_ = true;
    if (dialog_) {
        dialog_->btnCancel->setEnabled(false);
        dialog_->Label1->setText(QStringLiteral("正在取消..."));
    }
    remote_->cancel();
    if (outer_)
        outer_->cancel();
}

void Scope::setText(const QString& text) {
    text_ = text;
    if (dialog_ && !cancelled_)
        dialog_->Label1->setText(text);
}

void Scope::showIfDue() {
    if (dialog_ && ownsDialog_ && dialog_->isHidden() && !cancelled_) {
        dialog_->show();
        return;
    }
    if (dialog_ || cancelled_ || clock_.elapsed() < delayMs())
        return;
    if (outer_ && outer_->dialog_) {
        // The outer work's window serves.
        dialog_ = outer_->dialog_;
        return;
    }
    auto* d = new TLongWorkDialog(parent_ ? parent_->window() : nullptr);
    d->Label1->setText(text_);
    QObject::connect(d, &TLongWorkDialog::cancelRequested, d, [this] { cancel(); });
    dialog_ = d;
    ownsDialog_ = true;
    d->show();
    d->raise();
    if (shownHook())
        shownHook()(d);
}

void Scope::pump() {
    // Only once the window is there do events come in: it is modal, so of the
    // operator's input only 取消 reaches anything.
    QCoreApplication::processEvents();
    lastPump_ = clock_.elapsed();
}

void Scope::busy(bool on) {
    if (on == busy_)
        return;
    busy_ = on;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Scope::wait(const std::function<bool(int)>& waitDone) {
    busy(true);
    // Until the progress window is due nothing is let in: a short statement is
    // over before anything is shown, and no other handler runs meanwhile.
    while (!waitDone(kPumpMs / 2)) {
        showIfDue();
        if (dialog_)
            pump();
    }
    // Between statements the window is the operator's again (a message box
    // that follows gets the ordinary cursor); the next statement brings both back.
    busy(false);
    if (dialog_ && ownsDialog_ && !cancelled_)
        dialog_->hide();
}

void Scope::step(qint64 done, qint64 total) {
    busy(true);
    const bool fresh = !dialog_;
    showIfDue();
    if ((fresh && dialog_) || clock_.elapsed() - lastPump_ >= kPumpMs) {
        if (dialog_ && !cancelled_) {
            if (total > 0) {
                // Kept within an int's range: the bar's steps are thousandths.
                dialog_->pgWork->setRange(0, 1000);
                dialog_->pgWork->setValue(int(std::min<qint64>(1000, done * 1000 / total)));
            } else {
                dialog_->pgWork->setRange(0, 0);
            }
        }
        if (dialog_)
            pump();
        else
            lastPump_ = clock_.elapsed();
    }
    if (cancelled())
        throw db::Cancelled{};
}

bool run(QWidget* parent, const QString& text, const std::function<void()>& work) {
    Scope s(parent, text);
    try {
        work();
    } catch (const db::Cancelled&) {
        return false;
    }
    return true;
}

} // namespace LongWork
