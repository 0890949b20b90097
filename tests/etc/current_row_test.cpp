// The ETC management grids show the row their next delete takes, and ETC
// amounts beyond any sum of money are refused where they are typed.
#include "support/registry.h"
#include "support/testenv.h"

#include "core/dbware.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "records/dcetc.h"
#include "records/etccz.h"
#include "records/etcgl.h"
#include "records/xzetc.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Card ET1 with 30 top-ups of 1 to 30, remarks "第1次" to "第30次".
void AddCardWithTopUps(TestEnv& env) {
    env.exec(u"insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd,jcye)"
             " values('E1','粤A1','2024-01-02 00:00:00','张三',465,'ET1','一车队',0)"_s);
    for (int i = 1; i <= 30; ++i)
        env.exec(u"insert into x_etcczb(etcbh,cphm,drq,qye,czje,xye,djh,bzsm,sscd)"
                 " values('E1','粤A1','2024-03-01 00:00:00',0,:a,0,'ET1',:b,'一车队')"_s,
                 {{u"a"_s, i}, {u"b"_s, u"第%1次"_s.arg(i)}});
}

TFormetcgl* OpenWindow() {
    WindowRegistry::open(u"TFormetcgl"_s);
    Formetcgl->resize(900, 420); // fewer rows than the list holds: the grid scrolls
    Formetcgl->show();
    return Formetcgl;
}

int ColumnOf(DBGrid* grid, const QString& field) {
    QueryModel* m = grid->queryModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The grid's one highlighted row: the query's current row, selected whole,
// holding the current cell and inside the visible part of the grid.
void CheckShowsCurrentRow(DBGrid* grid) {
    const int row = grid->query()->currentRow();
    QVERIFY(row >= 0);
    QItemSelectionModel* sel = grid->selectionModel();
    QVERIFY2(sel->isRowSelected(row, {}), qPrintable(u"row %1 not selected"_s.arg(row)));
    QCOMPARE(sel->selectedIndexes().size(), grid->model()->columnCount());
    QCOMPARE(grid->currentIndex().row(), row);
    const QRect cell = grid->visualRect(grid->model()->index(row, grid->currentIndex().column()));
    QVERIFY2(grid->viewport()->rect().contains(cell.center()), "the current row is scrolled out of sight");
}

QString RemarkAt(DBGrid* grid) {
    return grid->query()->FieldByName(u"bzsm"_s).AsString();
}

void CloseAll() {
    CloseOtherForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class EtcCurrentRowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        CloseAll();
        Clock::unpin();
    }

    // After the query, a find, the delete and a sort, the row 充值删除 takes
    // next is the one the grid highlights and shows.
    void topUpGridShowsTheRowItActsOn() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        AddCardWithTopUps(env);
        TFormetcgl* g = OpenWindow();
        g->pg1->setCurrentIndex(1);
        DBGrid* grid = g->dbgrid2;
        QCOMPARE(grid->query()->RecordCount(), 30);
        CheckShowsCurrentRow(grid);
        QCOMPARE(RemarkAt(grid), u"第1次"_s);

        // Find selects (and scrolls to) the row it found, far down the list.
        Modal::intercept(u"TGridFindDialog"_s, [](QDialog* d) {
            auto* f = static_cast<TGridFindDialog*>(d);
            f->Edit1->setText(u"第27次"_s);
            f->BitBtn1->click();
        });
        grid->showFindDialog();
        QCOMPARE(RemarkAt(grid), u"第27次"_s);
        QCOMPARE(grid->query()->currentRow(), 26);
        CheckShowsCurrentRow(grid);
        QVERIFY(grid->verticalScrollBar()->value() > 0);

        // 充值删除 takes the row found, and the grid then stands on the one
        // that took its place.
        g->spSkinButton11->click();
        QCOMPARE(env.count(u"x_etcczb"_s, u"bzsm='第27次'"_s), 0);
        QCOMPARE(env.count(u"x_etcczb"_s), 29);
        QCOMPARE(env.scalar(u"select ye from x_etcb where djh='ET1'"_s).toDouble(), 465.0 - 27);
        QCOMPARE(RemarkAt(grid), u"第28次"_s);
        CheckShowsCurrentRow(grid);

        // A sort by the amount, descending: the first row, 30, is shown and taken.
        const int amount = ColumnOf(grid, u"czje"_s);
        QVERIFY(amount >= 0);
        grid->sortByColumn(amount, false);
        grid->sortByColumn(amount, false);
        QCOMPARE(grid->query()->currentRow(), 0);
        QCOMPARE(RemarkAt(grid), u"第30次"_s);
        CheckShowsCurrentRow(grid);
        QCOMPARE(grid->verticalScrollBar()->value(), 0);
        g->spSkinButton11->click();
        QCOMPARE(env.count(u"x_etcczb"_s, u"bzsm='第30次'"_s), 0);
        QCOMPARE(RemarkAt(grid), u"第29次"_s);
        CheckShowsCurrentRow(grid);
        QCOMPARE(env.unexpected(), QString());
    }

    // The consumption grid the same way; a query that finds nothing selects nothing.
    void consumptionGridShowsItsRow() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        env.exec(u"insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd,jcye)"
                 " values('E1','粤A1','2024-01-02 00:00:00','张三',95,'ET1','一车队',100)"_s);
        for (int i = 1; i <= 2; ++i)
            env.exec(u"insert into x_etcxhb(etcbh,cphm,drq,qye,xhje,xye,djh,bzsm,sscd)"
                     " values('E1','粤A1','2024-03-01 00:00:00',0,:a,0,'ET1',:b,'一车队')"_s,
                     {{u"a"_s, i + 1}, {u"b"_s, u"第%1次"_s.arg(i)}});
        TFormetcgl* g = OpenWindow();
        g->pg1->setCurrentIndex(2);
        DBGrid* grid = g->dbgrid1;
        CheckShowsCurrentRow(grid);
        grid->clickRow(1);
        CheckShowsCurrentRow(grid);
        g->spSkinButton16->click();
        QCOMPARE(env.count(u"x_etcxhb"_s, u"bzsm='第2次'"_s), 0);
        QCOMPARE(RemarkAt(grid), u"第1次"_s);
        CheckShowsCurrentRow(grid);
        g->Edit5->setText(u"无此卡"_s);
        g->spSkinButton12->click();
        QCOMPARE(grid->query()->RecordCount(), 0);
        QVERIFY(grid->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }
};

