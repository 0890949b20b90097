#include "xzbsj.h"

#include "core/dbware.h"
#include "core/vehiclestate.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcjsyxx.h"
#include "masterdata/dcpub.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "vehicleuse/xzjyjl.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {
// The leave list after a save: the registrations of the last 390 days.
const QString RecentLeave =
    u"select * from cl_bsjb   "_s + u" where drq>= :rq0 "_s + u" and drq<= :rq1 "_s + u" order by iid "_s;

QTime NowToTheSecond() {
    const QTime t = Clock::now().time();
    return QTime(t.hour(), t.minute(), t.second());
}

QTime ToTheSecond(const QTime& t) {
    return QTime(t.hour(), t.minute(), t.second());
}
} // namespace

LeaveEditor::LeaveEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    buttonNames("BitBtn1", "spSkinButton1");
    spSkinButton1 = CloseButton;
    spSkinButton2 = SaveButton;
    spSkinButton2->setObjectName(u"spSkinButton2"_s);

    // In the add window the pick buttons also hide when they lose the focus.
    auto picks = [mode](FieldRef f) {
        if (mode == Mode::Change)
            f.buttonStaysOnLeave();
    };
    picks(text("Edit1", u"驾驶员"_s, "Jsrxm").required().pick([this] { PickDriver(this, Edit1); }, "BitBtn2"));
    picks(text("Edit2", u"车牌号"_s, "Cphm")
              .required()
              .pick(
                  [this] {
                      PickVehicle(this, {{u"cphm"_s, Edit2}});
                  },
                  "BitBtn3"));
    picks(text("Edit3", u"事假说明"_s, "Sjmc").required().pick([this] { PickCodeName(this, Edit3); }, "BitBtn4"));
    text("Edit4", u"开始时间"_s).required().mustBeDate().dateButton("Edit5", "BitBtn5");
    text("Edit5", u"结束时间"_s).mustBeDate().dateButton("Edit6", "BitBtn6");
    text("Edit6", u"备注"_s, "bz").enterDoesNothing();
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn4 = findChild<QPushButton*>(u"BitBtn4"_s);
    BitBtn5 = findChild<QPushButton*>(u"BitBtn5"_s);
    BitBtn6 = findChild<QPushButton*>(u"BitBtn6"_s);

    // The time pickers stand beside their date edits.
    auto* grid = qobject_cast<QGridLayout*>(layout()->itemAt(0)->layout());
    auto timePicker = [this, grid](const char* name, QLineEdit* beside) {
        auto* t = new QTimeEdit(this);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(u"HH:mm:ss"_s);
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(beside), &row, &col, &rs, &cs);
        grid->addWidget(t, row, 3);
        return t;
    };
    dtp1 = timePicker("dtp1", Edit4);
    dtp2 = timePicker("dtp2", Edit5);

    param(u"Kssj"_s, [this] { return QVariant(kssj_); });
    param(u"Jssj"_s, [this] { return QVariant(jssj_); });
    param(u"sscd"_s, [this] { return QVariant(unit_); });
    param(u"czy"_s, [] { return QVariant(CurrentOperatorCode); });
    param(u"drq"_s, [] { return QVariant(Clock::today()); });
    param(u"rq0"_s, [] { return QVariant(Clock::today().addDays(-390)); });
    param(u"rq1"_s, [] { return QVariant(Clock::today()); });
    reloadAfter(dbhouse->qbsjcx, RecentLeave);
}

void LeaveEditor::resetTimes() {
    const QString today = DateToStr(Clock::today());
    Edit4->setText(today);
    Edit5->setText(today);
    dtp1->setTime(NowToTheSecond());
    dtp2->setTime(NowToTheSecond());
}

// Start and end: the calendar date of the edit with the picker's time of day.
// The end may be left empty by the checks, but a leave needs one.
bool LeaveEditor::extraChecks() {
    if (Edit5->text().trimmed().isEmpty()) {
        Prompt::ErrorBox(u"结束时间不能为空！"_s);
        Edit5->setFocus();
        return false;
    }
    kssj_ = QDateTime(StrToDateTime(Edit4->text()).date(), ToTheSecond(dtp1->time()));
    jssj_ = QDateTime(StrToDateTime(Edit5->text()).date(), ToTheSecond(dtp2->time()));
    // An end before the start is taken as typed: the leave holds its vehicle
    // until the expiry pass finds its end passed, as any other leave.
    unit_ = VehicleUnit(Edit2->text());
    CurrentFleet = unit_;
    return true;
}

TFormxzbsj::TFormxzbsj(QWidget* owner) : LeaveEditor(owner, Mode::Add, u"新增病事假"_s) {
    writeSql(u"insert into cl_bsjb(Jsrxm,Cphm,Sjmc,Kssj,Jssj,bz,sscd,czy,drq)"_s +
             u" values(:Jsrxm,:Cphm,:Sjmc,:Kssj,:Jssj,:bz,:sscd,:czy,:drq)"_s);
}

// The vehicle is out of service while the leave lasts, unless a dispatch or a
// repair already holds it: then it keeps that state until they end.
void TFormxzbsj::afterWrite() {
    VehicleState::settle(Edit2->text());
}

// On showing, the driver and plate put there by the opener stay; after a save
// every field is emptied.
void TFormxzbsj::clearFields() {
    const QString driver = Edit1->text();
    const QString plate = Edit2->text();
    Editor::clearFields();
    if (!shownOnce_) {
        shownOnce_ = true;
        Edit1->setText(driver);
        Edit2->setText(plate);
    }
    resetTimes();
}
