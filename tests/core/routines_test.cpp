/*
 * Checks two separate groups of routines: rounding together with the numeric key filter, and the
 * closing of the program's open windows. The rounding and key tests compare plain values, then
 * type into a real edit. The closing tests register an MDI area with MdiHost, open windows inside
 * and outside it, call the routine and deliver the pending deletions by hand. Only then do they
 * look at which windows are gone, closed but alive, or untouched.
 */
#include "core/forms.h"
#include "core/temp.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

// Stand-ins for forms of the program: only their class names matter here. The
// unnamed namespace keeps them apart from the real main window and status board.
namespace {
class TFormtestlist : public QWidget {
    Q_OBJECT
public:
    // Frees itself when closed, so a QPointer that has become null proves the close.
    TFormtestlist() { setAttribute(Qt::WA_DeleteOnClose); }
};
// Does not free itself: after a close the object is still there and can be asked for its state.
class TFormtestkeep : public QWidget {
    Q_OBJECT
};
class TFormtestdialog : public QDialog {
    Q_OBJECT
};
// The control case: its class name lacks the TForm beginning of the others, and it must stay open.
class NotAForm : public QWidget {
    Q_OBJECT
};
// The one form the two closing routines treat differently.
class TFormftgl : public QWidget {
    Q_OBJECT
};
class TFormmain : public QWidget {
    Q_OBJECT
};

// A main window with the MDI area where list windows open.
struct MainWithArea {
    // Declared before the area, which takes it as parent while it is being made.
    TFormmain window;
    QMdiArea* area = new QMdiArea(&window);
    MainWithArea() {
        (new QVBoxLayout(&window))->addWidget(area);
        // MdiHost::show() opens windows in the area set here, so a test needs this object before
        // its first list window.
        MdiHost::setArea(area);
        window.show();
    }
    // The body runs before the members are destroyed, so MdiHost lets go of the area while it
    // still exists and keeps no dangling pointer for the next test.
    ~MainWithArea() { MdiHost::setArea(nullptr); }
};
} // namespace

class RoundingAndKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundToDigits_data() {
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // Ties go to the even digit: 0.125 is 12.5 hundredths and gives 12, while 0.375 is 37.5
        // and gives 38.
        QTest::newRow("tie to even down") << 2 << 0.125 << 0.12;
        QTest::newRow("tie to even up") << 2 << 0.375 << 0.38;
        // A product that reads as an exact half is a tie.
        QTest::newRow("2.345 reads as a half: to even") << 2 << 2.345 << 2.34;
        // The double nearest 2.675 lies just below it, so rounding the stored value strictly would
        // give 2.67. Multiplied by 100 it reads as 267.5, a tie, and the even neighbour is 268.
        QTest::newRow("2.675 reads as a half: to even") << 2 << 2.675 << 2.68;
        QTest::newRow("1.005 reads as a half: to even") << 2 << 1.005 << 1.0;
        QTest::newRow("just above a half") << 2 << 2.34501 << 2.35;
        QTest::newRow("just below a half") << 2 << 2.34499 << 2.34;
        QTest::newRow("no digits, tie down") << 0 << 2.5 << 2.0;
        QTest::newRow("no digits, tie up") << 0 << 3.5 << 4.0;
        // With -2 digits 2.5 is rounded to a whole number and not to hundreds, which would give 0.
        QTest::newRow("negative digits act as none") << -2 << 2.5 << 2.0;
        QTest::newRow("one digit") << 1 << 12.34 << 12.3;
        QTest::newRow("one digit up") << 1 << 12.36 << 12.4;
        // Ties are symmetric about zero: -2.5 goes to -2, as 2.5 goes to 2.
        QTest::newRow("negative tie") << 0 << -2.5 << -2.0;
        QTest::newRow("negative value") << 2 << -1.005 << -1.0;
        QTest::newRow("already round") << 2 << 7.0 << 7.0;
        QTest::newRow("large amount, a half: to even") << 2 << 123456.785 << 123456.78;
        QTest::newRow("large amount") << 2 << 123456.786 << 123456.79;
        QTest::newRow("exact large tie") << 1 << 4096.25 << 4096.2;
    }
    void roundToDigits() {
        QFETCH(int, digits);
        QFETCH(double, x);
        QFETCH(double, expected);
        // QCOMPARE allows a tiny relative difference between doubles, so the last bit of the
        // result does not matter.
        QCOMPARE(RoundToDigits(digits, x), expected);
    }

    void numericKeyFilter_data() {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("kept");
        QTest::newRow("letter a") << QChar(u'a') << false;
        QTest::newRow("blank") << QChar(u' ') << false;
        // The bare filter drops Enter. The filter installed on an edit lets it through, as the
        // test further down shows.
        QTest::newRow("Enter") << QChar(13) << false;
        QTest::newRow("minus") << QChar(u'-') << true;
        QTest::newRow("point") << QChar(u'.') << true;
        QTest::newRow("digit 0") << QChar(u'0') << true;
        QTest::newRow("digit 9") << QChar(u'9') << true;
        QTest::newRow("Backspace") << QChar(8) << true;
        QTest::newRow("Esc") << QChar(27) << true;
        QTest::newRow("plus") << QChar(u'+') << false;
        QTest::newRow("comma") << QChar(u',') << false;
        // Counts as a digit in Unicode, so the filter has to compare with the ASCII digits and not
        // ask for the character class.
        QTest::newRow("full-width digit") << QChar(u'１') << false;
        QTest::newRow("Chinese") << QChar(u'车') << false;
        QTest::newRow("Tab") << QChar(9) << false;
    }
    void numericKeyFilter() {
        QFETCH(QChar, key);
        QFETCH(bool, kept);
        QChar k = key;
        NumericKeyFilter(k);
        // The filter changes its argument in place: a refused key becomes the null character, a
        // kept one stays as it was.
        QCOMPARE(k, kept ? key : QChar(0));
    }

    void installedFilterOnEdit() {
        QWidget w;
        auto* edit = new QLineEdit(&w);
        auto* next = new QLineEdit(&w);
        int enters = 0;
        connect(edit, &QLineEdit::returnPressed, edit, [&] {
            ++enters;
            next->setFocus();
        });
        InstallNumericKeyFilter(edit);
        w.show();
        edit->setFocus();
        // Only characters are filtered, not the number as a whole: the letters and the blank go,
        // but a minus in the middle and a second point stay.
        QTest::keyClicks(edit, QStringLiteral("1a2.5 -x3."));
        QCOMPARE(edit->text(), QStringLiteral("12.5-3."));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12.5-3"));
        // Editing keys have to keep working: Home moves to the front and Delete takes the 1.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("2.5-3"));
        // Ctrl+A is dropped like any other key outside the filter's few; Enter
        // reaches the window's own handling.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit->selectedText(), QString());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(enters, 1);
        QCOMPARE(edit->text(), QStringLiteral("2.5-3"));
        // Text from an input method keeps only what the filter keeps.
        edit->setFocus();
        // The cursor is still at the front after Home and Delete; without this the 4 would land
        // before the 2.
        edit->end(false);
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("车4x５"));
        // An input method delivers its text without key presses, so a filter on keys alone would
        // miss it. Of the four characters only the ASCII 4 is kept.
        QCoreApplication::sendEvent(edit, &ime);
        QCOMPARE(edit->text(), QStringLiteral("2.5-34"));
    }
};

class CloseOtherFormsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closesEveryFormButTheMainWindow() {
        TestEnv env;
        MainWithArea host;
        TFormmain& mainWin = host.window;
        QMdiArea* area = host.area;

        // QPointers turn null when the object is destroyed, which lets the checks below ask about
        // windows that may be gone.
        QPointer<QWidget> list1 = new TFormtestlist;
        QPointer<QWidget> list2 = new TFormtestlist;
        QPointer<QMdiSubWindow> sub1 = MdiHost::show(list1);
        QPointer<QMdiSubWindow> sub2 = MdiHost::show(list2);
        QPointer<QWidget> modeless = new TFormtestlist;
        modeless->show();
        auto* hidden = new TFormtestkeep;
        QPointer<TFormtestkeep> hiddenGuard = hidden;
        hidden->hide();
        bool hiddenGotClose = false;
        // A hidden form is invisible before and after, so visibility cannot show that it was
        // closed. The spy records the Close event and returns false, so the form still handles it.
        class CloseSpy : public QObject {
        public:
            explicit CloseSpy(bool* flag) : flag_(flag) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Close)
                    *flag_ = true;
                return false;
            }
            bool* flag_;
        } spy(&hiddenGotClose);
        hidden->installEventFilter(&spy);
        auto* owned = new TFormtestdialog;
        // Giving a parent would turn the dialog into an embedded child; the flag keeps it a window
        // of its own. The main window owns it and frees it.
        owned->setParent(&mainWin, Qt::Dialog);
        owned->show();
        NotAForm other;
        other.show();
        TFormftgl board;
        board.show();
        QCOMPARE(area->subWindowList().size(), 2);

        CloseOtherForms();
        // Windows that free themselves on close do so by a deferred delete, which waits for the
        // event loop. No loop runs here, so the deletions are delivered by hand before the
        // pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(mainWin.isVisible());
        QVERIFY(area->subWindowList().isEmpty());
        QVERIFY(!list1 && !list2 && !sub1 && !sub2); // list windows free themselves
        QVERIFY(!modeless);
        QVERIFY(hiddenGotClose);
        // Closed but not freed: the guard is tested first, so the raw pointer is used only if the
        // object still exists.
        QVERIFY(hiddenGuard && !hidden->isVisible());
        QVERIFY(!owned->isVisible());
        QVERIFY(!board.isVisible());
        QVERIFY(other.isVisible()); // not a form of ours
        // It has no parent that would free it, and the spy must outlive it.
        delete hidden;
    }

    void statusBoardIsSpared() {
        TestEnv env;
        MainWithArea host;
        TFormmain& mainWin = host.window;
        QMdiArea* area = host.area;
        auto* board = new TFormftgl;
        QPointer<QWidget> boardGuard = board;
        // The board is shown twice, here inside the area and below as a free window, because both
        // places have to be spared.
        QPointer<QMdiSubWindow> boardSub = MdiHost::show(board);
        QPointer<QWidget> list = new TFormtestlist;
        MdiHost::show(list);
        TFormftgl modelessBoard;
        modelessBoard.show();

        CloseOtherFormsExceptStatus();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!list);
        QVERIFY(boardGuard && boardSub && boardSub->isVisible());
        // The list's frame is gone as well, and only the board's is left.
        QCOMPARE(area->subWindowList().size(), 1);
        QVERIFY(modelessBoard.isVisible());
        QVERIFY(mainWin.isVisible());

        // The same windows serve for the contrast: the routine without the exception closes the
        // board in both places.
        CloseOtherForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(area->subWindowList().isEmpty());
        // This board lives on the stack and does not free itself, so it can still be asked after
        // the close.
        QVERIFY(!modelessBoard.isVisible());
    }
};

MARVOLT_TEST(RoundingAndKeysTest)
MARVOLT_TEST(CloseOtherFormsTest)
#include "routines_test.moc"
