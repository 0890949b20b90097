#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;
class TMSNPopUp;

// One desktop alert on screen: a frameless window above all others that slides
// in at the lower right of the screen, stacked over the alerts already shown.
// Its class name starts with "T", so closing the other windows closes it too.
class TMSNPopUpWindow : public QWidget {
    Q_OBJECT
public:
    TMSNPopUpWindow(TMSNPopUp *owner, int id);
    ~TMSNPopUpWindow() override;

    // Every alert window on screen, oldest first.
    static QList<TMSNPopUpWindow *> openWindows();
    TMSNPopUp *owner() const { return owner_; }
    QString title() const;
    QString text() const;
    // Where the window comes to rest (it slides there).
    QPoint restingPos() const { return resting_; }
    QToolButton *closeButton() const { return closeBtn_; }
    // False when the alert stays until it is clicked or closed.
    bool hasTimeOut() const { return timeout_ != nullptr; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    friend class TMSNPopUp;
    static void restack();
    void slideTo(const QPoint &p, bool fromBelow);

    QPointer<TMSNPopUp> owner_;
    QLabel *titleLabel_ = nullptr;
    QLabel *textLabel_ = nullptr;
    QToolButton *closeBtn_ = nullptr;
    QTimer *timeout_ = nullptr;
    QPropertyAnimation *slide_ = nullptr;
    QColor from_, to_;
    QPoint resting_;
    bool placed_ = false;
};

// The alert component: holds the look and the text, shows one alert window per
// ShowPopUp and reports a click on any of them.
class TMSNPopUp : public QObject {
    Q_OBJECT
public:
    explicit TMSNPopUp(QObject *parent = nullptr);
    ~TMSNPopUp() override;

    int Width = 200;
    int Height = 121;
    int TimeOut = 7; // seconds; a value too large for a timer means "until clicked or closed"
    QString Title;
    QString Text;
    Qt::Alignment TextAlignment = Qt::AlignHCenter;
    QFont Font;
    QFont TitleFont;
    QColor GradientColor1 = QColor(0x99, 0xcc, 0xff); // Delphi colour 16764057, a light blue
    QColor GradientColor2 = Qt::white;

    // Shows one more alert window with the current title, text and size.
    TMSNPopUpWindow *ShowPopUp();
    // Closes this component's alert windows.
    void ClosePopUps();
    QList<TMSNPopUpWindow *> windows() const;

Q_SIGNALS:
    // A click on one of the alert windows (not on its close button).
    void OnClick(TMSNPopUp *sender);

private:
    QList<QPointer<TMSNPopUpWindow>> windows_;
    int shown_ = 0;
};
