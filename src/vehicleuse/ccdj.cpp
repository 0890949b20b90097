/*
 * Registers the departure of a vehicle and prints its dispatch sheet. DispatchEditor builds the
 * fields and holds the checks, the value map and the print path; TFormccdj adds the mileage
 * lookup, the request list and the save. A save checks the fields, then tests request and vehicle
 * and inserts the dispatch in one transaction, and only afterwards offers the print, reloads the
 * list and clears the form. Each moment is held in two controls, a date text and a time picker,
 * and joined when it is read. Printing goes through the table x_ccdyb, which is emptied and
 * refilled with the form's current values.
 */
#include "ccdj.h"

#include "core/dbware.h"
#include "core/paths.h"
#include "core/temp.h"
#include "core/vehiclestate.h"
#include "masterdata/dcbm.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcgbxx.h"
#include "masterdata/dcjsyxx.h"
#include "masterdata/dcycr.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reporttemplate.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/dcclkwt.h"
#include "vehicleuse/dcsqh.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Finds the grid row of the named field and puts the picker into column 3 of that row, so the
// field must already exist when this is called.
QTimeEdit* TimePickerBeside(Editor* e, const char* field, const char* name) {
    auto* t = make<QTimeEdit>(e, name);
    t->setDisplayFormat(u"H:mm:ss"_s);
    // The casts are unchecked: they rely on the editor's layout being a vertical box whose first
    // item is the field grid. A change to that structure in Editor must be followed here.
    auto* grid = static_cast<QGridLayout*>(static_cast<QVBoxLayout*>(e->layout())->itemAt(0)->layout());
    int row = 0, col = 0, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(e->widget(QLatin1String(field))), &row, &col, &rs, &cs);
    grid->addWidget(t, row, 3);
    return t;
}

// Rebuilds the time from hour, minute and second, which drops milliseconds: 14:05:09.250 becomes
// 14:05:09. The date text is converted without a test, so callers check it first.
QDateTime JoinDateTime(const QString& dateText, const QTimeEdit* picker) {
    const QTime t = picker->time();
    return WallClock(StrToDate(dateText), QTime(t.hour(), t.minute(), t.second()));
}

// The reverse of JoinDateTime: the date goes out as text in the form the date fields use, the time
// into the picker.
void SplitDateTime(const QDateTime& at, QString* dateText, QTimeEdit* picker) {
    *dateText = at.date().toString(u"yyyy-MM-dd"_s);
    picker->setTime(at.time());
}

// ---------------------------------------------------------------- shared fields

DispatchEditor::DispatchEditor(QWidget* owner, const QString& caption, bool registration)
    : Editor(owner, Mode::Change, caption) {
    // The kit's save is replaced by each window's own.
    disconnect(BitBtn1, &QPushButton::clicked, this, &Editor::save);
    // The registration flag decides what differs between the windows: with it the unit field
    // exists, the request can be picked, the user kinds are listed and the mileage field is
    // numeric. Without it Edit20 is not created here, so shared code must not rely on it.
    if (registration)
        text("Edit20", u"单位名称"_s).readOnly().choose([this] { BitBtn10Click(); }, "BitBtn10");
    // plateTaken runs only when a vehicle was really chosen; a cancelled pick leaves the form as
    // it was.
    text("Edit1", u"车牌号"_s).pick([this] {
        if (PickVehicle(this, {{u"cphm"_s, edit(u"Edit1"_s)}}, true))
            plateTaken();
    });
    auto request = text("Edit2", u"申请单号"_s);
    if (registration)
        request.pick([this] { PickRequest(); }).hint(u"(可以不填)"_s);
    else
        request.readOnly();
    text("Edit3", u"用车部门"_s).pick([this] { PickDepartment(this, edit(u"Edit3"_s)); });
    text("Edit4", u"出车时间"_s).dateButton("dtp1");
    combo("ComboBox1", u"用车人"_s, nullptr, registration ? QStringList{u"职员"_s, u"贵宾"_s} : QStringList());
    text("Edit5", QString()).pick([this] { PickUser(); });
    text("Edit6", u"随行人员"_s);
    text("Edit7", u"驾驶员"_s).pick([this] { PickDriver(this, edit(u"Edit7"_s)); });
    text("Edit8", u"目地的"_s).enterTo("Edit9");
    text("Edit13", u"到达公司"_s).pick([this] {
        if (PickPartner(this, edit(u"Edit13"_s)))
            edit(u"Edit9"_s)->setFocus();
    });
    text("Edit9", u"出车原因"_s);
    auto mileage = text("Edit10", u"出车里程"_s);
    if (registration)
        mileage.numeric(false);
    text("Edit11", u"预计回车时间"_s).dateButton("dtp2");
    text("Edit12", u"出车备注"_s).enterDoesNothing();
    enterMoves(registration);
    ComboBox1 = findChild<QComboBox*>(u"ComboBox1"_s);
    // The label is looked up by name and may be absent, since the hint is requested for
    // registration only.
    if (auto* hint = findChild<QLabel*>(u"Edit2Hint"_s))
        hint->setStyleSheet(u"color: blue"_s);
    dtp1 = TimePickerBeside(this, "Edit4", "dtp1");
    dtp2 = TimePickerBeside(this, "Edit11", "dtp2");
    PrintButton = addButton("PrintButton", u"打印"_s);
    DesignButton = addButton("DesignButton", u"报表设计"_s);
    connect(PrintButton, &QPushButton::clicked, this, &DispatchEditor::PrintClick);
    connect(DesignButton, &QPushButton::clicked, this, &DispatchEditor::DesignClick);
}

