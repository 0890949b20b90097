#pragma once
#include "core/dbware.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "vehicleuse/ycsqcx.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

// The day the request tests run on.
inline const QDate RequestDay(2024, 6, 10);

inline void PinRequestClock() {
    Clock::pin(QDateTime(RequestDay, QTime(14, 25, 36)));
}

// One stored request; the columns not given keep their defaults.
struct StoredRequest {
    int sqdh;
    QString user;
    QString state = QStringLiteral("申请单");
    QDate filed = RequestDay;
    QString closed = QStringLiteral("否");
    QString agreed = QString(); // ldtyf
    QString approver = QString();
    QString remark = QString(); // Ldbz
};

inline void StoreRequest(TestEnv& env, const StoredRequest& r) {
    env.exec(QStringLiteral("insert into cl_ycsqb(sqdh,Ycbm,Ycrxm,Ycsj,Gjys,Ycsy,scrs,Todf,Sqcx,Ycbz,czy,Ldbz,Drq,Dqzt,"
                            "sfgb,ldtyf,ldxm) values(:n,'办公室',:u,'2024-06-12 08:30:00','半天','开会',2,'市政府',"
                            "'轿车','带材料','op1',:ldbz,:drq,:st,:gb,:ty,:ld)"),
             {{QStringLiteral("n"), r.sqdh},
              {QStringLiteral("u"), r.user},
              {QStringLiteral("ldbz"), r.remark},
              {QStringLiteral("drq"), r.filed},
              {QStringLiteral("st"), r.state},
              {QStringLiteral("gb"), r.closed},
              {QStringLiteral("ty"), r.agreed.isEmpty() ? QVariant() : QVariant(r.agreed)},
              {QStringLiteral("ld"), r.approver}});
}

// The dispatch table as far as a cancelled dispatch touches it (the dispatch
// registration's schema, when present, already holds it).
inline void EnsureDispatchTable(TestEnv& env) {
    env.exec(QStringLiteral("create table if not exists cl_ccdjb (iid integer primary key autoincrement, "
                            "sqdh integer, cphm text collate nocase, rsqdh text collate nocase)"));
}

inline void StoreVehicle(TestEnv& env, const QString& plate, const QString& state) {
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Dqzt,sscd,dwmc) values(:p,:s,'一中','一中')"),
             {{QStringLiteral("p"), plate}, {QStringLiteral("s"), state}});
}

inline QString Column(TestEnv& env, int sqdh, const QString& expr) {
    return env
        .scalar(QStringLiteral("select ") + expr + QStringLiteral(" from cl_ycsqb where sqdh=:n"),
                {{QStringLiteral("n"), sqdh}})
        .toString();
}

inline QLineEdit* Field(const QWidget* w, const char* name) {
    return child<QLineEdit>(w, name);
}

// The request list as its menu item opens it.
inline TFormycsqcx* OpenRequestList() {
    WindowRegistry::open(QStringLiteral("TFormycsqcx"));
    if (Formycsqcx) {
        Formycsqcx->show();
        QApplication::setActiveWindow(Formycsqcx);
    }
    return Formycsqcx;
}

// The list's current row moved to the request with this number, as a click does.
inline void ClickRequest(TFormycsqcx* w, int sqdh) {
    db::Query* q = dbhouse->qsqcx;
    for (int r = 0; r < q->RecordCount(); ++r)
        if (q->cellValue(r, q->fieldIndex(QStringLiteral("sqdh"))).toInt() == sqdh) {
            w->DBGrid1->clickRow(r);
            return;
        }
    QFAIL("request not listed");
}

// The request numbers the list shows, in order.
inline QList<int> Listed() {
    QList<int> out;
    db::Query* q = dbhouse->qsqcx;
    for (int r = 0; q->Active() && r < q->RecordCount(); ++r)
        out << q->cellValue(r, q->fieldIndex(QStringLiteral("sqdh"))).toInt();
    return out;
}

inline void ShowActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

inline void FocusOn(QWidget* w) {
    ShowActive(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}
