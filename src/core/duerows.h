#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

class QWidget;

// The seven due tables and the one service that writes their rows. Every record
// window that makes, changes or removes a due row calls this service; the alert
// pass and the reminder centre read the tables.
//
// Every insert and update writes the handled flag "否" (a saved source record is
// due again), the due date and its order copy from one value, and the operator
// stamp from the login state. A due date that is not a valid date is stored as
// null: such a row is never due. Statements that belong together run in one
// transaction (nested in the caller's, if any).
enum class DueKind { Insurance, Maintenance, Fee, Licence, Inspection, SecondMaint, Other };

struct DueKindInfo {
    DueKind kind;
    const char *table;
    const char *dueColumn;   // the due date
    const char *tab;         // the reminder centre's tab ...
    const char *tabCaption;  // ... its caption ...
    const char *queryButton; // ... and its query button
};

namespace DueRows {

const std::array<DueKindInfo, 7> &kinds();
const DueKindInfo &info(DueKind kind);

// cl_bxdqb: insurance expiry, linked to the policy's iid (riid).
struct InsuranceDue {
    int riid = 0;
    QString cphm;
    QDateTime tbrq;
    QString tbdh; // policy number
    QString bxzl; // insurance kind
    double bxje = 0;
    QString bxgs;   // insurer
    QDateTime dqrq; // expiry date: the due date
    QString bz;
    QString sscd;
};
void insertInsurance(const InsuranceDue &d);
int updateInsurance(const InsuranceDue &d); // by riid; rows changed (0: no row, none made)
int deleteInsurance(int riid);

// cl_bydqb: next maintenance of a pick-up.
struct MaintenanceDue {
    int riid = 0; // the order header's iid (saved by vehicle)
    QString cphm;
    QDateTime byrq;  // pick-up date
    QString bylb;    // repair category
    double wbje = 0; // total cost
    double xlc = 0;  // mileage (also written to bylc)
    double xcbylc = 0;
    QString bz;
    QDateTime xcbyrq; // next maintenance date: the due date
    QString sscd;
};
// Saved by vehicle: updates the row of d.riid, or inserts one when it has none.
void saveMaintenanceByVehicle(const MaintenanceDue &d);
// Saved by order number: removes the order's rows, then inserts one (riid 0,
// carrying djh) when due is given.
void replaceMaintenanceByOrder(const QString &djh, const MaintenanceDue *due);
int deleteMaintenanceByOrder(const QString &djh);
// One order has one next-maintenance row, whichever save wrote it: removes the
// order's rows in both forms (by its iid, and by its number with riid 0).
int deleteMaintenanceOfOrder(int orderIid, const QString &djh);

// cl_gfdqb: next payment of a periodic fee ("周期付"), linked to the payment's iid.
struct FeeDue {
    int riid = 0;
    QString cphm;
    QDateTime jfrq; // payment date
    QString fymc;
    double fyje = 0;
    QString sfdw;
    QString jffs;
    double jfzq = 0; // cycle in 30-day months
    QString bz;
    QString sscd;
};
// The next payment: jfrq + 30 days per whole cycle.
QDateTime nextFeeDate(const QDateTime &jfrq, double cycle);
void insertFee(const FeeDue &d);
int updateFee(const FeeDue &d); // by riid
int deleteFee(int riid);

// cl_jzdqb: annual review of a driving licence. Rows carry no link (riid 0,
// empty unit); the driver is found by the licence number Jsybh.
struct LicenceDue {
    QString jsybh;  // licence number
    QString pyzjh;  // pinyin initials of the name
    QString jsyxm;  // name
    QDateTime nsrq; // review date: the due date
    QString sjhm;   // mobile number
};
void insertLicence(const LicenceDue &d);
// The driver was changed (maybe its licence number too): his latest row takes
// the new values and is open again. Rows changed (0 when he has none).
int updateLicence(const QString &oldJsybh, const LicenceDue &d);
// The driver was deleted: his open rows go, handled ones stay as history.
int deleteOpenLicence(const QString &jsybh);

// cl_njdqb: next annual inspection, linked to the inspection's iid.
struct InspectionDue {
    int riid = 0;
    QString cphm;
    QDateTime njrq;   // inspection date
    QDateTime xcnjrq; // expiry: the due date
    QString njh;
    double njje = 0;
    QString cgsmc;
    QString sscd;
    QString bz; // the inspection item
};
void insertInspection(const InspectionDue &d);
int updateInspection(const InspectionDue &d); // by riid
int deleteInspection(int riid);

// cl_ebb: a second-level maintenance record is its own due row (flag by default).
struct SecondMaintDue {
    QString djh;
    QString cphm;
    QString yyzh;
    QString fzrq;
    QString dates[9]; // ywrq1, ewrq1, dprq1, ywrq2 ... dprq3, as entered
    QDateTime dqrq;
    QString bzsm;
};
void insertSecondMaint(const SecondMaintDue &d);
int deleteSecondMaintByNo(const QString &djh);
int deleteSecondMaintById(int iid);

// x_qtdqb: other reminder items, linked by the item's document number.
struct OtherDue {
    QString xmmc;
    QString cphm;
    QString sscd;
    QDateTime blrq;
    QDateTime dqrq;
    QString djh;
};
// An item without a due date gets no row (returns false).
bool insertOther(const OtherDue &d);
int deleteOther(const QString &djh);

// The reminder centre's 处理 / 取消处理 of one row.
int setHandled(DueKind kind, int iid, bool handled);

} // namespace DueRows

// How a desktop alert reaches the reminder centre (built in its own area): the
// centre is opened by class name, then shown on the kind's tab with its list
// queried.
namespace ReminderCentre {
using ShowTab = std::function<void(QWidget *centre, DueKind kind)>;
// The centre may register its own way; without one, the tab (objectName) is made
// current in the page control "pg1" and its query button is clicked.
void setShowTab(ShowTab f);
// False when the centre is not built (nothing is opened then).
bool openOn(DueKind kind, QWidget *owner = nullptr);
// The open centre window, if any.
QWidget *window();
} // namespace ReminderCentre