// The kind in ComboBox1 decides which list opens. An empty kind is refused with a message; a text
// other than the two known kinds opens no list.
void DispatchEditor::PickUser() {
    const QString kind = ComboBox1->currentText();
    if (kind.isEmpty()) {
        Prompt::ShowMessage(u"用车人不能为空！"_s);
        return;
    }
    if (kind == u"职员"_s)
        PickEmployee(this, edit(u"Edit5"_s));
    else if (kind == u"贵宾"_s)
        PickGuest(this, edit(u"Edit5"_s));
}

// Always returns false, so checks can end with it directly. A null focus name leaves the focus
// where it is.
bool DispatchEditor::refuse(const QString& message, const char* focus) {
    Prompt::ShowMessage(message);
    if (focus)
        widget(QLatin1String(focus))->setFocus();
    return false;
}

// An empty date passes here, because whether a date is required is decided elsewhere: the expected
// return may stay blank, while the departure date is demanded by requiredPass.
bool DispatchEditor::dateFieldPasses(const char* field) {
    const QString t = edit(QLatin1String(field))->text();
    if (t.isEmpty() || IsValidDateText(t))
        return true;
    // The field's own label is looked up to build the message, so the wording follows the form.
    for (const Field& f : fields())
        if (f.name == QLatin1String(field))
            return refuse(f.label + u"格式不对！"_s, field);
    // Reached only when no listed field has this name; the check then fails without a message.
    return false;
}

// Has no exception for an empty text, unlike the date check, so the save puts 0 into a blank
// mileage before it comes here.
bool DispatchEditor::numberFieldPasses(const char* field) {
    if (TryStrToFloat(edit(QLatin1String(field))->text()))
        return true;
    for (const Field& f : fields())
        if (f.name == QLatin1String(field))
            return refuse(f.label + u"格式不对！"_s, field);
    return false;
}

// Each entry names the field to test and, separately, the field to focus, because a read-only
// field cannot be corrected by typing. Entries are tested in the order given and the first empty
// one ends the check.
bool DispatchEditor::requiredPass(std::initializer_list<Required> checks) {
    for (const Required& r : checks)
        if (edit(QLatin1String(r.field))->text().isEmpty())
            return refuse(QString::fromUtf8(r.message), r.focus);
    return true;
}

// Must pass before departureValues is called, since that converts the same texts without testing
// them. It also hands back the request number: an empty request gives 0, "17" gives 17, and "12a"
// is refused with the focus on the request field.
bool DispatchEditor::conversionsPass(int* sqdh) {
    if (!dateFieldPasses("Edit4") || !dateFieldPasses("Edit11") || !numberFieldPasses("Edit10"))
        return false;
    const QString request = edit(u"Edit2"_s)->text();
    *sqdh = 0;
    if (!request.isEmpty() && !TryStrToInt(request, sqdh))
        return refuse(u"申请单号格式不对！"_s, "Edit2");
    return true;
}

