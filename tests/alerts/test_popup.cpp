/*
 * Shows alerts through TMSNPopUp components and checks where their windows rest, which clicks are
 * signalled and which windows disappear on closing. A component's windows() lists its own alerts,
 * while TMSNPopUpWindow::openWindows() spans all components, so stacking and clean-up reach across
 * them. Tests that close a window call flushDeletes before counting.
 */
#include "core/forms.h"
#include "platform/popup/msnpopup.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Objects released with deleteLater normally go when control returns to the event loop, which does
// not happen in the middle of a test. This delivers those deletions at once, for every receiver.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TMSNPopUp *alertOf(QObject *owner, const char *name, const QString &text, int w = 400, int h = 300) {
    auto *p = new TMSNPopUp(owner);
    p->setObjectName(QLatin1String(name));
    p->Width = w;
    p->Height = h;
    // Long enough to count as no time-out at all, so alerts stay until the test closes them.
    p->TimeOut = 900000000;
    p->Title = QStringLiteral("标题");
    p->Text = text;
    return p;
}
} // namespace

// The desktop alert layer: stacking, closing and clicking.
class TstDesktopAlert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function, failed ones included. A window left open would
    // hold a place in the stack and shift the positions expected next.
    void cleanup() {
        for (TMSNPopUpWindow *w : TMSNPopUpWindow::openWindows())
            delete w;
    }

    // Columns from the lower right corner up; a full column continues to its left;
    // a closed alert makes room and the others close up.
    void stackingAndClosing() {
        QObject owner;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Whole alerts that fit one above the other: a height of 1040 gives 3, so the test shows 4
        // and the last one opens the second column.
        const int perColumn = area.height() / 300;
        QVERIFY(perColumn >= 1);
        QList<TMSNPopUpWindow *> shown;
        TMSNPopUp *p = alertOf(&owner, "MSNPopUp", QStringLiteral("a"));
        for (int i = 0; i < perColumn + 1; ++i)
            shown << p->ShowPopUp();
        // QRect's right and bottom are the last pixels inside, so 1 is added to get the edge. On
        // an area 1920 wide starting at 0, the first alert rests at x 1520 and the second column
        // at 1120.
        const int right = area.right() + 1, bottom = area.bottom() + 1;
        for (int i = 0; i < perColumn; ++i)
            QCOMPARE(shown[i]->restingPos(), QPoint(right - 400, bottom - 300 * (i + 1)));
        QCOMPARE(shown[perColumn]->restingPos(), QPoint(right - 800, bottom - 300));

        // After the flush shown[0] points to a deleted window and must not be used; shown[1] has
        // to move into its place.
        shown[0]->closeButton()->click();
        flushDeletes();
        QCOMPARE(TMSNPopUpWindow::openWindows().size(), perColumn);
        QCOMPARE(shown[1]->restingPos(), QPoint(right - 400, bottom - 300));
        QCOMPARE(p->windows().size(), perColumn);
    }

    void clickRaisesOnClickButCloseDoesNot() {
        QObject owner;
        TMSNPopUp *p = alertOf(&owner, "MSNPopUp3", QStringLiteral("有规费到期2条\r\n\r\n"));
        QSignalSpy clicks(p, &TMSNPopUp::OnClick);
        TMSNPopUpWindow *w = p->ShowPopUp();
        // Line breaks are normalised: each "\r\n" in the component's text is a single "\n" in the
        // window.
        QCOMPARE(w->text(), QStringLiteral("有规费到期2条\n\n"));
        QCOMPARE(w->title(), QStringLiteral("标题"));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 150));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].value<TMSNPopUp *>(), p);
        // The count stays at 1, so only the left button raises OnClick.
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(50, 150));
        QCOMPARE(clicks.size(), 1);
        w->closeButton()->click();
        flushDeletes();
        QCOMPARE(clicks.size(), 1);
        QVERIFY(p->windows().isEmpty());
    }

    // An alert window is one of "the other windows"; its component closes only its own.
    void closedWithTheOtherWindows() {
        TestEnv env(false);
        QObject owner;
        TMSNPopUp *a = alertOf(&owner, "MSNPopUp", QStringLiteral("a"));
        TMSNPopUp *b = alertOf(&owner, "MSNPopUp2", QStringLiteral("b"));
        a->ShowPopUp();
        a->ShowPopUp();
        b->ShowPopUp();
        // Both of a's windows go and b's stays, leaving one for CloseOtherForms to close.
        a->ClosePopUps();
        flushDeletes();
        QVERIFY(a->windows().isEmpty());
        QCOMPARE(b->windows().size(), 1);
        CloseOtherForms();
        flushDeletes();
        QVERIFY(TMSNPopUpWindow::openWindows().isEmpty());
    }

    // A short time-out closes the alert by itself; the pass's 900000000 seconds never do.
    void timeOut() {
        QObject owner;
        TMSNPopUp *p = alertOf(&owner, "MSNPopUp", QStringLiteral("a"));
        QVERIFY(!p->ShowPopUp()->hasTimeOut());
        // The limit is taken when a window is shown, so one component can serve all three cases; 0
        // also means no time-out.
        p->TimeOut = 7;
        QVERIFY(p->ShowPopUp()->hasTimeOut());
        p->TimeOut = 0;
        QVERIFY(!p->ShowPopUp()->hasTimeOut());
    }

    // Windows go with their component.
    void componentTakesItsWindows() {
        auto *p = alertOf(nullptr, "msn7", QStringLiteral("a"));
        p->ShowPopUp();
        p->ShowPopUp();
        QCOMPARE(TMSNPopUpWindow::openWindows().size(), 2);
        // No flushDeletes follows: the windows must be gone as soon as the component's destructor
        // returns.
        delete p;
        QVERIFY(TMSNPopUpWindow::openWindows().isEmpty());
    }
};

MARVOLT_TEST(TstDesktopAlert)
#include "test_popup.moc"
