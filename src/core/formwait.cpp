/*
 * Shows and hides one small please-wait window with a timer-driven animation. ShowWaitMessage
 * creates the window on first use and then reuses it: text shows it and starts the animation, an
 * empty string stops the animation and hides it. Calls are not counted, so a single empty text
 * hides the window however many calls showed it.
 */
#include "formwait.h"

#include "platform/ui/widgets.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtMath>

TWaitAnimation::TWaitAnimation(QWidget *parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(40, 40);
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, &TWaitAnimation::advance);
    frame_ = StopFrame;
}

bool TWaitAnimation::Active() const {
    return timer_->isActive();
}

void TWaitAnimation::setActive(bool on) {
    // Repeated calls with the same state leave the running timer and the current frame untouched.
    if (on == Active())
        return;
    if (on) {
        timer_->start();
    } else {
        timer_->stop();
        frame_ = StopFrame;
        update();
    }
}

void TWaitAnimation::advance() {
    frame_ = (frame_ + 1) % FrameCount;
    update();
}

void TWaitAnimation::paintEvent(QPaintEvent *) {
    // A magnifier circling over a page, one position per frame.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(250, 250, 235));
    p.drawRect(QRectF(6, 6, 26, 30));
    p.setPen(QPen(Qt::lightGray, 1));
    for (int y = 12; y < 34; y += 5)
        p.drawLine(QPointF(10, y), QPointF(28, y));
    // One full turn is spread over FrameCount frames: frame 0 puts the lens at (26, 20), a quarter
    // turn at (19, 27), lower down because y grows downwards.
    const double a = 2 * M_PI * frame_ / FrameCount;
    const QPointF c(19 + 7 * std::cos(a), 20 + 7 * std::sin(a));
    p.setPen(QPen(QColor(40, 60, 140), 2.5));
    p.setBrush(QColor(170, 200, 255, 120));
    p.drawEllipse(c, 6, 6);
    // The handle starts at the lens's rim: 4.3 in both directions is about 6 from the centre, the
    // lens's radius.
    p.drawLine(c + QPointF(4.3, 4.3), c + QPointF(9, 9));
}

TFrmWait::TFrmWait(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmWait"));
    setWindowTitle(QStringLiteral("请稍候..."));
    setFixedSize(231, 58);
    Bevel1 = make<QFrame>(this, "Bevel1");
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1->setGeometry(0, 0, 231, 58);
    Animate1 = make<TWaitAnimation>(this, "Animate1");
    Label1 = make<QLabel>(this, "Label1");
    Label1->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(Animate1);
    row->addWidget(Label1, 1);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

namespace {
QPointer<TFrmWait> &instance() {
    static QPointer<TFrmWait> w;
    return w;
}
} // namespace

// Null until ShowWaitMessage has run once, even if that call only hid the window.
TFrmWait *FrmWait() {
    return instance();
}

void ShowWaitMessage(const QString &text) {
    // Owned by the application: kept for the rest of the run once created.
    if (!instance())
        instance() = new TFrmWait();
    TFrmWait *w = instance();
    if (w->Label1->text() != text)
        w->Label1->setText(text);
    if (!text.isEmpty()) {
        if (!w->isVisible())
            w->show();
        if (!w->Animate1->Active())
            w->Animate1->setActive(true);
        // Paints at once instead of waiting for the event loop, so the text is drawn even when the
        // caller goes straight into long work. The animation advances only while events are
        // processed.
        w->repaint();
    } else {
        w->Animate1->setActive(false);
        w->hide();
    }
}
