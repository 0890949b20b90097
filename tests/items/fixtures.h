/*
 * Small inline helpers for window tests: they build bind parameters, seed a vehicle, fix the
 * current time, and flatten query columns or stored values into text that a single comparison can
 * check.
 */
#pragma once
#include "support/registry.h"
#include "support/testenv.h"

#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"

#include <QTest>

inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    // A name given twice keeps its last value, since insert overwrites.
    QVariantMap m;
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit, const QString& institution) {
    // The unit goes to Sscd and the institution to dwmc; both are strings, so swapped arguments
    // still compile.
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt) values(:p,:u,:d,'可用')"),
             P({{QStringLiteral("p"), plate}, {QStringLiteral("u"), unit}, {QStringLiteral("d"), institution}}));
}

// One column of every row of a list query, joined by ",".
inline QString Column(db::Query* q, const QString& field) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(field).AsString();
    // The walk moves the query's own cursor, so any earlier position is lost.
    q->First();
    return out.join(QStringLiteral(","));
}

inline void PinToday(int y, int m, int d) {
    Clock::pin(QDateTime(QDate(y, m, d), QTime(9, 30)));
}

// A stored value as text; date-times in their stored form.
inline QString Text(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}
