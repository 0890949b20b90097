/*
 * Shared helpers for the inspection and insurance tests: they pin the clock, seed vehicles and
 * turn query results into text that is easy to compare. P builds the named values that the SQL
 * calls bind. The definitions are inline because several test sources include this header.
 */
#pragma once
#include "core/dbware.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace InspectionFixture {

inline const QDate Today(2024, 5, 20);

inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    // A key given twice keeps its last value.
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

inline void PinToday() {
    Clock::pin(QDateTime(Today, QTime(9, 30)));
}

// A vehicle with its using unit (sscd), institution (dwmc) and owning unit (zgbm).
inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit, const QString& owner) {
    // The one unit value fills both Sscd and dwmc.
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Sscd,dwmc,zgbm,Dqzt) values(:p,:u,:u,:o,'可用')"),
             P({{QStringLiteral("p"), plate}, {QStringLiteral("u"), unit}, {QStringLiteral("o"), owner}}));
}

// The rows of a list query as "plate/iid", in grid order.
inline QString Rows(db::Query* q) {
    QStringList out;
    // Keeps a closed query apart from an open one without rows, which gives an empty string.
    if (!q->Active())
        return QStringLiteral("<closed>");
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(QStringLiteral("Cphm")).AsString() + QStringLiteral("/") +
                   q->FieldByName(QStringLiteral("iid")).AsString();
    // The loop ends past the last row, so the cursor is put back on the first.
    q->First();
    return out.join(QStringLiteral(","));
}

inline QPushButton* Button(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

inline QVariant Value(TestEnv& env, const QString& sql, int iid) {
    return env.scalar(sql, P({{QStringLiteral("i"), iid}}));
}

} // namespace InspectionFixture
