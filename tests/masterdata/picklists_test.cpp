// The thirteen pick lists of the master data through their caller protocol:
// search (typed wildcards as text), choose, no choice from an empty list, and
// the "新增" reload.
#include "fixtures.h"

#include "core/dbware.h"
#include "core/windowregistry.h"
#include "masterdata/dcaddr.h"
#include "masterdata/dcbm.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dccx.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcfzxx.h"
#include "masterdata/dcgbxx.h"
#include "masterdata/dcjsyxx.h"
#include "masterdata/dcpjxx.h"
#include "masterdata/dcpub.h"
#include "masterdata/dcycr.h"
#include "masterdata/dcycsy.h"
#include "masterdata/dcykxx.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QLayout>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// One row of the test table: pickLists runs the same script for each, so whatever differs between
// the dialogs has to be expressed here as data or in run.
struct PickCase {
    // Class name of the dialog. It names the test row, is the key under which Modal::intercept
    // catches the window, and is compared with the class of the add window's owner.
    const char *dialog;
    QString caption;
    QString table;
    QString column;    // the returned column
    QString insert;    // one row: :k (searched key) and :v (returned value)
    QString search;    // typed into Edit1 (empty: the list has no search field)
    QStringList found; // returned values that the search lists, in order
    const char *adds;  // the add window of "新增" (nullptr: none)
    bool lastAfterAdd; // the new row is current after "新增"
    // Bit flags; 0 means that neither key nor mouse chooses and the "选择" button is clicked
    // instead.
    int ways;          // Enter / double click choose
    // Brings the differing Pick functions to one signature. It returns true when a row was chosen
    // and written to the field, false when the dialog was left without a choice.
    std::function<bool(QWidget *, QLineEdit *)> run;
};

// Shared by the four lists that read cl_xtbmb, so they differ only in dialog, search text, ways of
// choosing and caller.
const QString Pub = u"insert into cl_xtbmb(pyzjh,bmmc) values(:k,:v)"_s;

// The table is built on the first call and then lives until the program ends, so references to its
// rows stay valid. The data function passes on just an index into it.
const QList<PickCase> &Cases() {
    static const QList<PickCase> t = {
        {"TFormdcpub",
         u"信息查询"_s,
         u"cl_xtbmb"_s,
         u"bmmc"_s,
         Pub,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzbm",
         true,
         PickList::Enter | PickList::DoubleClick,
         PickCodeName},
        {"TFormdcycsy",
         u"信息查询"_s,
         u"cl_xtbmb"_s,
         u"bmmc"_s,
         Pub,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzbm",
         true,
         PickList::DoubleClick,
         PickPurpose},
        {"TFormdccx",
         u"信息查询"_s,
         u"cl_xtbmb"_s,
         u"bmmc"_s,
         Pub,
         u"张"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzbm",
         true,
         PickList::DoubleClick,
         PickRequestedType},
        {"TFormdcaddr",
         u"信息查询"_s,
         u"cl_xtbmb"_s,
         u"bmmc"_s,
         Pub,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzbm",
         true,
         0,
         PickDestination},
        {"TFormdcbm",
         u"信息查询"_s,
         u"cl_bmb"_s,
         u"bmmc"_s,
         u"insert into cl_bmb(pyzjh,bmmc) values(:k,:v)"_s,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzgsbm",
         false,
         PickList::Enter | PickList::DoubleClick,
         PickDepartment},
        {"TFormdcjsyxx",
         u"信息查询"_s,
         u"cl_jsyb"_s,
         u"ygxm"_s,
         u"insert into cl_jsyb(Pyzjh,Ygxm) values(:k,:v)"_s,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzjsy",
         true,
         PickList::Enter | PickList::DoubleClick,
         PickDriver},
        {"TFormdcdwxx",
         u"信息查询"_s,
         u"cl_wldwb"_s,
         u"gsmc"_s,
         u"insert into cl_wldwb(Pyzjh,Gsmc) values(:k,:v)"_s,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzwldw",
         true,
         PickList::Enter | PickList::DoubleClick,
         [](QWidget *o, QLineEdit *e) { return PickPartner(o, e); }},
        {"TFormdcclxx",
         u"信息查询"_s,
         u"cl_cldab"_s,
         u"cphm"_s,
         u"insert into cl_cldab(Cphm,Dqzt) values(:v, case when :k='zs' then '可用' else '出车' end)"_s,
         u"张"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzcl",
         true,
         PickList::Enter | PickList::DoubleClick,
         [](QWidget *o, QLineEdit *e) {
             // This caller takes pairs of column and target field, so the lambda maps the single
             // test field to the column under test.
             return PickVehicle(o, {{u"cphm"_s, e}});
         }},
        {"TFormdcycr",
         u"信息查询"_s,
         u"cl_ygb"_s,
         u"ygxm"_s,
         u"insert into cl_ygb(pyzjh,Ygxm) values(:k,:v)"_s,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzyg",
         false,
         PickList::Enter | PickList::DoubleClick,
         PickEmployee},
        {"TFormdcgbxx",
         u"信息查询"_s,
         u"cl_gbxxb"_s,
         u"xm"_s,
         u"insert into cl_gbxxb(pyzjh,Xm) values(:k,:v)"_s,
         u"zs"_s,
         {u"张三"_s, u"张四"_s},
         nullptr,
         false,
         PickList::DoubleClick,
         PickGuest},
        {"TFormdcykxx",
         u"Formdcykxx"_s,
         u"cl_ykxxb"_s,
         u"ykbh"_s,
         u"insert into cl_ykxxb(Ykdw,Ykbh) values(:k,:v)"_s,
         u"张"_s,
         {u"张三"_s, u"张四"_s},
         nullptr,
         false,
         PickList::DoubleClick,
         [](QWidget *o, QLineEdit *e) {
             return PickFuelCard(o, {{u"ykbh"_s, e}});
         }},
        {"TFormdcpjxx",
         u"配件信息"_s,
         u"cl_pjb"_s,
         u"pjbm"_s,
         u"insert into cl_pjb(Pjmc,pjbm) values(:k,:v)"_s,
         u"张"_s,
         {u"张三"_s, u"张四"_s},
         "TFormxzpj",
         true,
         PickList::DoubleClick,
         [](QWidget *o, QLineEdit *e) {
             return PickPart(o, {{u"pjbm"_s, e}});
         }},
        {"TFormdcfzxx",
         u"辅助查询"_s,
         u"cl_fzb"_s,
         u"nr"_s,
         u"insert into cl_fzb(bz,nr) values('车辆颜色',:v)"_s,
         QString(),
         {u"张三"_s, u"张四"_s, u"李五"_s},
         nullptr,
         false,
         PickList::DoubleClick,
         [](QWidget *o, QLineEdit *e) { return PickAuxValue(o, u"车辆颜色"_s, e); }},
    };
    return t;
}

