#pragma once
#include <QImage>
#include <QWidget>

// The picture view of the viewer: shows one picture over a gradient background
// at a zoom in percent, or fitted into the view.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    void setImage(const QImage &img);
    const QImage &image() const { return image_; }
    void clear();

    // Zoom in percent; values of 0 or below are ignored (the view keeps its zoom).
    void setZoom(double percent);
    double zoom() const { return zoom_; }
    // Fitting follows the view's size while on.
    void setAutoFit(bool on);
    bool autoFit() const { return autoFit_; }
    // The zoom at which the whole picture fits the view (100 without a picture).
    double fitZoom() const;
    // Smooth scaling ("高清晰画质") or nearest pixel.
    void setSmooth(bool on);
    bool smooth() const { return smooth_; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QImage image_;
    double zoom_ = 100;
    bool autoFit_ = false;
    bool smooth_ = false;
};
