#pragma once
#include <QFrame>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// A small looping search animation in place of the common "find computer" clip:
// frames advance while it runs; stopped, it shows its stop frame.
class TWaitAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TWaitAnimation(QWidget *parent = nullptr);
    static constexpr int FrameCount = 16;
    int StopFrame = 8;
    bool Active() const;
    void setActive(bool on);
    int currentFrame() const { return frame_; }
    void advance();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTimer *timer_;
    int frame_ = 0;
};

// The please-wait window shown during long exports.
class TFrmWait : public QWidget {
    Q_OBJECT
public:
    explicit TFrmWait(QWidget *parent = nullptr);
    QFrame *Bevel1;
    TWaitAnimation *Animate1;
    QLabel *Label1;
};

// The wait window of this run (created on first use, nullptr before).
TFrmWait *FrmWait();

// Shows the wait window with the text, or hides it when the text is empty.
void ShowWaitMessage(const QString &text);
