/*
 * Drives the modal date picker from a small record window and checks the edit's text, the focus
 * and the ">>>" button afterwards. The picker starts on the clock's date, so each test pins the
 * clock before it opens one. Picking blocks while the dialog is up, so a test first hands
 * Modal::intercept a handler, then calls pick(). The handler plays the user on the open dialog,
 * and the checks on the field follow once pick() returns.
 */
#include "core/pickdate.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// A record window's date field: the edit, its ">>>" button and the next field.
struct DateField {
    // Must stay the first member: members are initialised in declaration order, and the three
    // below pass its address while they are made.
    QWidget window;
    QLineEdit *edit = make<QLineEdit>(&window, "Edit3");
    QPushButton *button = make<QPushButton>(&window, "BitBtn3", QStringLiteral(">>>"));
    QLineEdit *next = make<QLineEdit>(&window, "Edit4");
    // Focus starts on the button, as after a click on it, so a later focus on the next field can
    // only come from the pick.
    DateField() {
        edit->move(0, 0);
        button->move(120, 0);
        next->move(0, 30);
        window.show();
        button->setFocus();
    }
    // Returns only after the dialog has closed; the handler must be registered before this call.
    void pick() { PickDateInto(edit, next, button); }
};

// Aborts on a wrong dialog instead of returning null, because the handlers dereference the result
// at once. QVERIFY is no use here: it leaves by a plain return, which a function with a result
// cannot do.
TBrDateForm *picker(QDialog *d) {
    auto *f = qobject_cast<TBrDateForm *>(d);
    if (!f)
        qFatal("not the date picker");
    return f;
}

// Joins the three labels as they stand, without padding: 5 March 2024 reads "2024-3-5", while the
// edit receives "2024-03-05".
QString labels(TBrDateForm *f) {
    return f->nf->text() + QLatin1Char('-') + f->yf->text() + QLatin1Char('-') + f->rq->text();
}
} // namespace

class DatePickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAsDesigned() {
        TestEnv env;
        // The time of day is deliberately not midnight, so that the last check can show
        // SelectedDate() drops it.
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        TBrDateForm f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("选择日期"));
        // Without the title bar's close button the user leaves by the two bottom buttons, the
        // keyboard or a day in the calendar.
        QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
        // Object name and caption. The ampersand marks the shortcut letter, and the blank that
        // ends the close button's caption is part of the comparison.
        const char *names[][2] = {{"prioryear", "上年&P"},    {"nextyear", "下年&N"}, {"PrevMonthBtn", "上月&S"},
                                  {"NextMonthBtn", "下月&X"}, {"OKBtn", "确定&Y"},    {"cancelBtn", "关闭&C "}};
        for (auto &n : names) {
            auto *b = child<QPushButton>(&f, n[0]);
            QVERIFY2(b, n[0]);
            QCOMPARE(b->text(), QString::fromUtf8(n[1]));
        }
        QVERIFY(f.OKBtn->isDefault());
        auto *cal = child<QCalendarWidget>(&f, "Calendar");
        QVERIFY(cal);
        QCOMPARE(cal->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(cal->selectedDate(), QDate(2024, 3, 5));
        QCOMPARE(labels(&f), QStringLiteral("2024-3-5"));
        QVERIFY(child<QLabel>(&f, "nf") && child<QLabel>(&f, "yf") && child<QLabel>(&f, "rq"));
        // The calendar may hand its focus to an inner widget, so a descendant counts as well as
        // the calendar itself.
        QWidget *focus = f.focusWidget();
        QVERIFY(focus == cal || cal->isAncestorOf(focus));
        QCOMPARE(f.SelectedDate(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    }

    void confirmingWritesTodayAndMovesOn() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        DateField field;
        field.edit->setText(QStringLiteral("2019-07-01")); // never presets the calendar
        QDate shownOn;
        // A check that fails in here leaves only the handler; the test itself goes on after
        // pick().
        Modal::intercept(QStringLiteral("TBrDateForm"), [&](QDialog *d) {
            // The global pointer names the dialog while it is open and is null again once pick()
            // has returned.
            QCOMPARE(BrDateForm, picker(d));
            shownOn = picker(d)->Calendar->selectedDate();
            picker(d)->OKBtn->click();
        });
        field.pick();
        QCOMPARE(shownOn, QDate(2024, 3, 5));
        QCOMPARE(field.edit->text(), QStringLiteral("2024-03-05"));
        // Asked of the window rather than the application, so the answer does not depend on the
        // window being active on the desktop.
        QCOMPARE(field.window.focusWidget(), field.next);
        QVERIFY(field.button->isHidden());
        QVERIFY(!BrDateForm);
        QVERIFY(field.window.findChildren<TBrDateForm *>().isEmpty()); // freed after use
        QCOMPARE(env.unexpected(), QString());
    }

    void cancelAndEscLeaveTheEdit() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        DateField field;
        field.edit->setText(QStringLiteral("2023-01-02"));
        int result = -1;
        Modal::intercept(QStringLiteral("TBrDateForm"), [&](QDialog *d) {
            // The date is moved before cancelling: had cancel written it, the edit would read
            // 2024-04-05 instead of its old text.
            picker(d)->NextMonthBtn->click();
            picker(d)->cancelBtn->click();
            result = d->result();
        });
        field.pick();
        QCOMPARE(result, int(TBrDateForm::ResultCancel));
        Modal::intercept(QStringLiteral("TBrDateForm"), [&](QDialog *d) {
            picker(d)->prioryear->click();
            // Esc goes to the widget that has the focus, as from a real keyboard, and to the
            // dialog itself when nothing has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
            // The key has to close the dialog at once, while the handler is still running.
            QVERIFY(!d->isVisible());
            result = d->result();
        });
        field.pick();
        QCOMPARE(result, int(TBrDateForm::ResultCancel));
        QCOMPARE(field.edit->text(), QStringLiteral("2023-01-02"));
        QVERIFY(!field.button->isHidden());
        QVERIFY(field.window.findChildren<TBrDateForm *>().isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }

    void enterOnTheCalendarConfirms() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        DateField field;
        Modal::intercept(QStringLiteral("TBrDateForm"), [&](QDialog *d) {
            auto *f = picker(d);
            // click() triggers the button without moving the focus to it, so the keys below still
            // land on the calendar. The date goes from 2024-03-05 to 2025-03-05, and the Right key
            // makes it 2025-03-06.
            f->nextyear->click();
            QWidget *target = f->focusWidget() ? f->focusWidget() : f->Calendar;
            QTest::keyClick(target, Qt::Key_Right); // one day on
            QTest::keyClick(target, Qt::Key_Return);
        });
        field.pick();
        QCOMPARE(field.edit->text(), QStringLiteral("2025-03-06"));
        QVERIFY(field.button->isHidden());
    }

    void doubleClickOnADayConfirms() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        DateField field;
        Modal::intercept(QStringLiteral("TBrDateForm"), [&](QDialog *d) {
            auto *f = picker(d);
            auto *view = f->Calendar->findChild<QTableView *>();
            QVERIFY(view);
            QModelIndex day;
            // Row 0 of the calendar's model holds the weekday names, so the search starts at 1.
            // The inner break leaves one row only; the validity test in the outer condition ends
            // the whole search.
            for (int r = 1; r < view->model()->rowCount() && !day.isValid(); ++r)
                for (int c = 0; c < view->model()->columnCount(); ++c) {
                    const QModelIndex i = view->model()->index(r, c);
                    // The text 21 is enough to find the day: the grid shows only the last days of
                    // February and the first of April besides March.
                    if (view->model()->data(i).toString() == QLatin1String("21")) {
                        day = i;
                        break;
                    }
                }
            QVERIFY(day.isValid());
            const QPoint at = view->visualRect(day).center();
            // A single click selects the day and updates the labels but leaves the dialog open;
            // the double click after it confirms.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(labels(f), QStringLiteral("2024-3-21"));
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        });
        field.pick();
        QCOMPARE(field.edit->text(), QStringLiteral("2024-03-21"));
    }

    void yearAndMonthButtons_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("prior year") << QDate(2024, 3, 5) << "prioryear" << QDate(2023, 3, 5);
        QTest::newRow("next year") << QDate(2024, 3, 5) << "nextyear" << QDate(2025, 3, 5);
        // A day the target month lacks becomes that month's last day: 29 February 2024 plus a year
        // gives 28 February 2025, not 1 March.
        QTest::newRow("leap day into a common year") << QDate(2024, 2, 29) << "nextyear" << QDate(2025, 2, 28);
        QTest::newRow("leap day back a year") << QDate(2024, 2, 29) << "prioryear" << QDate(2023, 2, 28);
        QTest::newRow("prior month") << QDate(2024, 3, 5) << "PrevMonthBtn" << QDate(2024, 2, 5);
        // 31 March goes back to 29 February, since 2024 is a leap year; the same step in 2023
        // would end on the 28th.
        QTest::newRow("prior month, shorter") << QDate(2024, 3, 31) << "PrevMonthBtn" << QDate(2024, 2, 29);
        QTest::newRow("prior month over the year") << QDate(2024, 1, 15) << "PrevMonthBtn" << QDate(2023, 12, 15);
        QTest::newRow("next month over the year") << QDate(2024, 12, 31) << "NextMonthBtn" << QDate(2025, 1, 31);
        QTest::newRow("next month, shorter") << QDate(2023, 1, 31) << "NextMonthBtn" << QDate(2023, 2, 28);
    }
    void yearAndMonthButtons() {
        QFETCH(QDate, start);
        QFETCH(QString, button);
        QFETCH(QDate, expected);
        TestEnv env;
        Clock::pin(QDateTime(start, QTime(9, 0)));
        DateField field;
        Modal::intercept(QStringLiteral("TBrDateForm"), [&](QDialog *d) {
            auto *f = picker(d);
            // The button is looked up by the object name in the data row, so these names must
            // match the ones the dialog sets.
            QTest::mouseClick(f->findChild<QPushButton *>(button), Qt::LeftButton);
            // The labels show the shortened day before OK is pressed, for example "2023-2-28"; the
            // edit then gets "2023-02-28".
            QCOMPARE(labels(f),
                     QStringLiteral("%1-%2-%3").arg(expected.year()).arg(expected.month()).arg(expected.day()));
            f->OKBtn->click();
        });
        field.pick();
        QCOMPARE(field.edit->text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
MARVOLT_TEST(DatePickerTest)
#include "pickdate_test.moc"
