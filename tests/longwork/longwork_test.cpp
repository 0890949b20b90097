// Long work at a big office through the real windows: a statistics query shows
// that it works and can be stopped, and 取消 leaves the window and its working
// rows as they were; a long list goes to its real last row without reading
// every row before it.
#include "core/windowregistry.h"
#include "platform/db/remote.h"
#include "platform/ui/longwork.h"
#include "reports/fyhzcx.h"
#include "reports/qktj.h"
#include "reports/srlrtj.h"
#include "reports/xhmxcx.h"
#include "stats/stats_fixtures.h"
#include "vehicleuse/cjcx.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace StatsFixture;

namespace {

// What a statistics window shows and what its working table holds.
struct Seen {
    QString grid, panels, table;
    bool operator==(const Seen&) const = default;
};

QString Labels(QWidget* w) {
    QStringList l;
    for (QStatusBar* sb : w->findChildren<QStatusBar*>())
        for (QLabel* label : sb->findChildren<QLabel*>())
            l << label->text();
    return l.join(u"|"_s);
}

QString TableRows(TestEnv& env, const QString& sql) {
    QStringList out;
    db::Query q;
    q.OpenWith(sql);
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        for (int c = 0; c < q.FieldCount(); ++c)
            cells << q.Fields(c).AsString();
        out << cells.join(u":"_s);
    }
    Q_UNUSED(env);
    return out.join(u","_s);
}

// How 取消 comes: pressed in the progress window as it appears, or right as a
// statement of the work is handed over (the one whose text contains `at`).
struct Stop {
    QString name;
    QString at; // empty: 取消 in the progress window
    int nth = 1;
};

void Arm(const Stop& s) {
    if (s.at.isEmpty()) {
        LongWork::setDelayForTests(0);
        LongWork::onShown([](TLongWorkDialog* d) { d->btnCancel->click(); });
        return;
    }
    auto seen = std::make_shared<int>(0);
    db::Remote::setStatementHook([s, seen](const QString& sql) { return sql.contains(s.at) && ++*seen == s.nth; });
}

void Disarm() {
    LongWork::resetForTests();
    db::Remote::setStatementHook({});
}

} // namespace

class LongStatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        Disarm();
        CloseOtherForms();
        Settle();
        Clock::unpin();
    }

    // The progress window comes with 取消 while the busy cursor shows; when the
    // work ends both are gone and the result is there.
    void busyAtOnceThenProgress() {
        TestEnv env;
        Start(env);
        WindowRegistry::open(u"TFormfyhzcx"_s);
        TFormfyhzcx* w = Formfyhzcx;
        QVERIFY(w);
        LongWork::setDelayForTests(0);
        bool modal = false, busy = false;
        QString caption;
        LongWork::onShown([&](TLongWorkDialog* d) {
            modal = d->isVisible() && d->windowModality() == Qt::ApplicationModal;
            caption = d->btnCancel->text();
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        w->Edit1->setText(u"京"_s);
        w->spSkinButton2->click();
        QVERIFY(modal);
        QCOMPARE(caption, u"取消"_s);
        QVERIFY(busy);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(w->findChildren<TLongWorkDialog*>().isEmpty() && !qApp->activeModalWidget());
        QCOMPARE(Panels(w), u"总记录数：4 合计金额：500"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // 取消 at any point of a query leaves the grid, the status bar and the
    // working rows as they were; the next query then runs whole.
    void cancelLeavesAllAsBefore_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<int>("nth");
        QTest::newRow("profit: progress window") << u"TFormsrlrtj"_s << QString() << 1;
        QTest::newRow("profit: after the costs are written") << u"TFormsrlrtj"_s << u"insert into cl_tmpxhmxb"_s << 2;
        QTest::newRow("profit: reading back") << u"TFormsrlrtj"_s << u"select * from cl_tmpxhmxb"_s << 1;
        QTest::newRow("cost summary: the total") << u"TFormfyhzcx"_s << u"select sum(je)"_s << 1;
        QTest::newRow("cross table: reading back") << u"TFormxhmxcx"_s << u"select * from x_clfyhb"_s << 1;
        QTest::newRow("debt statistics: the total") << u"TFormqktj"_s << u"sum(yqkje)"_s << 1;
    }
    void cancelLeavesAllAsBefore() {
        QFETCH(QString, window);
        QFETCH(QString, stopAt);
        QFETCH(int, nth);
        TestEnv env;
        Start(env);
        env.exec(u"insert into x_khqkmxb(zddh,khmc,lxdh,qkje,yhkje,whkje,djrq,czy) values"
                 u"('QK1','甲','1',100,0,100,'2024-06-01 00:00:00','01'),('QK2','乙','2',50,0,50,"
                 u"'2024-06-02 00:00:00','01')"_s);
        QVERIFY(WindowRegistry::open(window));
        QWidget* w = window == u"TFormsrlrtj"_s   ? static_cast<QWidget*>(Formsrlrtj)
                     : window == u"TFormfyhzcx"_s ? static_cast<QWidget*>(Formfyhzcx)
                     : window == u"TFormxhmxcx"_s ? static_cast<QWidget*>(Formxhmxcx)
                                                  : static_cast<QWidget*>(Formqktj);
        QVERIFY(w);
        QString table;
        std::function<void()> query;
        db::Query* list = nullptr;
        QLineEdit* filter = nullptr;
        if (window == u"TFormsrlrtj"_s) {
            table = u"select cphm,fylb,je from cl_tmpxhmxb order by cphm,fylb"_s;
            list = dbhouse->qlrtj;
            filter = Formsrlrtj->Edit1;
            query = [] { Formsrlrtj->spSkinButton2->click(); };
        } else if (window == u"TFormfyhzcx"_s) {
            list = dbhouse->qfyhz;
            filter = Formfyhzcx->Edit1;
            query = [] { Formfyhzcx->spSkinButton2->click(); };
        } else if (window == u"TFormxhmxcx"_s) {
            table = u"select cphm,jyfy,glfy from x_clfyhb order by cphm"_s;
            list = dbhouse->qhcx;
            filter = Formxhmxcx->Edit1;
            query = [] { Formxhmxcx->spSkinButton6->click(); };
        } else {
            table = u"select khmc,yqkje from x_khqkb order by iid"_s;
            list = dbhouse->qqktj;
            filter = Formqktj->Edit1;
            query = [] { Formqktj->spSkinButton1->click(); };
        }
        query(); // a first result, to come back to
        auto seen = [&] {
            return Seen{list->Active() ? Rows(list, {list->FieldName(0), list->FieldName(1)}) : u"closed"_s, Labels(w),
                        table.isEmpty() ? QString() : TableRows(env, table)};
        };
        const Seen before = seen();
        QVERIFY(!before.grid.isEmpty());
        const QStringList promptsBefore = env.prompts.texts();

        filter->setText(u"京B"_s);
        Arm(Stop{{}, stopAt, nth});
        query();
        QCOMPARE(seen(), before);
        QCOMPARE(env.prompts.texts(), promptsBefore); // no message about an empty result
        QVERIFY(!QGuiApplication::overrideCursor());

        // The work runs whole the next time, and its rows replace the last ones.
        Disarm();
        query();
        const Seen after = seen();
        QVERIFY(after.grid != before.grid || window == u"TFormqktj"_s);
        if (!table.isEmpty() && window != u"TFormqktj"_s)
            QVERIFY(!after.table.contains(u"京A1"_s) && !after.table.contains(u"沪C3"_s));
        QCOMPARE(env.unexpected(), QString());
    }
};

class LongListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        Disarm();
        CloseOtherForms();
        Settle();
    }

    // Ctrl+End, and the scroll bar dragged to its end, stand on the last stored
    // dispatch after reading one chunk; scrolling back up reads the rows before.
    void endOfALongList() {
        TestEnv env;
        env.exec(u"with recursive s(i) as (select 1 union all select i+1 from s where i<1000) "
                 u"insert into cl_ccdjb(cphm,Jsrxm,drq,Ccsj) select '京A'||i,'司机','2024-01-01 00:00:00',"
                 u"'2024-01-01 08:00:00' from s"_s);
        const int lastIid = env.scalar(u"select max(iid) from cl_ccdjb"_s).toInt();
        for (const bool byKey : {true, false}) {
            QVERIFY(WindowRegistry::open(u"TFormcjcx"_s));
            ListWindow* w = Formcjcx;
            QVERIFY(w);
            DBGrid* g = w->DBGrid1;
            db::Query* q = w->listQuery();
            QVERIFY(q->loadedRows() < 1000 && q->canFetchMore());
            g->setFocus();
            if (byKey) {
                QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
            } else {
                QScrollBar* bar = g->verticalScrollBar();
                bar->setSliderDown(true);
                bar->setSliderPosition(bar->maximum());
                bar->setSliderDown(false);
            }
            QCOMPARE(q->FieldByName(u"iid"_s).AsInteger(), lastIid);
            QCOMPARE(g->currentIndex().row(), q->loadedRows() - 1);
            QVERIFY2(q->loadedRows() <= db::Query::kListChunk, "one chunk, not every row");
            QCOMPARE(w->panelText(1), u"1000"_s);
            // Back to the top: the rows before are read as the grid gets there.
            g->verticalScrollBar()->setValue(0);
            QVERIFY(q->loadedRows() > db::Query::kListChunk);
            q->First();
            QCOMPARE(q->FieldByName(u"cphm"_s).AsString(), u"京A1"_s);
            QCOMPARE(q->RecordCount(), 1000);
            CloseOtherForms();
            Settle();
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // Export reads the rest of a long list as long work: 取消 writes nothing.
    void exportOfALongListCanBeStopped() {
        TestEnv env;
        env.exec(u"with recursive s(i) as (select 1 union all select i+1 from s where i<1000) "
                 u"insert into cl_ccdjb(cphm,Jsrxm,drq,Ccsj) select '京A'||i,'司机','2024-01-01 00:00:00',"
                 u"'2024-01-01 08:00:00' from s"_s);
        QVERIFY(WindowRegistry::open(u"TFormcjcx"_s));
        ListWindow* w = Formcjcx;
        QVERIFY(w);
        LongWork::setDelayForTests(0);
        int shown = 0;
        LongWork::onShown([&](TLongWorkDialog* d) {
            ++shown;
            d->btnCancel->click();
        });
        w->ExportButton->click(); // no save dialog follows: a file dialog would be unexpected
        QCOMPARE(shown, 1);
        QVERIFY(w->listQuery()->canFetchMore());
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(LongStatsTest)
MARVOLT_TEST(LongListTest)
#include "longwork_test.moc"
