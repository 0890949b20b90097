/*
 * Seeds a test database with vehicles, fuel cards and refuelling rows, reads single values back,
 * and drives widgets and the new-refuelling dialog as a user would. The seeding functions are
 * plain inserts: adding a refuelling moves neither the card balance nor the vehicle's odometer, so
 * a test has to seed those to match its rows. A dialog helper must be called before the action
 * that opens the dialog.
 */
#pragma once
#include "core/dbware.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "vehicleuse/xzjyjl.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace RefuelFixture {

// Arrange in the statistics tests pins the clock to this day, so date ranges that depend on the
// current day stay the same from run to run.
inline const QDate Today(2024, 5, 20);

// Builds the named bind values for a statement; a name listed twice keeps its last value, because
// insert replaces.
inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

// A vehicle: plate, brand, model, unit, state and refuelling odometer.
inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit, double sclc = 0,
                       const QString& state = QStringLiteral("可用"), const QString& brand = QStringLiteral("丰田"),
                       const QString& model = QStringLiteral("凯美瑞")) {
    // The unit lands in both Sscd and dwmc, as :u is bound once and used twice.
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Clpp,Clxh,Clys,Cllx,Zzd,Zws,Clyh,Sscd,dwmc,Dqzt,sclc)"
                            " values(:p,:b,:m,'白','轿车',1.5,5,8.5,:u,:u,:s,:c)"),
             P({{QStringLiteral("p"), plate},
                {QStringLiteral("b"), brand},
                {QStringLiteral("m"), model},
                {QStringLiteral("u"), unit},
                {QStringLiteral("s"), state},
                {QStringLiteral("c"), sclc}}));
}

inline void AddCard(TestEnv& env, const QString& card, double balance, const QString& issuer) {
    Invariants::skip(QStringLiteral("card-balance")); // seeded without its owner or history
    env.exec(QStringLiteral("insert into cl_ykxxb(ykbh,Ykdw,Dqye) values(:k,:d,:b)"),
             P({{QStringLiteral("k"), card}, {QStringLiteral("d"), issuer}, {QStringLiteral("b"), balance}}));
}

inline double CardBalance(TestEnv& env, const QString& card) {
    return env.scalar(QStringLiteral("select dqye from cl_ykxxb where ykbh= :k"), P({{QStringLiteral("k"), card}}))
        .toDouble();
}

inline QVariant VehicleValue(TestEnv& env, const QString& column, const QString& plate) {
    // The column name is joined into the SQL because a bind value can stand for a value but not
    // for a column.
    return env.scalar(QStringLiteral("select ") + column + QStringLiteral(" from cl_cldab where cphm= :p"),
                      P({{QStringLiteral("p"), plate}}));
}

// A refuelling row as the editor stores it (date "yyyy-MM-dd").
struct Row {
    // Tests fill Row by position, so reordering members would shift values between columns without
    // a compile error among the doubles.
    QString plate, date, payment, card, unit;
    double je = 0, jyl = 0, bclc = 0, sclc = 0;
    QString station;
};
inline int AddRefuel(TestEnv& env, const Row& r) {
    env.exec(QStringLiteral("insert into cl_jyjlb(Cphm,Yqzmc,Jydrq,Fkfs,Ykbh,Je,Jyl,Bclc,Sclc,sscd)"
                            " values(:p,:y,:d,:f,:k,:je,:l,:b,:s,:u)"),
             P({{QStringLiteral("p"), r.plate},
                {QStringLiteral("y"), r.station},
                {QStringLiteral("d"), r.date + QStringLiteral(" 00:00:00")},
                {QStringLiteral("f"), r.payment},
                {QStringLiteral("k"), r.card},
                {QStringLiteral("je"), r.je},
                {QStringLiteral("l"), r.jyl},
                {QStringLiteral("b"), r.bclc},
                {QStringLiteral("s"), r.sclc},
                {QStringLiteral("u"), r.unit}}));
    // The new row's iid is taken as the highest in the table, so nothing may insert between the
    // two statements.
    const int iid = env.scalar(QStringLiteral("select max(iid) from cl_jyjlb")).toInt();
    // riid ties the cost line to its refuelling, with the same plate and amount.
    env.exec(QStringLiteral("insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,:p,'加油费',:je)"),
             P({{QStringLiteral("i"), iid}, {QStringLiteral("p"), r.plate}, {QStringLiteral("je"), r.je}}));
    return iid;
}

// Gives a widget the keyboard focus as a click would (focus events included).
inline void FocusOn(QWidget* w) {
    QWidget* win = w->window();
    // Qt sends focus events only within the active window, so activation comes before setFocus.
    QApplication::setActiveWindow(win);
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// Types a text into a field: focus in, text, and out again to the next field.
inline void Type(QLineEdit* e, const QString& text, QWidget* next) {
    FocusOn(e);
    e->setText(text);
    FocusOn(next);
}

// Runs the new-refuelling window that the next opener shows.
inline void OnRefuelWindow(std::function<void(TFormxzjyjl*)> fill) {
    // The lambda keeps its own copy of fill, since it runs after this function has returned.
    Modal::intercept(QStringLiteral("TFormxzjyjl"), [fill](QDialog* d) {
        auto* w = static_cast<TFormxzjyjl*>(d);
        QApplication::setActiveWindow(w);
        fill(w);
        w->spSkinButton1->click();
    });
}

} // namespace RefuelFixture
