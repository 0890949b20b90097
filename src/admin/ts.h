#pragma once
#include <QWidget>

class QLabel;
class TWaitAnimation;

// The tip box that asks the operator to wait while the database file is copied.
// It lives for the whole run and is only shown and hidden; Enter closes it.
class Ttsfm : public QWidget {
    Q_OBJECT
public:
    explicit Ttsfm(QWidget* parent = nullptr);

    QLabel* Label1;
    TWaitAnimation* Animate1;

    // Shows the box with the text and the running animation, painted at once:
    // the copy that follows blocks the event loop.
    void showTip(const QString& text);
    // Stops the animation and hides the box.
    void closeTip();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The tip box of this run (created on first use).
Ttsfm* tsfm();
