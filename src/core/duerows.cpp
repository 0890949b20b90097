/*
 * Keeps the due-date rows of seven tables and brings the reminder window up on one kind of them.
 * The save functions turn a record into a map of named parameters, and where a kind has both
 * insert and update, both draw on the same map. Statements run through run() and countOf() on
 * short-lived queries, and the two functions that combine several statements wrap them in a
 * transaction. ReminderCentre opens the window through WindowRegistry, finds it again among the
 * visible windows and selects the tab, using the same kind table that setHandled uses for its
 * table name.
 */
#include "duerows.h"

#include "dbware.h"
#include "forms.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/widgets.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVariantMap>
#include <cmath>
#include <stdexcept>

namespace {

// One row per kind, and info() throws for a kind that has none. The table name goes into SQL text
// in setHandled, while the TabSheet and BitBtn names must match object names in the reminder
// window, or defaultShowTab skips that part without a message.
const std::array<DueKindInfo, 7> kKinds = {{
    {DueKind::Insurance, "cl_bxdqb", "Dqrq", "TabSheet1", "保险到期", "BitBtn1"},
    {DueKind::Maintenance, "cl_bydqb", "xcbyrq", "TabSheet2", "保养到期", "BitBtn5"},
    {DueKind::Fee, "cl_gfdqb", "Xcjfrq", "TabSheet3", "规费到期", "BitBtn9"},
    {DueKind::Licence, "cl_jzdqb", "Nsrq", "TabSheet4", "驾照到期", "BitBtn13"},
    {DueKind::Inspection, "cl_njdqb", "Xcnjrq", "TabSheet5", "年检到期", "BitBtn17"},
    {DueKind::SecondMaint, "cl_ebb", "dqrq", "TabSheet7", "二保提醒", "BitBtn28"},
    {DueKind::Other, "x_qtdqb", "dqrq", "TabSheet8", "其它项目到期", "BitBtn33"},
}};

// The flag value of a row not yet handled; setHandled writes 是 for a handled one. The updates of
// insurance, maintenance, fee, licence and inspection rows write this value too, so editing a
// handled row opens it again.
const QString kOpen = QStringLiteral("否");

// A date that is not valid is bound as null (never due), never as empty text.
QVariant dateValue(const QDateTime &d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// The service's statements run on a query of their own, so a caller's open
// result on a shared query is never closed under it.
int run(const QString &sql, const QVariantMap &params) {
    db::Query q;
    return q.ExecWith(sql, params);
}

// Reads the first column of the first row, and gives 0 when the result is empty.
int countOf(const QString &sql, const QVariantMap &params) {
    db::Query q;
    q.OpenWith(sql, params);
    return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

// Shared by the update and both inserts of cl_bydqb. The next date goes into xcbyrq and cxxcbyrq
// alike, so each save brings the two columns back into step. The order number djh is not in the
// map; replaceMaintenanceByOrder adds it.
QVariantMap maintenanceParams(const DueRows::MaintenanceDue &d) {
    return {{QStringLiteral("riid"), d.riid},
            {QStringLiteral("cphm"), d.cphm},
            {QStringLiteral("byrq"), dateValue(d.byrq)},
            {QStringLiteral("bylb"), d.bylb},
            {QStringLiteral("wbje"), d.wbje},
            {QStringLiteral("xlc"), d.xlc},
            {QStringLiteral("bylc"), d.xlc},
            {QStringLiteral("xcbylc"), d.xcbylc},
            {QStringLiteral("bz"), d.bz},
            {QStringLiteral("sfcl"), kOpen},
            {QStringLiteral("xcbyrq"), dateValue(d.xcbyrq)},
            {QStringLiteral("cxxcbyrq"), dateValue(d.xcbyrq)},
            {QStringLiteral("jsr"), QString(QLatin1String(""))},
            {QStringLiteral("sscd"), d.sscd}};
}

} // namespace

namespace DueRows {

const std::array<DueKindInfo, 7> &kinds() {
    return kKinds;
}

// The reference points into the constant table, so callers may keep it.
const DueKindInfo &info(DueKind kind) {
    for (const DueKindInfo &k : kKinds)
        if (k.kind == kind)
            return k;
    throw std::logic_error("unknown due kind");
}

// ---- cl_bxdqb ----

static QVariantMap insuranceParams(const InsuranceDue &d) {
    // Serves insert and update: riid is a stored value in the first and the search key in the
    // second. The due date fills both dqrq and cxdqrq. The operator is taken from the login state
    // at the time of the call, so an update replaces the operator stored before.
    return {{QStringLiteral("cphm"), d.cphm},
            {QStringLiteral("tbrq"), dateValue(d.tbrq)},
            {QStringLiteral("tbdh"), d.tbdh},
            {QStringLiteral("bxzl"), d.bxzl},
            {QStringLiteral("bxje"), d.bxje},
            {QStringLiteral("bxgs"), d.bxgs},
            {QStringLiteral("sfcl"), kOpen},
            {QStringLiteral("dqrq"), dateValue(d.dqrq)},
            {QStringLiteral("jsr"), CurrentOperatorCode},
            {QStringLiteral("bz"), d.bz},
            {QStringLiteral("sscd"), d.sscd},
            {QStringLiteral("cxdqrq"), dateValue(d.dqrq)},
            {QStringLiteral("riid"), d.riid}};
}

void insertInsurance(const InsuranceDue &d) {
    run(QStringLiteral("insert into cl_bxdqb(cphm,Tbrq,Tbdh,Bxzl,bxje,Bxgs,Sfcl,Dqrq,Jsr,bz,sscd,cxdqrq,riid)") +
            QStringLiteral(" values(:cphm,:Tbrq,:Tbdh,:Bxzl,:bxje,:Bxgs,:Sfcl,:Dqrq,:Jsr,:bz,:sscd,:cxdqrq,:riid)"),
        insuranceParams(d));
}

// Matches on riid, so all rows that carry this riid take the new values. It does not insert when
// none matches.
int updateInsurance(const InsuranceDue &d) {
    return run(QStringLiteral("update cl_bxdqb set cphm= :cphm,Tbrq= :tbrq,Tbdh= :tbdh,Bxzl= :bxzl,bxje= :bxje,Bxgs= "
                              ":bxgs,Sfcl= :sfcl,Dqrq= :dqrq,Jsr= :jsr,bz= :bz,sscd= :sscd,cxdqrq= :cxdqrq where riid= "
                              ":riid "),
               insuranceParams(d));
}

int deleteInsurance(int riid) {
    return run(QStringLiteral("delete from cl_bxdqb where riid= :riid "), {{QStringLiteral("riid"), riid}});
}

// ---- cl_bydqb ----

void saveMaintenanceByVehicle(const MaintenanceDue &d) {
    // The count and the write that depends on it belong to one transaction, so the choice between
    // update and insert and its outcome are committed together. An exception from either leaves
    // before the commit.
    db::Transaction tx;
    // The row is looked up by riid alone. The vehicle cphm is just one of the columns written, so
    // a changed vehicle updates the existing row instead of adding a second one.
    const int n = countOf(QStringLiteral("select count(*) as expr1001 from cl_bydqb where riid= :riid "),
                          {{QStringLiteral("riid"), d.riid}});
    if (n > 0) {
        run(QStringLiteral("update cl_bydqb set cphm= :cphm,byrq= :byrq,bylb= :bylb,wbje= :wbje,xlc= :xlc,bylc= "
                           ":bylc,Xcbylc= :xcbylc,Bz=:bz,Sfcl= :sfcl,xcbyrq= :xcbyrq,cxxcbyrq= :cxxcbyrq,Jsr= "
                           ":jsr,sscd= :sscd ") +
                QStringLiteral(" where riid= :riid "),
            maintenanceParams(d));
    } else {
        run(QStringLiteral("insert into cl_bydqb(riid,cphm,byrq,bylb,wbje,xlc,bylc,Xcbylc,Bz,Sfcl,xcbyrq,cxxcbyrq,Jsr,"
                           "sscd)") +
                QStringLiteral(" values(:riid,:cphm,:byrq,:bylb,:wbje,:xlc,:bylc,:Xcbylc,:Bz,:Sfcl,:xcbyrq,:cxxcbyrq,"
                               ":Jsr,:sscd)"),
            maintenanceParams(d));
    }
    tx.commit();
}

// Rows written here are tied to their order by djh, not by riid. A null due only removes the old
// rows, for an order that no longer has a next maintenance.
void replaceMaintenanceByOrder(const QString &djh, const MaintenanceDue *due) {
    // One unit of work: the old row never goes without its replacement.
    db::Transaction tx;
    deleteMaintenanceByOrder(djh);
    if (due) {
        QVariantMap p = maintenanceParams(*due);
        // insert() on the map replaces the riid taken from the record. The 0 marks the row as
        // keyed by djh, and deleteMaintenanceOfOrder relies on it to recognise such rows.
        p.insert(QStringLiteral("riid"), 0);
        p.insert(QStringLiteral("djh"), djh);
        run(QStringLiteral("insert into cl_bydqb(riid,cphm,byrq,bylb,wbje,xlc,bylc,Xcbylc,Bz,Sfcl,xcbyrq,cxxcbyrq,Jsr,"
                           "sscd,djh)") +
                QStringLiteral(" values(:riid,:cphm,:byrq,:bylb,:wbje,:xlc,:bylc,:Xcbylc,:Bz,:Sfcl,:xcbyrq,:cxxcbyrq,"
                               ":Jsr,:sscd,:djh)"),
            p);
    }
    tx.commit();
}

int deleteMaintenanceByOrder(const QString &djh) {
    return run(QStringLiteral("delete from cl_bydqb where djh= :djh "), {{QStringLiteral("djh"), djh}});
}

// Covers both ways a row can belong to an order: by riid, as saveMaintenanceByVehicle writes it,
// or by djh with riid 0, as replaceMaintenanceByOrder does. For order 12 with number A1 it deletes
// rows with riid 12 and rows with riid 0 and djh A1, but leaves a row with riid 7 and djh A1. The
// test :riid<>0 matters because an order id of 0 would otherwise match every row keyed by djh.
int deleteMaintenanceOfOrder(int orderIid, const QString &djh) {
    return run(QStringLiteral("delete from cl_bydqb where (riid= :riid and :riid<>0) or (riid=0 and :djh<>'' and "
                              "djh= :djh) "),
               {{QStringLiteral("riid"), orderIid}, {QStringLiteral("djh"), djh}});
}

// ---- cl_gfdqb ----

QDateTime nextFeeDate(const QDateTime &jfrq, double cycle) {
    // Without a payment date there is no next date; the invalid result is later bound as null.
    if (!jfrq.isValid())
        return {};
    // A cycle unit counts as 30 days, not a calendar month, and a fraction is cut off. A cycle of
    // 2.9 becomes 2, so 1 March moves 60 days to 30 April; a cycle of 0.5 leaves the date
    // unchanged.
    return jfrq.addDays(30 * qint64(std::trunc(cycle)));
}

static QVariantMap feeParams(const FeeDue &d) {
    // The next date is computed here from payment date and cycle, so insert and update cannot
    // disagree on it and a caller cannot set it directly. Both date columns get this one value.
    const QVariant next = dateValue(nextFeeDate(d.jfrq, d.jfzq));
    return {{QStringLiteral("riid"), d.riid},
            {QStringLiteral("cphm"), d.cphm},
            {QStringLiteral("jfrq"), dateValue(d.jfrq)},
            {QStringLiteral("fymc"), d.fymc},
            {QStringLiteral("fyje"), d.fyje},
            {QStringLiteral("sfdw"), d.sfdw},
            {QStringLiteral("jffs"), d.jffs},
            {QStringLiteral("jfzq"), d.jfzq},
            {QStringLiteral("bz"), d.bz},
            {QStringLiteral("sfcl"), kOpen},
            {QStringLiteral("jsr"), CurrentOperatorCode},
            {QStringLiteral("xcjfrq"), next},
            {QStringLiteral("cxxcjfrq"), next},
            {QStringLiteral("sscd"), d.sscd}};
}

void insertFee(const FeeDue &d) {
    run(QStringLiteral(
            "insert into cl_gfdqb(riid,cphm,jfrq,Fymc,Fyje,Sfdw,Jffs,Jfzq,Bz,Sfcl,Jsr,Xcjfrq,cxXcjfrq,sscd)") +
            QStringLiteral(
                " values(:riid,:cphm,:jfrq,:Fymc,:Fyje,:Sfdw,:Jffs,:Jfzq,:Bz,:Sfcl,:Jsr,:Xcjfrq,:cxXcjfrq,:sscd)"),
        feeParams(d));
}

int updateFee(const FeeDue &d) {
    return run(
        QStringLiteral("update cl_gfdqb set  cphm= :cphm,jfrq= :jfrq,Fymc= :fymc,Fyje= :fyje,Sfdw= :sfdw,Jffs= "
                       ":jffs,Jfzq= :jfzq,Bz= :bz,Sfcl= :sfcl,Jsr= :jsr,Xcjfrq= :xcjfrq,cxXcjfrq= :cxxcjfrq,sscd= "
                       ":sscd where riid= :riid "),
        feeParams(d));
}

int deleteFee(int riid) {
    return run(QStringLiteral("delete from cl_gfdqb where riid= :riid "), {{QStringLiteral("riid"), riid}});
}

// ---- cl_jzdqb ----

static QVariantMap licenceParams(const LicenceDue &d) {
    // Licence rows are found by driver number, not by riid, which is stored as 0. The date nsrq
    // fills both of its columns.
    return {{QStringLiteral("riid"), 0},
            {QStringLiteral("jsybh"), d.jsybh},
            {QStringLiteral("pyzjh"), d.pyzjh},
            {QStringLiteral("jsyxm"), d.jsyxm},
            {QStringLiteral("nsrq"), dateValue(d.nsrq)},
            {QStringLiteral("cxnsrq"), dateValue(d.nsrq)},
            {QStringLiteral("sjhm"), d.sjhm},
            {QStringLiteral("sfcl"), kOpen},
            {QStringLiteral("sscd"), QString(QLatin1String(""))}};
}

void insertLicence(const LicenceDue &d) {
    run(QStringLiteral(" insert into cl_jzdqb(riid,Jsybh,Pyzjh,Jsyxm,Nsrq,cxNsrq,Sjhm,Sfcl,sscd)") +
            QStringLiteral(" values(:riid,:Jsybh,:Pyzjh,:Jsyxm,:Nsrq,:cxNsrq,:Sjhm,:Sfcl,:sscd)"),
        licenceParams(d));
}

// The row is searched by the old driver number, so the number itself can change in the same
// update. If the old number has rows 4 and 9, only 9 is changed. If it has none, max(iid) is null,
// the condition matches nothing and no row is written.
int updateLicence(const QString &oldJsybh, const LicenceDue &d) {
    QVariantMap p = licenceParams(d);
    // The update statement names neither riid nor sscd, so both leave the map and the row keeps
    // its stored values for them.
    p.remove(QStringLiteral("riid"));
    p.remove(QStringLiteral("sscd"));
    p.insert(QStringLiteral("oldjsybh"), oldJsybh);
    // Only the latest row: older handled rows of a deleted and re-added driver stay history.
    return run(QStringLiteral("update cl_jzdqb set Jsybh= :jsybh,Pyzjh= :pyzjh,Jsyxm= :jsyxm,Nsrq= :nsrq,cxNsrq= "
                              ":cxnsrq,Sjhm= :sjhm,Sfcl= :sfcl where iid= (select max(iid) from cl_jzdqb where Jsybh= "
                              ":oldjsybh) "),
               p);
}

// Handled rows stay behind, which is how one driver number can come to have several rows and why
// updateLicence picks the highest iid.
int deleteOpenLicence(const QString &jsybh) {
    return run(QStringLiteral("delete from cl_jzdqb where Jsybh= :jsybh and Sfcl= :sfcl "),
               {{QStringLiteral("jsybh"), jsybh}, {QStringLiteral("sfcl"), kOpen}});
}

// ---- cl_njdqb ----

static QVariantMap inspectionParams(const InspectionDue &d) {
    // Unlike the fee's, the next inspection date comes from the caller and is not computed. It
    // fills xcnjrq and cxxcnjrq alike, and the operator is the one logged in at the time of the
    // save.
    return {{QStringLiteral("riid"), d.riid},
            {QStringLiteral("cphm"), d.cphm},
            {QStringLiteral("njrq"), dateValue(d.njrq)},
            {QStringLiteral("xcnjrq"), dateValue(d.xcnjrq)},
            {QStringLiteral("cxxcnjrq"), dateValue(d.xcnjrq)},
            {QStringLiteral("njh"), d.njh},
            {QStringLiteral("njje"), d.njje},
            {QStringLiteral("cgsmc"), d.cgsmc},
            {QStringLiteral("jsr"), CurrentOperatorCode},
            {QStringLiteral("sfcl"), kOpen},
            {QStringLiteral("sscd"), d.sscd},
            {QStringLiteral("bz"), d.bz}};
}

void insertInspection(const InspectionDue &d) {
    run(QStringLiteral("insert into cl_njdqb(riid,cphm,Njrq,Xcnjrq,cxXcnjrq,Njh,njje,Cgsmc,Jsr,Sfcl,sscd,bz)") +
            QStringLiteral(" values(:riid,:cphm,:Njrq,:Xcnjrq,:cxXcnjrq,:Njh,:njje,:Cgsmc,:Jsr,:Sfcl,:sscd,:bz)"),
        inspectionParams(d));
}

// The search key is riid, which the update itself never changes; every other column of the insert
// is overwritten.
int updateInspection(const InspectionDue &d) {
    return run(QStringLiteral("update cl_njdqb set cphm= :cphm,Njrq= :njrq,Xcnjrq= :xcnjrq,cxXcnjrq= :cxXcnjrq,Njh= "
                              ":njh,njje= :njje,Cgsmc= :cgsmc,Jsr= :jsr,Sfcl= :sfcl,sscd= :sscd, bz= :bz where riid= "
                              ":riid "),
               inspectionParams(d));
}

int deleteInspection(int riid) {
    return run(QStringLiteral("delete from cl_njdqb where riid= :riid "), {{QStringLiteral("riid"), riid}});
}

// ---- cl_ebb ----

void insertSecondMaint(const SecondMaintDue &d) {
    // The order of these names fixes the meaning of d.dates: three columns for each round, so
    // dates[0] goes to ywrq1 and dates[5] to dprq2. Reordering the list would store dates in the
    // wrong columns.
    static const char *const kDates[9] = {"ywrq1", "ewrq1", "dprq1", "ywrq2", "ewrq2",
                                          "dprq2", "ywrq3", "ewrq3", "dprq3"};
    // Only dqrq passes through dateValue; fzrq and the nine dates are bound just as the record
    // holds them.
    QVariantMap p = {{QStringLiteral("cphm"), d.cphm},
                     {QStringLiteral("yyzh"), d.yyzh},
                     {QStringLiteral("fzrq"), d.fzrq},
                     {QStringLiteral("dqrq"), dateValue(d.dqrq)},
                     {QStringLiteral("czy"), CurrentOperatorCode},
                     {QStringLiteral("bzsm"), d.bzsm},
                     {QStringLiteral("djh"), d.djh}};
    for (int i = 0; i < 9; ++i)
        p.insert(QLatin1String(kDates[i]), d.dates[i]);
    // The handled flag is left to its column default.
    run(QStringLiteral(
            "insert into cl_ebb(cphm,yyzh,fzrq,ywrq1,ewrq1,dprq1,ywrq2,ewrq2,dprq2,ywrq3,ewrq3,dprq3,dqrq,czy,"
            "bzsm,djh)") +
            QStringLiteral(
                " values(:cphm,:yyzh,:fzrq,:ywrq1,:ewrq1,:dprq1,:ywrq2,:ewrq2,:dprq2,:ywrq3,:ewrq3,:dprq3,:dqrq,"
                ":czy,:bzsm,:djh)"),
        p);
}

// Removes all rows with this number, whereas deleteSecondMaintById goes by the row's iid.
int deleteSecondMaintByNo(const QString &djh) {
    return run(QStringLiteral("delete from cl_ebb where djh= :djh "), {{QStringLiteral("djh"), djh}});
}

int deleteSecondMaintById(int iid) {
    return run(QStringLiteral("delete from cl_ebb where iid= :iid "), {{QStringLiteral("iid"), iid}});
}

// ---- x_qtdqb ----

bool insertOther(const OtherDue &d) {
    // A row without a due date is refused here, and false tells the caller that nothing was
    // written. The other inserts store such a row with a null date.
    if (!d.dqrq.isValid())
        return false;
    // This table takes no riid, so djh is the link back to the source record, and deleteOther
    // finds the row by it.
    run(QStringLiteral("insert into x_qtdqb(xmmc,cphm,sscd,blrq,dqrq,djh,Sfcl)") +
            QStringLiteral(" values(:xmmc,:cphm,:sscd,:blrq,:dqrq,:djh,:Sfcl)"),
        {{QStringLiteral("xmmc"), d.xmmc},
         {QStringLiteral("cphm"), d.cphm},
         {QStringLiteral("sscd"), d.sscd},
         {QStringLiteral("blrq"), dateValue(d.blrq)},
         {QStringLiteral("dqrq"), dateValue(d.dqrq)},
         {QStringLiteral("djh"), d.djh},
         {QStringLiteral("sfcl"), kOpen}});
    return true;
}

int deleteOther(const QString &djh) {
    return run(QStringLiteral("delete from x_qtdqb where djh= :djh "), {{QStringLiteral("djh"), djh}});
}

// ---- handled flag ----

int setHandled(DueKind kind, int iid, bool handled) {
    // A table name cannot be a bound parameter, so it is joined into the text. It comes only from
    // the constant kind table, and an unknown kind throws before any statement runs.
    const QString table = QLatin1String(info(kind).table);
    // The key is iid, not the riid that several of the update and delete functions above use. Only
    // the flag changes; the dates of the row stay.
    return run(QStringLiteral("update ") + table + QStringLiteral(" set sfcl= :sfcl where iid= :iid "),
               {{QStringLiteral("sfcl"), handled ? QStringLiteral("是") : kOpen}, {QStringLiteral("iid"), iid}});
}

} // namespace DueRows

// ---- reminder centre hook ----

namespace ReminderCentre {
namespace {
// Empty until setShowTab is called; openOn then falls back to defaultShowTab.
ShowTab &registered() {
    static ShowTab f;
    return f;
}

// Selects the kind's page and then presses its query button, so the rows are loaded once. Each
// widget is looked up by name and may be absent: without the page the button is still clicked, and
// without the button only the page changes.
void defaultShowTab(QWidget *centre, DueKind kind) {
    const DueKindInfo &k = DueRows::info(kind);
    if (auto *pg = child<QTabWidget>(centre, "pg1")) {
        if (auto *page = child<QWidget>(centre, k.tab)) {
            // Selecting the page must not run the tab-change handler's query too.
            const bool was = pg->blockSignals(true);
            // The earlier blocking state is put back afterwards, not simply switched off, so a
            // caller that had already blocked the signals keeps them blocked.
            pg->setCurrentWidget(page);
            pg->blockSignals(was);
        }
    }
    if (auto *b = child<QAbstractButton>(centre, k.queryButton))
        b->click();
}
} // namespace

// Passing an empty function brings the default behaviour back.
void setShowTab(ShowTab f) {
    registered() = std::move(f);
}

QWidget *window() {
    // By its class, or by its instance name (Formdqts) for a window of another class.
    auto isCentre = [](QWidget *w) {
        // className() gives the exact class, so a subclass under another name is recognised only
        // by its object name.
        return qstrcmp(w->metaObject()->className(), "TFormdqts") == 0 || w->objectName() == QLatin1String("Formdqts");
    };
    QWidget *found = nullptr;
    if (QMdiArea *area = MdiHost::area()) {
        // The loop does not stop at the first match, so with several visible centres the last in
        // the list wins. The subwindow's own hidden state is tested, because the widget inside it
        // is not what gets closed or hidden in the work area.
        for (QMdiSubWindow *sub : area->subWindowList())
            if (!sub->isHidden() && sub->widget() && isCentre(sub->widget()))
                found = sub->widget();
    }
    if (found)
        return found;
    // Reached only when the work area has no visible centre, so one inside the MDI area takes
    // precedence over a free-standing one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->isHidden() && isCentre(w))
            found = w;
    return found;
}

// The registry call only reports success, so the window is looked up again afterwards. False means
// that it was not opened or that no visible centre was found, and in both cases no tab is
// selected. A registered function replaces the default entirely, so it must both choose the tab
// and load its rows.
bool openOn(DueKind kind, QWidget *owner) {
    if (!WindowRegistry::open(QStringLiteral("TFormdqts"), owner))
        return false;
    QWidget *centre = window();
    if (!centre)
        return false;
    if (registered())
        registered()(centre, kind);
    else
        defaultShowTab(centre, kind);
    return true;
}

} // namespace ReminderCentre
