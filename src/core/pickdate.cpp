/*
 * Runs a modal month calendar and copies the accepted date into an edit. The calendar's selection
 * is the one state: the year and month buttons move it, its change signal refreshes the three
 * labels, and SelectedDate reads it back. PickDateInto creates the dialog, runs it, reads the date
 * and destroys the dialog before it acts on the result.
 */
#include "pickdate.h"

#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TBrDateForm *BrDateForm = nullptr;

TBrDateForm::TBrDateForm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));
    // Dialog border without the border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Calendar = make<QCalendarWidget>(this, "Calendar");
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar->setGridVisible(true);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Calendar->setSelectedDate(Clock::today());

    nf = make<QLabel>(this, "nf");
    yf = make<QLabel>(this, "yf");
    rq = make<QLabel>(this, "rq");
    prioryear = make<QPushButton>(this, "prioryear", QStringLiteral("上年&P"));
    nextyear = make<QPushButton>(this, "nextyear", QStringLiteral("下年&N"));
    PrevMonthBtn = make<QPushButton>(this, "PrevMonthBtn", QStringLiteral("上月&S"));
    NextMonthBtn = make<QPushButton>(this, "NextMonthBtn", QStringLiteral("下月&X"));
    OKBtn = make<QPushButton>(this, "OKBtn", QStringLiteral("确定&Y"));
    cancelBtn = make<QPushButton>(this, "cancelBtn", QStringLiteral("关闭&C "));
    // Enter has to mean OK wherever the focus is. A focused auto-default button would take over as
    // the default, so the loop below turns that off for the other buttons.
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    for (QPushButton *b : {prioryear, nextyear, PrevMonthBtn, NextMonthBtn, cancelBtn})
        b->setAutoDefault(false);

    auto *dateRow = new QHBoxLayout;
    dateRow->addStretch();
    dateRow->addWidget(nf);
    dateRow->addWidget(new QLabel(QStringLiteral("年"), this));
    dateRow->addWidget(yf);
    dateRow->addWidget(new QLabel(QStringLiteral("月"), this));
    dateRow->addWidget(rq);
    dateRow->addWidget(new QLabel(QStringLiteral("日"), this));
    dateRow->addStretch();

    auto *buttons = new QGridLayout;
    buttons->addWidget(prioryear, 0, 0);
    buttons->addWidget(nextyear, 0, 1);
    buttons->addWidget(PrevMonthBtn, 0, 2);
    buttons->addWidget(NextMonthBtn, 0, 3);
    buttons->addWidget(OKBtn, 1, 2);
    buttons->addWidget(cancelBtn, 1, 3);

    auto *main = new QVBoxLayout(this);
    main->addLayout(dateRow);
    main->addWidget(Calendar);
    main->addLayout(buttons);

    connect(prioryear, &QPushButton::clicked, this, &TBrDateForm::prioryearClick);
    connect(nextyear, &QPushButton::clicked, this, &TBrDateForm::nextyearClick);
    connect(PrevMonthBtn, &QPushButton::clicked, this, &TBrDateForm::PrevMonthBtnClick);
    connect(NextMonthBtn, &QPushButton::clicked, this, &TBrDateForm::NextMonthBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TBrDateForm::OKBtnClick);
    connect(cancelBtn, &QPushButton::clicked, this, &TBrDateForm::cancelBtnClick);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::CalendarChange);
    // The calendar takes Enter and double clicks itself and reports both as activated.
    connect(Calendar, &QCalendarWidget::activated, this, &TBrDateForm::CalendarDblClick);
    // The first date was selected before selectionChanged was connected, so the labels are filled
    // once by hand.
    CalendarChange();
}

QDateTime TBrDateForm::SelectedDate() const {
    return QDateTime(Calendar->selectedDate(), QTime(0, 0));
}

// QDate::addYears and addMonths take the last day of the month when the day does
// not exist there (29 February into a common year gives the 28th).
void TBrDateForm::prioryearClick() {
    Calendar->setSelectedDate(Calendar->selectedDate().addYears(-1));
}
void TBrDateForm::nextyearClick() {
    Calendar->setSelectedDate(Calendar->selectedDate().addYears(1));
}
void TBrDateForm::PrevMonthBtnClick() {
    // From 31 March this lands on 28 or 29 February, and going forward again gives that day in
    // March: the earlier day is not remembered.
    Calendar->setSelectedDate(Calendar->selectedDate().addMonths(-1));
}
void TBrDateForm::NextMonthBtnClick() {
    Calendar->setSelectedDate(Calendar->selectedDate().addMonths(1));
}
void TBrDateForm::OKBtnClick() {
    done(ResultOk);
}
void TBrDateForm::cancelBtnClick() {
    done(ResultCancel);
}
// Esc and the title bar's close arrive here. QDialog's own reject would end with 0, so the
// override gives the same result as the cancel button.
void TBrDateForm::reject() {
    done(ResultCancel);
}
void TBrDateForm::CalendarDblClick() {
    // Clicking the button keeps one path for accepting a date, whether by mouse, Enter or double
    // click.
    OKBtn->click();
}

void TBrDateForm::CalendarChange() {
    const QDate d = Calendar->selectedDate();
    nf->setText(QString::number(d.year()));
    yf->setText(QString::number(d.month()));
    rq->setText(QString::number(d.day()));
}

void TBrDateForm::FormShow() {
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // move() places the window with its frame, so the frame's rectangle is centred, within the
        // screen area left free by task bars.
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    // With the focus here the arrow keys change the date at once.
    Calendar->setFocus();
}

void TBrDateForm::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    FormShow();
}

bool TBrDateForm::event(QEvent *e) {
    // The labels are read again on each activation; the event still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate)
        CalendarChange();
    return QDialog::event(e);
}

void PickDateInto(QLineEdit *edit, QWidget *nextFocus, QWidget *button) {
    // Without an edit the dialog has no owner window.
    BrDateForm = new TBrDateForm(edit ? edit->window() : nullptr);
    const int result = Modal::exec(BrDateForm);
    // The date must be read before the dialog is deleted, since it lives in the calendar.
    const QDateTime chosen = BrDateForm->SelectedDate();
    delete BrDateForm;
    BrDateForm = nullptr;
    // Checked only after the clean-up, so the global pointer is null again on both outcomes.
    if (result != TBrDateForm::ResultOk)
        return;
    if (edit)
        edit->setText(DateTimeToStr(chosen));
    // The focus moves before the button is hidden; hiding a focused widget would make Qt choose
    // the next one in the tab order.
    if (nextFocus)
        nextFocus->setFocus();
    if (button)
        button->hide();
}
