// The debt statistics and the menu entries of the debt windows.
#include "fixtures.h"

#include "app/commands.h"
#include "app/mainform.h"
#include "reports/qktj.h"
#include "vehicleuse/ftgl.h"

#include "core/forms.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTimer>

using namespace DebtFixture;

namespace {
// A debt with its repayments, balances kept.
void Debt(TestEnv& env, const QString& no, const QString& name, const QString& tel, double amount, const QString& day,
          const QList<QPair<double, QString>>& repayments = {}) {
    double repaid = 0;
    int i = 0;
    for (const auto& [hk, hkDay] : repayments) {
        env.exec(u"insert into x_hkb(zddh,qkdh,khmc,lxdh,hkje,djrq) values(:h,:n,:k,:t,:j,:d)"_s,
                 P({{u"h"_s, no + u"-"_s + QString::number(++i)},
                    {u"n"_s, no},
                    {u"k"_s, name},
                    {u"t"_s, tel},
                    {u"j"_s, hk},
                    {u"d"_s, hkDay + u" 00:00:00"_s}}));
        repaid += hk;
    }
    env.exec(u"insert into x_khqkmxb(zddh,khmc,lxdh,qkje,yhkje,whkje,djrq) values(:n,:k,:t,:q,:y,:w,:d)"_s,
             P({{u"n"_s, no},
                {u"k"_s, name},
                {u"t"_s, tel},
                {u"q"_s, amount},
                {u"y"_s, repaid},
                {u"w"_s, amount - repaid},
                {u"d"_s, day + u" 00:00:00"_s}}));
}

void Seed(TestEnv& env) {
    // 张三 under two telephones; each group is reduced only by its own repayments,
    // and only by those registered in the range.
    Debt(env, u"A1"_s, u"张三"_s, u"111"_s, 100, u"2024-03-01"_s, {{30, u"2024-03-10"_s}, {20, u"2024-06-01"_s}});
    Debt(env, u"A2"_s, u"张三"_s, u"111"_s, 50, u"2023-01-01"_s, {{25, u"2024-04-01"_s}});
    Debt(env, u"A3"_s, u"张三"_s, u"222"_s, 80, u"2024-02-01"_s, {{10, u"2024-02-02"_s}});
    // Repayments in the range but no debt in it: no row.
    Debt(env, u"B1"_s, u"李四"_s, u"333"_s, 40, u"2023-06-01"_s, {{15, u"2024-03-03"_s}});
    // Repayments above the debts of the range: negative.
    Debt(env, u"C1"_s, u"王五"_s, QString(), 10, u"2024-01-05"_s, {{25, u"2024-01-06"_s}});
}

QString Rows() {
    db::Query* q = dbhouse->qqktj;
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(u"khmc"_s).AsString() + u"/"_s + q->FieldByName(u"lxdh"_s).AsString() + u"="_s +
                   q->FieldByName(u"yqkje"_s).AsString();
    q->First();
    return out.join(u" "_s);
}
} // namespace

class DebtStatisticsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::unpin(); }

    // Debts and repayments of one date range, each on its own registration
    // date; empty dates lift both bounds; the customer prefix.
    void balancesOfARange() {
        TestEnv env;
        Arrange(env);
        Seed(env);
        WindowRegistry::open(u"TFormqktj"_s);
        TFormqktj* w = Formqktj;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"欠款统计"_s);
        QCOMPARE(w->Edit2->text(), u"2023-11-08"_s);
        QCOMPARE(w->Edit3->text(), u"2024-05-06"_s);
        // The opening run from 2023-11-08: A2's debt is outside, its repayment of
        // 2024-04-01 inside; the repayment of 2024-06-01 is outside.
        QCOMPARE(Rows(), u"张三/111=45 张三/222=70 王五/=-15"_s);
        struct Case {
            const char *prefix, *from, *to, *rows, *count, *total;
        };
        const Case cases[] = {
            {"", "2024-01-01", "2024-04-30", "张三/111=45 张三/222=70 王五/=-15", "3", "100"},
            {"", "2024-03-01", "2024-03-31", "张三/111=70", "1", "70"},
            {"", "", "", "张三/111=75 张三/222=70 李四/333=25 王五/=-15", "4", "155"},
            {"李", "", "", "李四/333=25", "1", "25"},
            {"赵", "", "", "", "0", "0"},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.prefix));
            w->Edit2->setText(QString::fromLatin1(c.from));
            w->Edit3->setText(QString::fromLatin1(c.to));
            QList<int> steps;
            const auto watch = connect(w->pg1, &QProgressBar::valueChanged, this, [&steps](int v) { steps << v; });
            w->spSkinButton1->click();
            disconnect(watch);
            QCOMPARE(Rows(), QString::fromUtf8(c.rows));
            QCOMPARE(w->panelText(0), u"总记录数："_s);
            QCOMPARE(w->panelText(1), QString::fromLatin1(c.count));
            QCOMPARE(w->panelText(2), u"总欠金额："_s);
            QCOMPARE(w->panelText(3), QString::fromLatin1(c.total));
            // The bar went to its end and stands at 0 again.
            QVERIFY(steps.contains(w->pg1->maximum()));
            QCOMPARE(steps.last(), 0);
            QCOMPARE(w->pg1->value(), 0);
        }
        // A date that does not convert: the error box; the last result stays,
        // in the grid and in the table.
        w->Edit1->clear();
        w->Edit2->clear();
        w->Edit3->clear();
        w->spSkinButton1->click();
        const int mine = env.count(u"x_khqkb"_s, u"runid= :r"_s, P({{u"r"_s, w->runKey()}}));
        QCOMPARE(mine, 4);
        env.prompts.clear();
        w->Edit3->setText(u"2024-13-01"_s);
        w->spSkinButton1->click();
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown().at(0).kind, Prompt::Kind::Error);
        QCOMPARE(env.count(u"x_khqkb"_s, u"runid= :r"_s, P({{u"r"_s, w->runKey()}})), 4);
        QCOMPARE(dbhouse->qqktj->RecordCount(), 4);
        CloseWindow(w);
        QVERIFY(!Formqktj);
        QVERIFY(!dbhouse->qqktj->Active());
        QCOMPARE(env.count(u"x_khqkb"_s), 0);
        CHECK_DEBT_REGISTER(env);
    }

    // Two runs at once (two operators) keep their rows apart: neither sees nor
    // deletes the other's, and each window's rows go when it closes.
    void runsKeepTheirRowsApart() {
        TestEnv env;
        Arrange(env);
        Seed(env);
        auto* a = new TFormqktj;
        a->setAttribute(Qt::WA_DeleteOnClose);
        a->show();
        const QString keyA = a->runKey();
        QCOMPARE(env.count(u"x_khqkb"_s, u"runid= :r"_s, P({{u"r"_s, keyA}})), 3);
        auto* b = new TFormqktj;
        b->setAttribute(Qt::WA_DeleteOnClose);
        b->show();
        QVERIFY(b->runKey() != keyA);
        b->Edit1->setText(u"王"_s);
        b->Edit2->clear();
        b->spSkinButton1->click();
        QCOMPARE(Rows(), u"王五/=-15"_s);
        QCOMPARE(b->panelText(1), u"1"_s);
        QCOMPARE(b->panelText(3), u"-15"_s);
        QCOMPARE(env.count(u"x_khqkb"_s, u"runid= :r"_s, P({{u"r"_s, keyA}})), 3);
        QCOMPARE(env.count(u"x_khqkb"_s), 4);
        a->spSkinButton1->click();
        QCOMPARE(env.count(u"x_khqkb"_s, u"runid= :r"_s, P({{u"r"_s, b->runKey()}})), 1);
        CloseWindow(b);
        QCOMPARE(env.count(u"x_khqkb"_s), 3);
        CloseWindow(a);
        QCOMPARE(env.count(u"x_khqkb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }
};

class DebtMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::unpin(); }

    // 欠款还款管理 and 欠款余额查询 close the other windows but keep the status
    // board; each window opens once, maximised.
    void menuOpensBesideTheBoard() {
        TestEnv env;
        Arrange(env);
        env.loginAs(u"admin"_s);
        TFormmain main;
        main.show();
        main.Timer1->stop();
        ApplyRights(&main);
        main.menuItem(u"s_clztt"_s)->trigger();
        QVERIFY(Formftgl);
        main.menuItem(u"s_wldwxx"_s)->trigger(); // another list window
        QCOMPARE(main.mdi->subWindowList().size(), 1);
        main.menuItem(u"s_clztt"_s)->trigger();
        QVERIFY(main.menuItem(u"N11"_s)->isEnabled());
        main.menuItem(u"N11"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TFormkhqkcx* debts = Formkhqkcx;
        QVERIFY(debts);
        QVERIFY(Formftgl);
        QCOMPARE(main.mdi->subWindowList().size(), 2);
        auto* sub = qobject_cast<QMdiSubWindow*>(debts->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        QCOMPARE(debts->windowTitle(), u"欠款还款管理"_s);
        // Opened again: the window stands once beside the board.
        main.BitBtn1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(Formkhqkcx);
        QCOMPARE(main.mdi->subWindowList().size(), 2);

        main.menuItem(u"N12"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formkhqkcx);
        QVERIFY(Formqktj);
        QVERIFY(Formftgl);
        QCOMPARE(main.mdi->subWindowList().size(), 2);
        CloseOtherForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formqktj);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(DebtStatisticsTest)
MARVOLT_TEST(DebtMenuTest)
#include "statistics_test.moc"
