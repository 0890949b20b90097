/*
 * Seeds vehicles, requests, dispatches and ledger lines with plain SQL, reads single values back,
 * and drives edit fields by object name. The helpers keep no state: the database helpers work on
 * the TestEnv the caller passes in, the widget helpers on the given window. Each seeding helper
 * inserts into one table only, so a test that needs a dispatched vehicle or request sets those
 * states itself. A test usually seeds rows, fills a window, clicks, then reads the tables.
 */
#pragma once
#include "core/dbware.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace DispatchFixture {

// Keys are the placeholder names without their colon. A key given twice keeps the later value.
inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

// A vehicle in the file: plate, unit (sscd and dwmc), state, last return and
// last refuelling odometers.
inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit,
                       const QString& state = QStringLiteral("可用"), double sclcr = 0, double sclc = 0) {
    // The single entry u feeds both Sscd and dwmc, so the two columns start out equal.
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt,sclcr,sclc) values(:p,:u,:u,:s,:r,:c)"),
             P({{QStringLiteral("p"), plate},
                {QStringLiteral("u"), unit},
                {QStringLiteral("s"), state},
                {QStringLiteral("r"), sclcr},
                {QStringLiteral("c"), sclc}}));
}

inline QString VehicleState(TestEnv& env, const QString& plate) {
    return env.scalar(QStringLiteral("select dqzt from cl_cldab where cphm= :p"), P({{QStringLiteral("p"), plate}}))
        .toString();
}

// The column name is joined into the SQL because a placeholder can only stand for a value; pass
// fixed text from the test.
inline QVariant VehicleValue(TestEnv& env, const QString& column, const QString& plate) {
    return env.scalar(QStringLiteral("select ") + column + QStringLiteral(" from cl_cldab where cphm= :p"),
                      P({{QStringLiteral("p"), plate}}));
}

// A ledger line as another writer would leave it.
inline void AddLine(TestEnv& env, int riid, const QString& fylb, double je,
                    const QString& plate = QStringLiteral("京A1")) {
    Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
    // Jsrxm and Czy are left out, so a test that later finds one filled knows that the ledger code
    // wrote it.
    env.exec(QStringLiteral(
                 "insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,rsqdh) values(:r,:p,'2024-01-01 00:00:00',:f,:j,'')"),
             P({{QStringLiteral("r"), riid},
                {QStringLiteral("p"), plate},
                {QStringLiteral("f"), fylb},
                {QStringLiteral("j"), je}}));
}

// Matches by riid and category without the source, so lines of different sources that share both
// are counted together.
inline int Lines(TestEnv& env, int riid, const QString& fylb) {
    return env.count(QStringLiteral("cl_xhmxb"), QStringLiteral("riid= :r and fylb= :f"),
                     P({{QStringLiteral("r"), riid}, {QStringLiteral("f"), fylb}}));
}

// A null amount also reads as 0; use Lines to prove that a line exists or that it is the only one.
inline double LineAmount(TestEnv& env, int riid, const QString& fylb) {
    return env
        .scalar(QStringLiteral("select je from cl_xhmxb where riid= :r and fylb= :f"),
                P({{QStringLiteral("r"), riid}, {QStringLiteral("f"), fylb}}))
        .toDouble();
}

template <class T = QLineEdit> T* W(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    // A widget of that name but another type also ends here. qFatal stops the whole test program,
    // which is why callers use the result unchecked.
    if (!c)
        qFatal("no widget %s", name);
    return c;
}

inline QLineEdit* E(QWidget* w, const char* name) {
    return W<QLineEdit>(w, name);
}

// setText skips any validator and emits textChanged but not textEdited, and the focus stays where
// it was.
inline void Set(QWidget* w, const char* name, const QString& text) {
    E(w, name)->setText(text);
}

inline QString Text(QWidget* w, const char* name) {
    return E(w, name)->text();
}

} // namespace DispatchFixture

