/*
 * Paints one image centred over a vertical grey gradient, scaled by zoom_. While fitting is on, a
 * new image or a resize recalculates zoom_ through fitZoom, and painting just uses the stored
 * value.
 */
#include "pictureview.h"

#include <QLinearGradient>
#include <QPainter>

PictureView::PictureView(QWidget *parent) : QWidget(parent) {
    setMinimumSize(64, 64);
}

void PictureView::setImage(const QImage &img) {
    image_ = img;
    if (autoFit_)
        zoom_ = fitZoom();
    update();
}

// The zoom is kept; with fitting on, the next setImage recalculates it.
void PictureView::clear() {
    image_ = QImage();
    update();
}

void PictureView::setZoom(double percent) {
    if (percent <= 0)
        return;
    zoom_ = percent;
    update();
}

void PictureView::setAutoFit(bool on) {
    autoFit_ = on;
    if (on)
        zoom_ = fitZoom();
    update();
}

double PictureView::fitZoom() const {
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return 100;
    // The smaller ratio wins so that both sides fit: a 400×300 view and an 800×400 image give 50
    // and 75, hence 50 percent.
    const double zx = 100.0 * width() / image_.width();
    const double zy = 100.0 * height() / image_.height();
    return std::min(zx, zy);
}

void PictureView::setSmooth(bool on) {
    smooth_ = on;
    update();
}

void PictureView::resizeEvent(QResizeEvent *) {
    if (autoFit_)
        zoom_ = fitZoom();
}

void PictureView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x40, 0x40, 0x40));
    g.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
    p.fillRect(rect(), g);
    if (image_.isNull())
        return;
    const QSizeF size(image_.width() * zoom_ / 100.0, image_.height() * zoom_ / 100.0);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
    p.drawImage(target, image_);
}
