#pragma once
#include <QDateTime>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// The date picker behind every date button: a month calendar that opens on
// today's date, year and month buttons, and the year, month and day of the
// chosen date. OK gives result 1, Cancel (and Esc) result 2.
class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    enum { ResultOk = 1, ResultCancel = 2 };

    explicit TBrDateForm(QWidget *owner = nullptr);

    // The chosen date with no time part.
    QDateTime SelectedDate() const;

    QCalendarWidget *Calendar;
    QLabel *nf;
    QLabel *yf;
    QLabel *rq;
    QPushButton *prioryear;
    QPushButton *nextyear;
    QPushButton *PrevMonthBtn;
    QPushButton *NextMonthBtn;
    QPushButton *OKBtn;
    QPushButton *cancelBtn;

public Q_SLOTS:
    void reject() override;

private:
    void prioryearClick();
    void nextyearClick();
    void PrevMonthBtnClick();
    void NextMonthBtnClick();
    void OKBtnClick();
    void cancelBtnClick();
    void CalendarChange();
    void CalendarDblClick();
    void FormShow();

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
};

// The picker shown by a date button (nullptr while none is open).
extern TBrDateForm *BrDateForm;

// A record window's date button: shows the picker; on OK writes the chosen date
// ("yyyy-MM-dd") into the edit, moves the focus to nextFocus and hides the
// button. Cancel leaves everything as it was. The picker always opens on today.
void PickDateInto(QLineEdit *edit, QWidget *nextFocus, QWidget *button);
