/*
 * Gives tests parameter maps, seeded vehicles, a one-line view of a query and a way to act inside
 * a dialog. OnDialog has to be called before the click that opens the dialog.
 */
#pragma once
#include "core/dbware.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace IncidentFixture {

inline const QDate Today(2024, 5, 20);

inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit) {
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt) values(:p,:u,:u,'可用')"),
             P({{QStringLiteral("p"), plate}, {QStringLiteral("u"), unit}}));
}

// An inactive query gives "<closed>" and an open one without rows an empty string, so a test can
// tell them apart. The cursor ends on the first row, wherever it stood before.
inline QString Rows(db::Query* q, const QString& column) {
    QStringList out;
    if (!q->Active())
        return QStringLiteral("<closed>");
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(column).AsString();
    q->First();
    return out.join(QLatin1Char(','));
}

// Runs the next dialog of this class with `fill`, which types and clicks in it.
template <class T> void OnDialog(const char* cls, std::function<void(T*)> fill) {
    // The cast below is unchecked, so cls must name the class T.
    Modal::intercept(QLatin1String(cls), [fill](QDialog* d) {
        QApplication::setActiveWindow(d);
        fill(static_cast<T*>(d));
    });
}

} // namespace IncidentFixture