// The keys are the parameter names of the dispatch insert; insertDispatch adds the ones that do
// not come from the shared fields.
QVariantMap DispatchEditor::departureValues() const {
    auto field = [this](const char* n) { return QVariant(edit(QLatin1String(n))->text()); };
    return {{u"cphm"_s, field("Edit1")},
            {u"ycbm"_s, field("Edit3")},
            {u"ccsj"_s, departure()},
            {u"ycrxm"_s, field("Edit5")},
            {u"sxry"_s, field("Edit6")},
            {u"jsrxm"_s, field("Edit7")},
            {u"toaddr"_s, field("Edit8")},
            {u"ccyy"_s, field("Edit9")},
            {u"cclc"_s, StrToFloat(edit(u"Edit10"_s)->text())},
            {u"yjhcsj"_s, expectedReturn()},
            {u"ccbz"_s, field("Edit12")},
            {u"yclx"_s, ComboBox1->currentText()},
            {u"wldw"_s, field("Edit13")}};
}

QVariant DispatchEditor::departure() const {
    return JoinDateTime(edit(u"Edit4"_s)->text(), dtp1);
}

// Without a date the result is a null value and the time in dtp2 is ignored, so a picker that
// always shows some time cannot create a return moment by itself.
QVariant DispatchEditor::expectedReturn() const {
    const QString t = edit(u"Edit11"_s)->text();
    return t.isEmpty() ? QVariant() : QVariant(JoinDateTime(t, dtp2));
}

// Reads the clock once, so departure and expected return start at the same moment and cannot fall
// on two sides of midnight.
void DispatchEditor::resetTimes() {
    const QDateTime now = Clock::now();
    const QString today = now.date().toString(u"yyyy-MM-dd"_s);
    edit(u"Edit4"_s)->setText(today);
    edit(u"Edit11"_s)->setText(today);
    const QTime t(now.time().hour(), now.time().minute(), now.time().second());
    dtp1->setTime(t);
    dtp2->setTime(t);
}

void DispatchEditor::PrintClick() {
    // A template that cannot be read or laid out fails the print, nothing else.
    try {
        printSheet();
    } catch (const db::DbError& e) {
        Prompt::DbErrorBox(e);
    } catch (const std::exception& e) {
        Prompt::ErrorBox(u"打印失败："_s + QString::fromUtf8(e.what()));
    }
}

// Needs only a plate and a departure date, and works from the fields rather than from a stored
// dispatch, so a sheet can be printed before the save.
void DispatchEditor::printSheet() {
    if (edit(u"Edit1"_s)->text().isEmpty()) {
        refuse(u"车牌号不能为空！"_s, "Edit1");
        return;
    }
    if (edit(u"Edit4"_s)->text().isEmpty()) {
        refuse(u"出车时间不能为空！"_s, "Edit4");
        return;
    }
    {
        // The buffer holds one row: the old one goes with the new one, or neither.
        db::Transaction t;
        db::Query* q = dbhouse->qins;
        q->ExecWith(u"delete from x_ccdyb  "_s);
        QVariantMap row;
        for (const auto& [column, value] : sheetRow())
            row.insert(column, value);
        q->ExecWith(
            u"insert into x_ccdyb(cphm,ccsj,hcsj,cclc,ycbm,ycr,sxry,jsy,ccyy,toaddr,ccbz,qtsm,drq,czy,djh,gsmc)"
            " values(:cphm,:ccsj,:hcsj,:cclc,:ycbm,:ycr,:sxry,:jsy,:ccyy,:toaddr,:ccbz,:qtsm,:drq,:czy,:djh,:gsmc)"_s,
            row);
        t.commit();
    }
    db::Query* sheet = dbhouse->qkdst; // the sheet reads the new row
    // A missing template loads nothing: the sheet keeps the layout it had.
    const QString file = SheetTemplateFile();
    if (QFileInfo::exists(file))
        sheetLayout_ = report::loadTemplate(file);
    sheet->OpenWith(u"select * from x_ccdyb"_s);
    // The preview takes its data from the open query, so the close has to come after it.
    report::preview(sheetLayout_, report::QueryData(*sheet), {}, this);
    sheet->Close();
}

