// Counters of a database upgraded from the previous version start above every
// number it stores, also the numbers only rows of other tables still name; and
// region ids of the institution tree are never given twice.
#include "core/dbware.h"
#include "core/temp.h"
#include "core/windowregistry.h"
#include "institutions/helpers.h"
#include "masterdata/khgl.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/xzetc.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "vehicleuse/ycsq.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The database as the version before the counters left it, with its numbers.
void PreviousVersionWithNumbers(TestEnv& env) {
    env.exec(u"drop table x_djhjsb"_s);
    db::Schema::setVersion(db::Connection::main(), 1);
    // Three ETC cards of 2024-05-06 by user 001; card 4 was deleted, its top-up stays.
    for (const char* no : {"ET24050600100001", "ET24050600100002", "ET24050600100003"})
        env.exec(u"insert into x_etcb(djh,etcbh,cphm,ye,jcye) values(:n,:n,'京E1',0,0)"_s,
                 {{u"n"_s, QLatin1String(no)}});
    Invariants::skip(u"card-balance"_s);
    env.exec(u"insert into x_etcczb(djh,cphm,czje,drq) values('ET24050600100004','京E1',50,'2024-05-06 00:00:00')"_s);
    // Requests 1 .. 5; request 7 was deleted, its (returned) dispatch stays.
    for (int n = 1; n <= 5; ++n)
        env.exec(u"insert into cl_ycsqb(sqdh,Ycrxm,Dqzt,Drq) values(:n,'赵六','申请单','2024-05-06 00:00:00')"_s,
                 {{u"n"_s, n}});
    env.exec(u"insert into cl_ccdjb(sqdh,cphm,Ccsj,hcsj,drq,rsqdh) values(7,'京R1','2024-05-06 08:00:00',"
             "'2024-05-06 12:00:00','2024-05-06 00:00:00','SQ24050600100001')"_s);
}

TFormkhgl* OpenInstitutions() {
    WindowRegistry::open(u"TFormkhgl"_s);
    TFormkhgl* w = Formkhgl;
    if (w && QTest::qWaitForWindowExposed(w))
        w->treeUtils()->waitForFill();
    return w;
}

// "新增下一级类别" under the root, answering the name dialog.
void AddTopRegion(TFormkhgl* w, const QString& caption) {
    clickNode(w->tree1, w->tree1->topLevelItem(0));
    Modal::intercept(u"TFormxzqy"_s, [caption](QDialog* d) {
        child<QLineEdit>(d, "Edit1")->setText(caption);
        QTest::mouseClick(child<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
    });
    w->N2->trigger();
}

int RegionId(TestEnv& env, const QString& caption) {
    return env.scalar(u"select ID from jf_qyb where Caption2= :c"_s, {{u"c"_s, caption}}).toInt();
}
} // namespace

class NumberSeedingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void upgradeSeedsTheCountersFromTheStoredNumbers() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        env.loginAs(u"op1"_s, u"001"_s);
        PreviousVersionWithNumbers(env);
        const db::Schema::Result r = db::Schema::upgrade(db::Connection::main(), Secrets::databasePassword());
        QCOMPARE(int(r.outcome), int(db::Schema::Outcome::Upgraded));
        QCOMPARE(r.from, 1);
        QCOMPARE(db::Schema::version(db::Connection::main()), db::Schema::programVersion());

        // The highest stored card is deleted after the upgrade: the next card
        // is numbered above it and above card 4, whose top-up is still stored.
        env.exec(u"delete from x_etcb where djh='ET24050600100003'"_s);
        {
            Tformxzetc d(nullptr);
            d.BitBtn6Click();
            QCOMPARE(d.edjh->text(), u"ET24050600100005"_s);
            d.Edit20->setText(u"一车队"_s);
            d.Edit2->setText(u"京E2"_s);
            d.BitBtn4Click();
        }
        QCOMPARE(env.count(u"x_etcb"_s, u"djh='ET24050600100005' and cphm='京E2'"_s), 1);
        QCOMPARE(env.count(u"x_etcczb"_s, u"djh='ET24050600100004'"_s), 1);

        // Requests: above 5 stored and 7 named by a dispatch, also once 5 is deleted.
        env.exec(u"delete from cl_ycsqb where sqdh=5"_s);
        QCOMPARE(NextRequestNumber(), 8);
        QCOMPARE(env.unexpected(), QString());
    }

    // Stored numbers alone (none deleted before the upgrade) give the same
    // numbers as before: the next one above the highest.
    void upgradeKeepsTheNextNumbersOfAnIntactDatabase() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        env.loginAs(u"op1"_s, u"001"_s);
        env.exec(u"drop table x_djhjsb"_s);
        db::Schema::setVersion(db::Connection::main(), 1);
        env.exec(u"insert into x_qttxb(djh,cphm) values('QT24050600100009','京A1')"_s);
        db::Schema::upgrade(db::Connection::main(), Secrets::databasePassword());
        QCOMPARE(NextOtherItemNo(), u"QT24050600100010"_s);
        QCOMPARE(NextRequestNumber(), 1);
        QCOMPARE(NextEtcCardNo(), u"ET24050600100001"_s);
    }

    // A region deleted in the institution window leaves its id retired: the
    // next region gets a new one, so an institution another workstation filed
    // under the deleted region does not appear under the new one.
    void regionIdsAreNotGivenTwice() {
        TestEnv env;
        TFormkhgl* w = OpenInstitutions();
        QVERIFY(w);
        AddTopRegion(w, u"东区"_s);
        const int east = RegionId(env, u"东区"_s);
        QVERIFY(east > 0);
        env.prompts.answer(Prompt::mrYes);
        clickNode(w->tree1, nodeByCaption(w->tree1, u"东区"_s));
        w->N3->trigger();
        QCOMPARE(env.count(u"jf_qyb"_s), 0);
        // Saved at another workstation while the region was being deleted.
        env.exec(u"insert into jf_dwmcb(dwmc,lb,jiid,fid,dwdjh) values('东区财政局','东区',:j,0,'DW1')"_s,
                 {{u"j"_s, east}});

        AddTopRegion(w, u"西区"_s);
        const int west = RegionId(env, u"西区"_s);
        QVERIFY(west != east);
        QCOMPARE(env.count(u"jf_dwmcb"_s, u"jiid= :j"_s, {{u"j"_s, west}}), 0);
        QCOMPARE(env.count(u"jf_dwmcb"_s, u"jiid= :j"_s, {{u"j"_s, east}}), 1);
        w->close();
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(NumberSeedingTest)
#include "seeding_test.moc"
