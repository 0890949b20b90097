#pragma once
// What the repair tests share: vehicles and orders seeded, fields typed and
// buttons pressed by name, the board's pick-up, another workstation's write.
#include "support/testenv.h"

#include "core/windowregistry.h"
#include "platform/db/connection.h"
#include "platform/db/secrets.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/ftgl.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

namespace Repairs {

using namespace Qt::StringLiterals;

inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit, const QString& state) {
    env.exec(u"insert into cl_cldab(Cphm,Clpp,Sscd,dwmc,Dqzt) values(:p,'丰田',:u,:u,:s)"_s,
             {{u"p"_s, plate}, {u"u"_s, unit}, {u"s"_s, state}});
}

// An order as the send-in leaves it: in the workshop, no pick-up, no cost.
inline int AddOrder(TestEnv& env, const QString& djh, const QString& plate, const QString& jsr = u"李四"_s) {
    env.exec(u"insert into cl_wbjlb(djh,Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Sxyy,bz,sscd)"
             " values(:d,:p,'否','城东修理厂','2024-05-18 00:00:00',:j,'异响','送修备注','第一车队')"_s,
             {{u"d"_s, djh}, {u"p"_s, plate}, {u"j"_s, jsr}});
    return env.scalar(u"select iid from cl_wbjlb where djh= :d"_s, {{u"d"_s, djh}}).toInt();
}

inline QString Text(QWidget* w, const char* name) {
    return child<QLineEdit>(w, name)->text();
}
inline void Set(QWidget* w, const char* name, const QString& t) {
    child<QLineEdit>(w, name)->setText(t);
}
inline void Click(QWidget* w, const char* name) {
    child<QPushButton>(w, name)->click();
}

inline TFormftgl* Board(const QString& plate) {
    WindowRegistry::open(u"TFormftgl"_s);
    Formftgl->ImageEnMView1->setCurrentRow(int(Formftgl->plates().indexOf(plate)));
    return Formftgl;
}

// A line typed into the pick-up window's line fields and added.
inline void AddLine(QWidget* d, const QString& item, const QString& part, const QString& price, const QString& qty,
                    const QString& labour, const char* button = "spSkinButton9") {
    Set(d, "Edit9", item);
    Set(d, "Edit11", part);
    Set(d, "Edit14", price);
    Set(d, "Edit15", qty);
    if (!labour.isNull())
        Set(d, "Edit17", labour);
    Click(d, button);
}

// Statements another workstation runs on the same file, in one transaction.
inline void OtherDesk(TestEnv& env, const QStringList& statements, const QVariantMap& params = {}) {
    db::Connection other;
    other.open(env.dbFile(), Secrets::databasePassword());
    other.exec(u"begin immediate"_s);
    for (const QString& sql : statements) {
        QVariantMap used;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (sql.contains(u':' + it.key(), Qt::CaseInsensitive))
                used.insert(it.key(), it.value());
        db::Query(&other).ExecWith(sql, used);
    }
    other.exec(u"commit"_s);
    other.close();
}

} // namespace Repairs