// Returns a list, not a map, so that the designer gets the columns in this order. Times are
// written as text with H:mm:ss, which gives 8:05:09 and not 08:05:09, and the user is prefixed
// with the kind and a colon.
QList<QPair<QString, QVariant>> DispatchEditor::sheetRow() const {
    auto field = [this](const char* n) { return edit(QLatin1String(n))->text(); };
    return {{u"cphm"_s, field("Edit1")},
            {u"ccsj"_s, field("Edit4") + u" "_s + dtp1->time().toString(u"H:mm:ss"_s)},
            {u"hcsj"_s, field("Edit11") + u" "_s + dtp2->time().toString(u"H:mm:ss"_s)},
            {u"cclc"_s, field("Edit10")},
            {u"ycbm"_s, field("Edit3")},
            {u"ycr"_s, ComboBox1->currentText() + u":"_s + field("Edit5")},
            {u"sxry"_s, field("Edit5")},
            {u"jsy"_s, field("Edit7")},
            {u"ccyy"_s, field("Edit9")},
            {u"toaddr"_s, field("Edit13")},
            {u"ccbz"_s, field("Edit12")},
            {u"qtsm"_s, QString(u""_s)},
            {u"drq"_s, Clock::today()},
            {u"czy"_s, CurrentOperatorName},
            {u"djh"_s, field("Edit2")},
            {u"gsmc"_s, OrganisationName}};
}

// The designer edits the sheet's template; its preview prints the row that
// "打印" would put into the buffer now (the buffer itself is left alone).
void DispatchEditor::DesignClick() {
    // Names and values are appended in the same pass, so both lists keep the same length and
    // order.
    QStringList columns;
    QVariantList row;
    for (const auto& [column, value] : sheetRow()) {
        columns << column;
        // As the print reads the buffer back: the date as a date-time at midnight.
        row << (value.typeId() == QMetaType::QDate ? QVariant(QDateTime(value.toDate(), QTime(0, 0))) : value);
    }
    report::designTemplate(SheetTemplateFile(), report::RowsData(columns, {row}), this);
}

// Used by both print and designer, so an edited template is the one the next print loads. No
// separator is added here: the program path must already end with one.
QString SheetTemplateFile() {
    return ProgramDir::path() + u"report/st.rmf"_s;
}

// ---------------------------------------------------------------- registration

TFormccdj::TFormccdj(QWidget* owner) : DispatchEditor(owner, u"出车登记"_s, true) {
    BitBtn10 = findChild<QPushButton*>(u"BitBtn10"_s);
    // The base constructor has cut this button from Editor::save, which leaves this connection to
    // do the saving.
    connect(BitBtn1, &QPushButton::clicked, this, &TFormccdj::BitBtn1Click);
    edit(u"Edit1"_s)->installEventFilter(this);
    edit(u"Edit10"_s)->installEventFilter(this);
    resetTimes();
}

void TFormccdj::showEvent(QShowEvent* e) {
    DispatchEditor::showEvent(e);
    edit(u"Edit1"_s)->setFocus();
}

// Leaving the plate field with a plate in it replaces the mileage, whatever stood there; entering
// the mileage field fills it only when it is blank, and from a different column. Both events are
// then passed on to the base class, so normal focus handling continues.
bool TFormccdj::eventFilter(QObject* o, QEvent* e) {
    if (o == edit(u"Edit1"_s) && e->type() == QEvent::FocusOut && !edit(u"Edit1"_s)->text().isEmpty())
        fillMileageFromReturn();
    if (o == edit(u"Edit10"_s) && e->type() == QEvent::FocusIn && edit(u"Edit10"_s)->text().isEmpty() &&
        !edit(u"Edit1"_s)->text().isEmpty())
        fillMileage(u"sclc"_s);
    return DispatchEditor::eventFilter(o, e);
}

// A picked plate is set by code, which raises no focus-out event of its own, so the mileage is
// fetched here as well.
void TFormccdj::plateTaken() {
    fillMileageFromReturn();
}

void TFormccdj::fillMileageFromReturn() {
    fillMileage(u"sclcr"_s);
}

// 出车里程 := the vehicle's odometer of that column; empty when the plate is not in the file.
void TFormccdj::fillMileage(const QString& column) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, edit(u"Edit1"_s)->text()}});
    edit(u"Edit10"_s)->setText(q->IsEmpty() ? QString() : q->FieldByName(column).AsString());
    q->Close();
}