// ETC top-ups, consumption and typed card balances beyond any sum of money
// are refused where they are typed; the card's balance stays.
class EtcFiniteSumsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        CloseAll();
        Clock::unpin();
    }

    void hugeAmountsAreRefused() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        env.exec(u"insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd,jcye)"
                 " values('E1','粤A1','2024-01-02 00:00:00','张三',100,'ET1','一车队',100)"_s);
        TFormetcgl* g = OpenWindow();
        g->pg1->setCurrentIndex(1);
        Modal::intercept(u"TFormxzectcz"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzectcz*>(d);
            for (int i = 0; i < 2; ++i) {
                Modal::intercept(u"TFormdcetc"_s, [](QDialog* p) {
                    dbhouse->qdcetc->setRecNo(1);
                    static_cast<TFormdcetc*>(p)->BitBtn1->click();
                });
                w->BitBtn2->click();
                QCOMPARE(w->edjh->text(), u"ET1"_s);
                env.prompts.clear();
                w->Edit4->setText(u"1e308"_s);
                w->spSkinButton2->click();
                QCOMPARE(env.prompts.texts(), QStringList{u"本次充值金额超出允许范围（不能大于1000000000000）！"_s});
            }
            w->spSkinButton1->click();
        });
        g->spSkinButton9->click();
        QCOMPARE(env.count(u"x_etcczb"_s), 0);
        QCOMPARE(env.scalar(u"select ye from x_etcb where djh='ET1'"_s).toDouble(), 100.0);

        g->pg1->setCurrentIndex(0);
        Modal::intercept(u"Tformxzetc"_s, [&](QDialog* d) {
            auto* w = static_cast<Tformxzetc*>(d);
            env.prompts.clear();
            w->Edit5->setText(u"-2e12"_s);
            w->BitBtn4->click();
            QCOMPARE(env.prompts.texts(), QStringList{u"当前余额超出允许范围（不能大于1000000000000）！"_s});
            w->BitBtn5->click();
        });
        g->spSkinButton4->click();
        QCOMPARE(env.scalar(u"select ye from x_etcb where djh='ET1'"_s).toDouble(), 100.0);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(EtcCurrentRowTest)
MARVOLT_TEST(EtcFiniteSumsTest)
#include "current_row_test.moc"