// Adds the same three rows for every case. pickLists calls it once for the first list and again
// from inside the replaced add window, where it plays the part of the operator's entry.
void seed(TestEnv &env, const PickCase &c) {
    // Only the vehicle insert contains this state: key zs becomes 可用 and ls becomes 出车. The
    // vehicle search therefore has two reasons to leave out 李五, the plate text and the state.
    if (c.insert.contains(u"出车"_s))
        Invariants::skip(QStringLiteral("vehicle-state")); // states typed into the vehicle file, no record behind them
    // 李五 sits between the two matches, so a search must skip a row and not merely stop early. 张四
    // comes last because the "新增" step expects the last row to be current and chosen. The
    // auxiliary list, which has no search, is expected as 张三, 张四, 李五, which is not the order of
    // insertion.
    const QList<QPair<QString, QString>> rows = {{u"zs"_s, u"张三"_s}, {u"ls"_s, u"李五"_s}, {u"zs"_s, u"张四"_s}};
    for (const auto &[k, v] : rows) {
        QVariantMap p{{u"v"_s, v}};
        // The auxiliary insert has no :k, so the key is bound only where the statement names it.
        if (c.insert.contains(u":k"_s))
            p.insert(u"k"_s, k);
        env.exec(c.insert, p);
    }
}

// Walks the dialog's own query and leaves it at the end, so a caller that needs a certain row must
// position the query again afterwards.
QStringList listed(db::Query *q, const QString &column) {
    QStringList l;
    for (q->First(); !q->Eof(); q->Next())
        l << q->FieldByName(column).AsString();
    return l;
}