// Lists approved requests whose sfgb is "否" and copies the chosen one into the form. The departure
// time is not in the copy list because it has to be split over a date field and a picker; it is
// read afterwards from the same query, which therefore has to stay on the chosen row until the
// close at the end.
void TFormccdj::PickRequest() {
    db::Query* q = dbhouse->qty;
    const bool chosen =
        RunPickList(new TFormdcsqh(this), u"select * from cl_ycsqb where Dqzt= :dqzt and sfgb= :sfgb  order by iid "_s,
                    {{u"dqzt"_s, u"已审批"_s}, {u"sfgb"_s, u"否"_s}},
                    {{u"sqdh"_s, edit(u"Edit2"_s)},
                     {u"ycbm"_s, edit(u"Edit3"_s)},
                     {u"ycsy"_s, edit(u"Edit9"_s)},
                     {u"scrs"_s, edit(u"Edit6"_s)},
                     {u"todf"_s, edit(u"Edit8"_s)},
                     {u"ycrxm"_s, edit(u"Edit5"_s)}},
                    false);
    if (chosen) {
        // A request without a time leaves the departure already in the form untouched.
        if (!q->FieldByName(u"ycsj"_s).IsNull()) {
            QString date;
            SplitDateTime(q->FieldByName(u"ycsj"_s).AsDateTime(), &date, dtp1);
            edit(u"Edit4"_s)->setText(date);
        }
        ComboBox1->setCurrentText(u"职员"_s);
    }
    q->Close();
}

void TFormccdj::BitBtn10Click() {
    ChooseUnitAndVehicle(this, {edit(u"Edit20"_s), edit(u"Edit1"_s)});
}

void TFormccdj::BitBtn1Click() {
    // The unit is read-only, so its refusal sends the focus to the plate.
    if (!requiredPass({{"Edit20", "单位名称不能为空！", "Edit1"},
                       {"Edit1", "车牌号不能为空！", "Edit1"},
                       {"Edit7", "驾驶员不能为空！", "Edit7"},
                       {"Edit4", "出车时间不能为空！", "Edit4"}}))
        return;
    // Has to come before conversionsPass, which tests this field as a number.
    if (edit(u"Edit10"_s)->text().isEmpty())
        edit(u"Edit10"_s)->setText(u"0"_s);
    int sqdh = 0;
    if (!conversionsPass(&sqdh))
        return;
    const QString request = edit(u"Edit2"_s)->text();

    db::Query* q = dbhouse->qcx;
    // The refusal is only noted inside the transaction and shown after it has ended, so no message
    // box holds the write lock while it waits for the operator.
    QString refusal;
    {
        // The request test, the vehicle test and the dispatch are one step under
        // the write lock: a second program dispatching the same request or
        // vehicle waits, then finds it dispatched and is refused. The dispatch,
        // the vehicle out and the request dispatched land together.
        db::Transaction t(db::Transaction::Immediate);
        // An empty request and "0" both mean a dispatch without a request and skip this test.
        if (!request.isEmpty() && request != u"0"_s) {
            q->OpenWith(u"select count(*) as expr1001  from cl_ycsqb where sqdh= :sqdh and dqzt= :dqzt "_s,
                        {{u"sqdh"_s, sqdh}, {u"dqzt"_s, u"已审批"_s}});
            if (q->FieldByName(u"expr1001"_s).AsInteger() == 0)
                refusal = u"出车申请单号有问题，不能出车！"_s;
            q->Close();
        }
        if (refusal.isEmpty()) {
            // The state is part of the condition, so an unknown plate and a vehicle that is not
            // "可用" both give no row and get the same refusal.
            q->OpenWith(u"select * from cl_cldab where cphm= :cphm and dqzt= :dqzt  "_s,
                        {{u"cphm"_s, edit(u"Edit1"_s)->text()}, {u"dqzt"_s, u"可用"_s}});
            if (q->IsEmpty())
                refusal = u"此车目前状态,不能出车！"_s;
            else
                CurrentFleet = q->FieldByName(u"sscd"_s).AsString();
            q->Close();
        }
        // With a refusal the commit is not reached and nothing is inserted.
        if (refusal.isEmpty()) {
            insertDispatch(request, sqdh);
            t.commit();
        }
    }
    if (!refusal.isEmpty()) {
        Prompt::ShowMessage(refusal);
        return;
    }
    // The dispatch is stored: a sheet that cannot be printed is a print failure
    // only, and the window is still prepared for the next dispatch.
    if (Prompt::Box(u"出车登记保存成功，您是否要打印出车单据？"_s, u"询问"_s, Prompt::Buttons::YesNo,
                    Prompt::Icon::Question) == Prompt::mrYes)
        PrintClick();
    ReloadRecentDispatches();
    // Must stay behind the print, which reads the same fields that are cleared here.
    prepareNext();
}

