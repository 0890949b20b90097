// The dispatch and refuelling lists over more rows than a grid reads at once:
// counts and totals cover every row, the grid reads on as it scrolls, and
// locating, sorting, finding and export see every row. A save adds its row to
// the list behind it.
#include "dispatch_fixtures.h"

#include "core/forms.h"
#include "core/windowregistry.h"
#include "platform/spreadsheet/workbookreader.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/cjcx.h"
#include "vehicleuse/jyjlcx.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace DispatchFixture;

namespace {
constexpr int kMany = 600; // above the rows a list reads at once

void ManyDispatches(TestEnv& env) {
    env.exec(u"with recursive s(i) as (select 1 union all select i+1 from s where i<%1) "
             u"insert into cl_ccdjb(cphm,Ccsj,Hcsj,Jsrxm,sscd,drq,rsqdh) select '京N'||i,"
             u"'2024-03-01 08:00:00','2024-03-01 18:00:00','王五','一车队',"
             u"'2024-03-01 00:00:00','R'||i from s"_s.arg(kMany));
}
} // namespace

class LongListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        CloseOtherForms();
        Clock::unpin();
    }

    void dispatchListReadsAsItScrolls() {
        TestEnv env;
        ManyDispatches(env);
        WindowRegistry::open(u"TFormcjcx"_s);
        TFormcjcx* w = Formcjcx;
        QVERIFY(w);
        db::Query* q = dbhouse->qcjcx;
        QueryModel* m = w->DBGrid1->queryModel();
        // The count is every dispatch; the grid holds what it has read.
        QCOMPARE(w->panelText(1), QString::number(kMany));
        QVERIFY(m->rowCount() < kMany);
        QCOMPARE(m->rowCount(), q->loadedRows());
        QVERIFY(m->canFetchMore({}));
        // Finding a text reaches a row not read yet.
        const int found = w->DBGrid1->findNext(u"京N590"_s, -1);
        QCOMPARE(found, 589);
        // Export writes every row (and a title row).
        const QString out = env.dir() + u"dispatches.xls"_s;
        FileDialogs::queueAnswer(out);
        w->ExportButton->click();
        Worksheet sheet;
        QString error;
        QVERIFY2(ReadFirstWorksheet(out, &sheet, &error), qPrintable(error));
        QCOMPARE(sheet.rows().size(), kMany + 1);
        // Reopened, sorted by the plate title: every row takes part.
        w->QueryButton->click();
        QVERIFY(q->loadedRows() < kMany);
        w->DBGrid1->sortByColumn(1, false);
        w->DBGrid1->sortByColumn(1, false);
        QCOMPARE(m->rowCount(), kMany);
        QCOMPARE(m->displayText(0, 1), u"京N99"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A dispatch saved while the list shows the last 360 days: the list keeps
    // the rows it read, the count takes the new row, the new row is there.
    void saveAddsItsRow() {
        TestEnv env;
        Invariants::skip(u"vehicle-state"_s);
        env.loginAs(u"op1"_s, u"007"_s, u"调度员"_s);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 10, 11)));
        ManyDispatches(env);
        AddVehicle(env, u"京B2"_s, u"二车队"_s, u"可用"_s, 0, 80);
        AddVehicle(env, u"京B3"_s, u"二车队"_s, u"可用"_s, 0, 80);
        WindowRegistry::open(u"TFormcjcx"_s);
        TFormcjcx* w = Formcjcx;
        db::Query* q = dbhouse->qcjcx;
        Modal::intercept(u"TFormccdj"_s, [&env](QDialog* d) {
            auto* x = static_cast<TFormccdj*>(d);
            for (const char* plate : {"京B2", "京B3"}) {
                x->findChild<QLineEdit*>(u"Edit20"_s)->setText(u"二车队"_s);
                x->findChild<QLineEdit*>(u"Edit1"_s)->setText(QString::fromUtf8(plate));
                x->findChild<QLineEdit*>(u"Edit7"_s)->setText(u"王五"_s);
                env.prompts.answer(Prompt::mrNo);
                x->SaveButton->click();
            }
        });
        w->AddButton->click();
        QCOMPARE(w->panelText(1), QString::number(kMany + 2));
        QVERIFY(q->loadedRows() < kMany);
        const int saved = env.scalar(u"select iid from cl_ccdjb where cphm='京B3'"_s).toInt();
        QVERIFY(q->Locate(u"iid"_s, saved));
        QCOMPARE(q->FieldByName(u"cphm"_s).AsString(), u"京B3"_s);
        q->Last();
        QCOMPARE(q->RecNo(), kMany + 2);
        QCOMPARE(env.unexpected(), QString());
    }

    // The refuelling list: count and totals of every row from one aggregate.
    void refuellingTotals() {
        TestEnv env;
        env.exec(u"with recursive s(i) as (select 1 union all select i+1 from s where i<%1) "
                 u"insert into cl_jyjlb(Cphm,Jydrq,Fkfs,Je,Jyl) select '京N'||i,'2024-03-01 09:00:00','现金',"
                 u"10.5,2 from s"_s.arg(kMany));
        WindowRegistry::open(u"TFormjyjlcx"_s);
        TFormjyjlcx* w = Formjyjlcx;
        QVERIFY(w);
        QCOMPARE(w->panelText(1), QString::number(kMany));
        QCOMPARE(w->panelText(3), QString::number(2 * kMany));
        QCOMPARE(w->panelText(5), u"6300"_s);
        QVERIFY(dbhouse->qjycx->loadedRows() < kMany);
        QCOMPARE(dbhouse->qjycx->RecordCount(), kMany);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(LongListsTest)
#include "long_lists_test.moc"
