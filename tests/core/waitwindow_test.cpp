/*
 * Drives ShowWaitMessage and checks the single window that FrmWait returns. A non-empty text shows
 * that window with its animation running; an empty one hides it and stops the animation, but the
 * window object stays for the next message. Because it outlives a call, init and cleanup both
 * delete it, and each test starts from a null FrmWait.
 */
#include "core/formwait.h"
#include "support/registry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

class WaitWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { delete FrmWait(); }
    void cleanup() { delete FrmWait(); }

    void emptyTextFirstCreatesHiddenWindow() {
        QVERIFY(!FrmWait());
        ShowWaitMessage(QString());
        QVERIFY(FrmWait());
        QVERIFY(!FrmWait()->isVisible());
        QVERIFY(!FrmWait()->Animate1->Active());
    }

    void showsTextAndHides() {
        ShowWaitMessage(QStringLiteral("请稍候"));
        TFrmWait *w = FrmWait();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("请稍候..."));
        QCOMPARE(w->size(), QSize(231, 58));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("请稍候"));
        QVERIFY(w->Label1->wordWrap());
        QVERIFY(w->Animate1->Active());
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::center rounds down for even sizes, such as the height of 58, so a centred window
        // may be a pixel off on each axis.
        QVERIFY((w->geometry().center() - desk.center()).manhattanLength() <= 2);

        // The same text again keeps the window as it is, animation included.
        w->Animate1->advance();
        w->Animate1->advance();
        // Two steps by hand move the animation on, so a restart by the repeated text would show as
        // another frame number.
        const int frame = w->Animate1->currentFrame();
        ShowWaitMessage(QStringLiteral("请稍候"));
        QCOMPARE(FrmWait(), w);
        QCOMPARE(w->Animate1->currentFrame(), frame);
        QVERIFY(w->Animate1->Active());

        ShowWaitMessage(QStringLiteral("正在导出第 2 页"));
        QCOMPARE(w->Label1->text(), QStringLiteral("正在导出第 2 页"));
        QVERIFY(w->isVisible());

        ShowWaitMessage(QString());
        QCOMPARE(FrmWait(), w); // kept for the rest of the run
        QVERIFY(!w->isVisible());
        QVERIFY(!w->Animate1->Active());
        QCOMPARE(w->Animate1->currentFrame(), w->Animate1->StopFrame);

        ShowWaitMessage(QStringLiteral("请稍候"));
        QVERIFY(w->isVisible() && w->Animate1->Active());
    }
};

MARVOLT_TEST(WaitWindowTest)
#include "waitwindow_test.moc"