// Opens no transaction of its own: it relies on the caller's, so that the number claim, the insert
// and the state changes succeed or fail together.
void TFormccdj::insertDispatch(const QString& request, int sqdh) {
    QVariantMap p = departureValues();
    // An empty request is stored as NULL, while a typed "0" is stored as 0. hcsj is NULL because
    // the vehicle has not come back yet.
    p.insert(QVariantMap{{u"sqdh"_s, request.isEmpty() ? QVariant() : QVariant(sqdh)},
                         {u"czy"_s, CurrentOperatorCode},
                         {u"sscd"_s, edit(u"Edit20"_s)->text()},
                         {u"drq"_s, Clock::today()},
                         {u"rsqdh"_s, ClaimDocumentNo(NextDispatchNo())},
                         {u"hcsj"_s, QVariant()}});
    dbhouse->qins->ExecWith(
        u"insert into cl_ccdjb(sqdh,cphm,Ycbm,Ccsj,Ycrxm,Sxry,Jsrxm,Toaddr,Ccyy,Cclc,Yjhcsj,Ccbz,Czy,sscd,"
        "drq,rsqdh,yclx,hcsj,wldw) values(:sqdh,:cphm,:ycbm,:ccsj,:ycrxm,:sxry,:jsrxm,:toaddr,:ccyy,:cclc,"
        ":yjhcsj,:ccbz,:czy,:sscd,:drq,:rsqdh,:yclx,:hcsj,:wldw)"_s,
        p);
    VehicleState::settle(edit(u"Edit1"_s)->text());
    // "0" stands for no request, as in the request test.
    if (!request.isEmpty() && request != u"0"_s) {
        // Takes the request out of "已审批", the state that both the pick list and the save's test
        // ask for, so one request cannot serve a second dispatch.
        dbhouse->qup->ExecWith(u"update cl_ycsqb set dqzt= :dqzt where sqdh= :sqdh "_s,
                               {{u"dqzt"_s, u"已出车"_s}, {u"sqdh"_s, sqdh}});
    }
}

void TFormccdj::prepareNext() {
    for (const char* n : {"Edit20", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                          "Edit10", "Edit11", "Edit12"})
        edit(QLatin1String(n))->clear();
    // The loop has emptied both date fields, so the fresh date and time must be set after it.
    resetTimes();
    edit(u"Edit1"_s)->setFocus();
}

// Selects by the entry date drq, not by the departure time, so a dispatch just saved is in the
// range even when its departure lies further back.
void ReloadRecentDispatches() {
    db::Query* q = dbhouse->qcjcx;
    const QString sql = u"select * from cl_ccdjb where drq>= :rq0 and drq<= :rq1  order by iid "_s;
    // Both bounds are included, so the list spans 361 calendar days. They move with the date:
    // after midnight the range no longer equals that of the open list, and it is read anew.
    const QVariantMap range{{u"rq0"_s, Clock::today().addDays(-360)}, {u"rq1"_s, Clock::today()}};
    q->setChunkRows(db::Query::kListChunk);
    // The list already shows these days: only the saved row is new.
    if (q->isOpenWith(sql, range)) {
        q->readNewRows();
        return;
    }
    // Else its first rows are read from the range's first dispatch on (the
    // date index finds it), not by walking the years before it.
    db::Query first;
    first.OpenWith(u"select min(iid) as expr1001 from cl_ccdjb where drq>= :rq0 and drq<= :rq1 "_s, range);
    // An empty range has no minimum and sets no starting point. Otherwise one is subtracted
    // because reading starts after the given iid: with 500 as the first dispatch it starts after
    // 499, so 500 is still included. It has to be set before the list is opened.
    if (!first.Fields(0).IsNull())
        q->startAfterIid(first.Fields(0).AsLargeInt() - 1);
    first.Close();
    q->OpenWith(sql, range);
}
