/*
 * Shows small alert windows that slide in at the lower right of the primary screen and close on a
 * timer, on their button or through their component. ShowPopUp builds a window from the
 * component's current properties; the window enters a registry shared by all components, and
 * restack gives each registered window its place. Closing deletes a window, and its destructor
 * takes it out of the registry and restacks the rest.
 */
#include "msnpopup.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {
// Open alert windows in the order they were shown; they stack in this order.
QList<TMSNPopUpWindow *> &registry() {
    static QList<TMSNPopUpWindow *> l;
    return l;
}

QFont songti(int pixels, bool bold) {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QRect desktopArea() {
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace

// ---- TMSNPopUpWindow ----

TMSNPopUpWindow::TMSNPopUpWindow(TMSNPopUp *owner, int id)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner) {
    setObjectName(owner->objectName() + QStringLiteral("Window") + QString::number(id));
    // Closing deletes the window, which is why the component holds its windows through QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(owner->Title);
    setFixedSize(owner->Width, owner->Height);
    setCursor(Qt::PointingHandCursor);
    from_ = owner->GradientColor1;
    to_ = owner->GradientColor2;

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 4, 4, 8);
    auto *top = new QHBoxLayout;
    titleLabel_ = new QLabel(owner->Title, this);
    titleLabel_->setObjectName(QStringLiteral("lbTitle"));
    titleLabel_->setFont(owner->TitleFont);
    titleLabel_->setTextFormat(Qt::PlainText);
    // Mouse events pass through the label to the window, so a click on the text counts as a click
    // on the alert.
    titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    closeBtn_ = new QToolButton(this);
    closeBtn_->setObjectName(QStringLiteral("btnClose"));
    closeBtn_->setText(QStringLiteral("×"));
    closeBtn_->setAutoRaise(true);
    closeBtn_->setCursor(Qt::ArrowCursor);
    top->addWidget(titleLabel_, 1);
    top->addWidget(closeBtn_);
    v->addLayout(top);
    textLabel_ = new QLabel(this);
    textLabel_->setObjectName(QStringLiteral("lbText"));
    textLabel_->setFont(owner->Font);
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(true);
    textLabel_->setAlignment(owner->TextAlignment | Qt::AlignTop);
    // The component's text keeps its CR LF line breaks; the label shows plain lines.
    QString shown = owner->Text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    textLabel_->setText(shown);
    textLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->addWidget(textLabel_, 1);

    connect(closeBtn_, &QToolButton::clicked, this, &QWidget::close);

    // Taken in 64 bits: 7 gives 7000 ms, while 3,000,000 seconds gives 3,000,000,000, beyond
    // INT_MAX, so no timer is made and the alert stays.
    const qint64 ms = qint64(owner->TimeOut) * 1000;
    if (owner->TimeOut > 0 && ms <= INT_MAX) {
        timeout_ = new QTimer(this);
        timeout_->setSingleShot(true);
        timeout_->setInterval(int(ms));
        connect(timeout_, &QTimer::timeout, this, &QWidget::close);
    }
    registry().append(this);
}

// The window leaves the registry first; otherwise restack would slide a window that is being
// destroyed.
TMSNPopUpWindow::~TMSNPopUpWindow() {
    registry().removeAll(this);
    restack();
}

QList<TMSNPopUpWindow *> TMSNPopUpWindow::openWindows() {
    return registry();
}
QString TMSNPopUpWindow::title() const {
    return titleLabel_->text();
}
QString TMSNPopUpWindow::text() const {
    return owner_ ? textLabel_->text() : textLabel_->text();
}

void TMSNPopUpWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, from_);
    g.setColorAt(1, to_);
    p.fillRect(rect(), g);
    p.setPen(from_.darker(140));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMSNPopUpWindow::mouseReleaseEvent(QMouseEvent *e) {
    // A press that is dragged off the window and released outside does not count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// Alerts stand in columns from the lower right corner upwards; a column that
// would leave the screen continues to the left of it.
void TMSNPopUpWindow::restack() {
    const QRect area = desktopArea();
    int x = area.right() + 1;
    int y = area.bottom() + 1;
    int colWidth = 0;
    // With a 1024×768 area and 200×121 windows, the first rests at (824, 647) and the sixth at y
    // 42. The seventh would start above the top, so it opens a new column at (624, 647).
    for (TMSNPopUpWindow *w : registry()) {
        if (y - w->height() < area.top() && y != area.bottom() + 1) {
            x -= colWidth;
            y = area.bottom() + 1;
            colWidth = 0;
        }
        colWidth = qMax(colWidth, w->width());
        y -= w->height();
        const QPoint target(x - w->width(), y);
        // Windows already at or sliding to their place are left alone; a new one slides in from
        // below the screen.
        if (w->resting_ != target || !w->placed_)
            w->slideTo(target, !w->placed_);
    }
}

// The resting place is recorded before the animation starts, so restack compares final places. A
// window caught in mid-slide continues from where it is.
void TMSNPopUpWindow::slideTo(const QPoint &p, bool fromBelow) {
    resting_ = p;
    placed_ = true;
    if (!slide_) {
        slide_ = new QPropertyAnimation(this, "pos", this);
        slide_->setDuration(300);
        slide_->setEasingCurve(QEasingCurve::OutCubic);
    }
    slide_->stop();
    const QPoint start = fromBelow ? QPoint(p.x(), desktopArea().bottom() + 1) : pos();
    move(start);
    slide_->setStartValue(start);
    slide_->setEndValue(p);
    slide_->start();
}

// ---- TMSNPopUp ----

TMSNPopUp::TMSNPopUp(QObject *parent) : QObject(parent) {
    Font = songti(12, false);
    TitleFont = songti(13, true);
}

// The alerts are top-level windows without a parent, so the component deletes those still open
// itself.
TMSNPopUp::~TMSNPopUp() {
    for (const QPointer<TMSNPopUpWindow> &w : windows_)
        if (w)
            delete w.data();
}

TMSNPopUpWindow *TMSNPopUp::ShowPopUp() {
    auto *w = new TMSNPopUpWindow(this, ++shown_);
    windows_.append(w);
    connect(w, &TMSNPopUpWindow::clicked, this, [this] { Q_EMIT OnClick(this); });
    // Placing comes before show() so that the window first appears at its starting point below the
    // screen. The timeout runs from the moment it is shown.
    TMSNPopUpWindow::restack();
    w->show();
    if (w->timeout_)
        w->timeout_->start();
    return w;
}

void TMSNPopUp::ClosePopUps() {
    for (const QPointer<TMSNPopUpWindow> &w : windows_)
        if (w)
            w->close();
    windows_.clear();
}

// Entries whose window has been deleted read as null and are skipped, as are hidden windows.
QList<TMSNPopUpWindow *> TMSNPopUp::windows() const {
    QList<TMSNPopUpWindow *> l;
    for (const QPointer<TMSNPopUpWindow> &w : windows_)
        if (w && w->isVisible())
            l << w.data();
    return l;
}