namespace DispatchFixture {

// A dispatch row as the registration leaves it; returns its iid.
inline int AddDispatch(TestEnv& env, const QString& plate, const QString& rsqdh, double cclc = 1000,
                       const QString& ccsj = QStringLiteral("2024-03-01 08:00:00"), const QVariant& sqdh = QVariant(),
                       const QString& drq = QStringLiteral("2024-03-01 00:00:00")) {
    env.exec(
        QStringLiteral("insert into cl_ccdjb(sqdh,cphm,Ycbm,Ccsj,Ycrxm,Jsrxm,Cclc,Czy,sscd,drq,rsqdh,yclx,wldw)"
                       " values(:sqdh,:p,'办公室',:ccsj,'李四','王五',:cclc,'op1','一车队',:drq,:r,'职员','华联')"),
        P({{QStringLiteral("sqdh"), sqdh},
           {QStringLiteral("p"), plate},
           {QStringLiteral("ccsj"), ccsj},
           {QStringLiteral("cclc"), cclc},
           {QStringLiteral("drq"), drq},
           {QStringLiteral("r"), rsqdh}}));
    // The highest iid is the new row only while no other connection inserts in between.
    return env.scalar(QStringLiteral("select max(iid) from cl_ccdjb")).toInt();
}

inline QVariant DispatchValue(TestEnv& env, const QString& column, int iid) {
    return env.scalar(QStringLiteral("select ") + column + QStringLiteral(" from cl_ccdjb where iid= :i"),
                      P({{QStringLiteral("i"), iid}}));
}

} // namespace DispatchFixture

namespace DispatchFixture {

// A request with its number, state and closed flag (time of use 2024-06-12 8:30).
inline void AddRequest(TestEnv& env, int sqdh, const QString& state, const QString& closed = QStringLiteral("否")) {
    env.exec(QStringLiteral(
                 "insert into cl_ycsqb(sqdh,Ycbm,Ycrxm,Ycsj,Ycsy,scrs,Todf,Dqzt,sfgb,Drq)"
                 " values(:n,'财务处','赵六','2024-06-12 08:30:00','开会',2,'市政府',:s,:g,'2024-06-01 00:00:00')"),
             P({{QStringLiteral("n"), sqdh}, {QStringLiteral("s"), state}, {QStringLiteral("g"), closed}}));
}

inline QString RequestState(TestEnv& env, int sqdh) {
    return env.scalar(QStringLiteral("select dqzt from cl_ycsqb where sqdh= :n"), P({{QStringLiteral("n"), sqdh}}))
        .toString();
}

} // namespace DispatchFixture

namespace DispatchFixture {

// Enter from the first name moves the focus along the rest, in order.
inline void CheckEnterOrder(QWidget* w, const QStringList& order) {
    // A hidden widget can't hold the focus, so the window is shown and activated before the first
    // field is focused.
    w->show();
    QApplication::setActiveWindow(w);
    QWidget* first = w->findChild<QWidget*>(order.first());
    first->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Three names give two key presses, each sent to whichever widget has the focus by then. The
    // list needs at least one name, and the first must exist in the window.
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A failed comparison leaves only this helper; the calling test runs on, already marked as
        // failed.
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
}

} // namespace DispatchFixture

namespace DispatchFixture {

// A table of refused saves: the field typed into, its text, the message and
// the field that gets the focus (empty: not tested).
inline void RefusalColumns() {
    // Call this in the data function before adding rows; the names and types must match those in
    // FETCH_REFUSAL.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
}

} // namespace DispatchFixture

// A macro, since QFETCH declares local variables that must live in the test function itself. The
// last line has no semicolon because the caller writes it.
#define FETCH_REFUSAL()                                                                                                \
    QFETCH(QString, field);                                                                                            \
    QFETCH(QString, value);                                                                                            \
    QFETCH(QString, message);                                                                                          \
    QFETCH(QString, focus)
