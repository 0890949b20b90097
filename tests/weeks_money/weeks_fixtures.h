#pragma once
// Helpers for the scenarios that run an office's weeks through the real
// windows: the clock moves on, records are entered, changed and deleted in the
// windows an operator uses, and what the other windows show is compared after
// each step.
#include "core/dbware.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace Weeks {
using namespace Qt::StringLiterals;

inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

// Monday of the first week; day(n) is n days on, at a quarter past nine.
inline const QDate Start(2024, 3, 4);
inline void Day(int n) {
    Clock::pin(QDateTime(Start.addDays(n), QTime(9, 15)));
}
inline QString DateText(int n) {
    return Start.addDays(n).toString(u"yyyy-MM-dd"_s);
}

inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit, double odometer = 1000) {
    env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,zgbm,Dqzt,sclc) values(:p,:u,:u,'总公司','可用',:o)"_s,
             P({{u"p"_s, plate}, {u"u"_s, unit}, {u"o"_s, odometer}}));
}

// Gives a widget the keyboard focus as a click would (focus events included).
inline void FocusOn(QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

inline void Choose(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
}

inline QPushButton* Button(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

// "category:amount" of the ledger lines of one owner kind, in iid order.
inline QString LinesOf(TestEnv& env, const QString& owner) {
    return env
        .scalar(u"select group_concat(x, ',') from (select Fylb||':'||Je as x from cl_xhmxb where lyb= :o"
                " order by iid)"_s,
                P({{u"o"_s, owner}}))
        .toString();
}

// Sum of the cost lines (srbz "否") and of the income lines of the ledger.
inline double LedgerCosts(TestEnv& env, const QString& plate = {}) {
    return env
        .scalar(u"select coalesce(sum(Je),0) from cl_xhmxb where srbz='否' and cphm like :p"_s,
                P({{u"p"_s, plate + u"%"_s}}))
        .toDouble();
}
inline double LedgerIncome(TestEnv& env, const QString& plate = {}) {
    return env
        .scalar(u"select coalesce(sum(Je),0) from cl_xhmxb where srbz='是' and cphm like :p"_s,
                P({{u"p"_s, plate + u"%"_s}}))
        .toDouble();
}

// The rows of a query as "field:field:..." joined by ",", in its order.
inline QString Rows(db::Query* q, const QStringList& fields) {
    if (!q->Active())
        return u"<closed>"_s;
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList cells;
        for (const QString& f : fields)
            cells << q->FieldByName(f).AsString();
        out << cells.join(u":"_s);
    }
    q->First();
    return out.join(u","_s);
}

// The shared invariants hold at this step (not only at the end of the test).
#define WEEKS_INVARIANTS_HOLD()                                                                                        \
    do {                                                                                                               \
        const QStringList v = Invariants::run();                                                                       \
        QVERIFY2(v.isEmpty(), qPrintable(v.join(QStringLiteral("\n"))));                                               \
    } while (0)

inline void CloseAll() {
    CloseOtherForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Weeks