// Chooses the current row the way the dialog allows, else by "选择".
void choose(PickList *d, int ways) {
    // Enter goes first: a list that allows both ways is tested by Enter alone, and the double
    // click is tested on the lists that offer nothing else.
    if (ways & PickList::Enter) {
        PressEnter(d->DBGrid1);
    } else if (ways & PickList::DoubleClick) {
        d->layout()->activate(); // the grid has its size before it is clicked
        QCoreApplication::processEvents();
        // The rectangle is in viewport coordinates, which is why the mouse events below go to the
        // viewport and not to the grid itself.
        const QRect r = d->DBGrid1->visualRect(d->DBGrid1->model()->index(d->shared()->currentRow(), 1));
        // A real double click starts with a press (QTest's double click alone has none).
        QTest::mousePress(d->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        d->BitBtn1->click();
    }
}
} // namespace

// Each test registers its Modal::intercept handler before it calls the Pick function, as the
// handler drives the dialog while that call is still running. A failed QVERIFY or QCOMPARE inside
// a handler leaves just the handler, not the test, so the checks after the call still run.
class PickListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Passing an index keeps the column a plain int; PickCase itself would have to be made known
    // to the meta-type system.
    void pickLists_data() {
        QTest::addColumn<int>("i");
        for (int i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases()[i].dialog) << i;
    }
    // Three stages share one database and build on each other: three rows, then an empty table,
    // then the rows added again through "新增". The row counts hold only in this order.
    void pickLists() {
        QFETCH(int, i);
        const PickCase &c = Cases()[i];
        TestEnv env;
        CreatePickedTables(env);
        // Clears whatever the table already holds, so that the counts of 3 below come from the
        // seeded rows alone.
        env.exec(u"delete from "_s + c.table);
        seed(env, c);
        // The field is declared after its parent and so destroyed first, which takes it off the
        // parent's child list. In the reverse order the parent would delete an object on the
        // stack.
        QWidget owner;
        QLineEdit field(&owner);
        field.setText(u"原值"_s);
        const QString cls = QLatin1String(c.dialog);

        // Search and choose: the field takes the chosen row's column.
        Modal::intercept(cls, [&](QDialog *dlg) {
            // The checked cast proves once that the intercepted window is a PickList; the later
            // stages cast the same class statically.
            auto *d = qobject_cast<PickList *>(dlg);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), c.caption);
            QCOMPARE(d->shared()->RecordCount(), 3); // the caller's list, shown unchanged
            if (!c.search.isEmpty()) {
                // Taken as a wildcard, % would match all three rows, so a count of 0 shows that it
                // was searched for literally.
                d->Edit1->setText(u"%"_s);
                d->spSkinButton1->click();
                QCOMPARE(d->shared()->RecordCount(), 0); // a typed % is text
                d->Edit1->setText(c.search);
                d->spSkinButton1->click();
            }
            QCOMPARE(listed(d->shared(), c.column), c.found);
            // Record numbers start at 1, so 2 is the second listed row, found[1], which is 张四 in
            // every case. Choosing a row other than the first shows that the current row is what
            // gets returned.
            d->shared()->setRecNo(2);
            choose(d, c.ways);
        });
        QVERIFY(c.run(&owner, &field));
        QCOMPARE(field.text(), c.found[1]);

        // An empty list: no way of choosing returns a choice; the field keeps its text.
        env.exec(u"delete from "_s + c.table);
        // The first stage left 张四 in the field; the marker text is put back so that an unwanted
        // write, even of an empty value, would show.
        field.setText(u"原值"_s);
        Modal::intercept(cls, [&](QDialog *dlg) {
            auto *d = static_cast<PickList *>(dlg);
            // With no row to return, both the button and Enter must leave the dialog open; only
            // the other button closes it.
            d->BitBtn1->click();
            QVERIFY(dlg->isVisible());
            PressEnter(d->DBGrid1);
            QVERIFY(dlg->isVisible());
            d->BitBtn2->click();
            QCOMPARE(dlg->result(), 7);
        });
        QVERIFY(!c.run(&owner, &field));
        QCOMPARE(field.text(), u"原值"_s);

        // "新增": the add window of the table, then the list reloaded.
        if (c.adds) {
            const QString target = QLatin1String(c.adds);
            int opened = 0;
            // Replaces the real add window by a function that writes the rows directly. The table
            // is still empty from the stage before, so the reloaded list must hold exactly 3.
            WindowRegistry::set(target, [&](QWidget *o) {
                ++opened;
                QCOMPARE(o->metaObject()->className(), c.dialog); // owned by the pick list
                seed(env, c);
            });
            Modal::intercept(cls, [&](QDialog *dlg) {
                auto *d = static_cast<PickList *>(dlg);
                QVERIFY(d->BitBtn3->isVisibleTo(d));
                d->BitBtn3->click();
                QCOMPARE(d->shared()->RecordCount(), 3); // the new rows are listed
                // Lists without this flag are checked for the reload alone: which row is current,
                // and so what the field receives, is left open for them.
                if (c.lastAfterAdd)
                    QCOMPARE(d->shared()->RecNo(), d->shared()->RecordCount());
                d->BitBtn1->click();
            });
            QVERIFY(c.run(&owner, &field));
            QCOMPARE(opened, 1);
            if (c.lastAfterAdd)
                QCOMPARE(field.text(), u"张四"_s);
        } else if (c.dialog != QLatin1String("TFormdcfzxx")) {
            // Reached by the guest and fuel card lists, which have no add window: their "新增"
            // button must be hidden. The auxiliary list is excluded by the condition above.
            Modal::intercept(cls, [&](QDialog *dlg) {
                QVERIFY(!static_cast<PickList *>(dlg)->BitBtn3->isVisibleTo(dlg));
                static_cast<PickList *>(dlg)->BitBtn2->click();
            });
            QVERIFY(!c.run(&owner, &field));
        }
        QVERIFY(!dbhouse->qty->Active() && !dbhouse->qfzcx->Active()); // the callers close the query
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // The vehicle search lists available vehicles only; "新增" lists every vehicle again.
    void vehicleSearchListsAvailableOnly() {
        TestEnv env;
        for (const auto &[plate, state] : QList<QPair<QString, QString>>{
                 {u"浙A001"_s, u"可用"_s}, {u"浙A002"_s, u"出车"_s}, {u"京B003"_s, u"可用"_s}}) {
            Invariants::skip(QStringLiteral("vehicle-state")); // states typed into the vehicle file, no record behind them
            env.exec(u"insert into cl_cldab(Cphm,Dqzt) values(:p,:s)"_s, {{u"p"_s, plate}, {u"s"_s, state}});
        }
        // The add window does nothing here, so any change in the list after "新增" comes from the
        // reload and not from a new row.
        WindowRegistry::set(u"TFormxzcl"_s, [](QWidget *) {});
        QLineEdit plate;
        Modal::intercept(u"TFormdcclxx"_s, [&](QDialog *dlg) {
            auto *d = static_cast<PickList *>(dlg);
            QCOMPARE(d->shared()->RecordCount(), 3);
            d->Edit1->setText(u"浙"_s);
            d->spSkinButton1->click();
            // Each missing plate fails one condition: 浙A002 matches the text but is 出车, while
            // 京B003 is 可用 but does not contain 浙.
            QCOMPARE(listed(d->shared(), u"Cphm"_s), QStringList{u"浙A001"_s});
            d->BitBtn3->click();
            // The count goes from 1 back to 3 although 浙 was searched for, so the reload drops
            // both the text and the state condition.
            QCOMPARE(d->shared()->RecordCount(), 3);
            d->BitBtn2->click();
        });
        PickVehicle(nullptr, {{u"cphm"_s, &plate}});
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // The partner pick list offers the partner types and filters by the chosen one.
    void partnerListFiltersByType() {
        // All three mnemonics begin with j, so the text search alone cannot separate the partners
        // and the type decides the result.
        TestEnv env;
        env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx) values('甲加油站','jjyz','油气站')"_s);
        env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx) values('甲保险','jbx','保险公司')"_s);
        env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx) values('甲无类型','jwlx','')"_s);
        QLineEdit name, tel;
        Modal::intercept(u"TFormdcdwxx"_s, [&](QDialog *dlg) {
            auto *d = static_cast<TFormdcdwxx *>(dlg);
            QCOMPARE(d->ComboBox1->count(), 5);
            QVERIFY(d->ComboBox1->currentText().isEmpty());
            d->Edit1->setText(u"j"_s);
            d->spSkinButton1->click();
            // An empty type means no type filter: the partner stored without a type is listed
            // along with the others.
            QCOMPARE(d->shared()->RecordCount(), 3);
            d->ComboBox1->setCurrentText(u"保险公司"_s);
            d->spSkinButton1->click();
            // The text j is still in Edit1, so text and type apply together. One row is left, and
            // it is the one the button then chooses, although listed has just run to the end of
            // the query.
            QCOMPARE(listed(d->shared(), u"Gsmc"_s), QStringList{u"甲保险"_s});
            d->BitBtn1->click();
        });
        QVERIFY(PickPartner(nullptr, &name, &tel));
        QCOMPARE(name.text(), u"甲保险"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(PickListsTest)
#include "picklists_test.moc"
