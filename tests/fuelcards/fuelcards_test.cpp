// Fuel cards and top-ups through their windows: the running balance follows
// each event (add, top-up, top-up delete, card change, card delete) and is
// never recomputed from the credits.
#include "masterdata/fixtures.h"

#include "app/mainform.h"
#include "core/dbware.h"
#include "core/forms.h"
#include "core/pickdate.h"
#include "core/windowregistry.h"
#include "masterdata/dcykxx.h"
#include "masterdata/xgykxx.h"
#include "masterdata/xzyk.h"
#include "masterdata/ykcz.h"
#include "masterdata/ykczcx.h"
#include "masterdata/ykxx.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The clock is pinned to this date in each test, so expected texts such as 2024-03-05 00:00:00 and
// the date picker's default depend on it. Those literals are typed out separately and have to be
// changed along with it.
const QDate Today(2024, 3, 5);

// Writes the card row straight into the table and adds no credit, so the given balance stands
// alone. Tests that need a history insert the cl_ykczb rows themselves. The fixed date 2024-01-02,
// the name 张三 and the flag 否 are read back or overridden by the change-window test.
void addCard(TestEnv& env, const QString& no, double balance, const QString& issuer = u"中石化"_s) {
    Invariants::skip(QStringLiteral("card-balance")); // seeded without its owner or history
    env.exec(u"insert into cl_ykxxb(ykbh,Fkrq,Jsr,Ykdw,Dqye,Bz,sfty) values(:n,'2024-01-02 00:00:00','张三',:d,:b,"
             "'','否')"_s,
             {{u"n"_s, no}, {u"d"_s, issuer}, {u"b"_s, balance}});
}

double balanceOf(TestEnv& env, const QString& no) {
    return env.scalar(u"select Dqye from cl_ykxxb where ykbh=:n"_s, {{u"n"_s, no}}).toDouble();
}

// One stored credit. For a consistent row before + amount = after, for example 500 + 200 = 700;
// kind is the text from fkfs, which separates the opening credit (新卡金额) from later top-ups (充值金额).
struct Credit {
    double before, amount, after;
    QString kind;
};
// The card's credits in the order they were written.
QList<Credit> creditsOf(const QString& no) {
    db::Query q;
    q.SQL.Add(u"select * from cl_ykczb where ykbh=:n order by iid"_s);
    q.ParamByName(u"n"_s).setValue(no);
    q.Open();
    QList<Credit> out;
    for (q.First(); !q.Eof(); q.Next())
        out << Credit{q.FieldByName(u"Czqje"_s).AsFloat(), q.FieldByName(u"czje"_s).AsFloat(),
                      q.FieldByName(u"czhje"_s).AsFloat(), q.FieldByName(u"fkfs"_s).AsString()};
    return out;
}

// Turns a whole history into one string, for example "0/500/500 新卡金额; 500/200/700 充值金额". A single
// comparison then checks the number of credits, their order and their values, and a failure prints
// them all. Whole amounts appear without decimals, so 500.0 reads as 500.
QString describe(const QList<Credit>& cs) {
    QStringList s;
    for (const Credit& c : cs)
        s << u"%1/%2/%3 %4"_s.arg(c.before).arg(c.amount).arg(c.after).arg(c.kind);
    return s.join(u"; "_s);
}

// Runs the top-up window from the top-up list; `fill` plays the operator.
void runTopUp(std::function<void(TFormykcz*)> fill) {
    // The handler has to be registered before the click, because the click is what opens the
    // window it waits for. Formykczcx must already be open, so callers go through
    // WindowRegistry::open first. Each script passed as `fill` ends by clicking CloseButton.
    Modal::intercept(u"TFormykcz"_s, [fill](QDialog* d) {
        auto* w = static_cast<TFormykcz*>(d);
        // The window is shown and activated before the script runs because
        // QApplication::focusWidget() returns null while no window of the application is active,
        // and the scripts compare against it.
        w->show();
        Activate(w);
        fill(w);
    });
    Formykczcx->AddButton->click();
}

void closeLists() {
    CloseOtherForms();
    // Objects released with deleteLater() survive until their DeferredDelete event is delivered.
    // Delivering it here makes sure windows closed by one test are gone before the next one opens
    // its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Each test builds its own TestEnv, pins the clock, seeds rows by SQL, works the windows as an
// operator would, and then checks both the widgets and the tables. Slots ending in _data feed the
// test of the same name, which runs once for each row with a fresh environment.
class FuelCardWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also when a check has failed and
    // returned early. The test's local TestEnv has been destroyed by then, so the list windows are
    // closed after the environment is gone.
    void cleanup() { closeLists(); }

    // The add window's refusals, in their fixed order; nothing is written.
    void addRefusesIncompleteCards_data() {
        QTest::addColumn<QStringList>("values"); // Edit1, Edit2, Edit5
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The number consists of two blanks, not an empty string: blanks alone count as empty. The
        // test later checks that the two blanks are still in the field after the refusal.
        QTest::newRow("number") << QStringList{u"  "_s, u"2024-03-01"_s, u"1"_s} << u"油卡编号不能为空！"_s
                                << u"Edit1"_s;
        QTest::newRow("date") << QStringList{u"A1"_s, QString(), u"1"_s} << u"发卡日期不能为空！"_s << u"Edit2"_s;
        // Two things are wrong here, month 13 and the missing balance. The balance message is
        // expected, which pins the order: all three fields are tested for being empty before the
        // date's format is looked at.
        QTest::newRow("balance before date format")
            << QStringList{u"A1"_s, u"2024-13-01"_s, QString()} << u"当前余额不能为空！"_s << u"Edit5"_s;
        // The same impossible date with a balance filled in, so now the format check is reached
        // and focus goes back to the date.
        QTest::newRow("date format") << QStringList{u"A1"_s, u"2024-13-01"_s, u"1"_s} << u"发卡日期格式不对！"_s
                                     << u"Edit2"_s;
        // Differs from the seeded OLD-1 only by case. The fields are all valid, so the refusal
        // comes from the look-up in the table. An empty focus column means that the test makes no
        // claim about where the focus ends up.
        QTest::newRow("duplicate, any case")
            << QStringList{u"old-1"_s, u"2024-03-01"_s, u"1"_s} << u"存在相同的油卡编号，不能保存！"_s << QString();
        // The number of a deleted card whose refuellings are still stored.
        QTest::newRow("number of a deleted card with refuellings")
            << QStringList{u"gone-1"_s, u"2024-03-01"_s, u"1"_s} << u"该油卡编号已有加油记录，不能用作新卡编号！"_s
            << QString();
    }
    void addRefusesIncompleteCards() {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        // This is the one card expected in the table at the end; a count of 2 there would mean a
        // refused card had been written.
        addCard(env, u"OLD-1"_s, 5);
        // A card GONE-1 was deleted; its card refuelling stays on record.
        env.exec(
            u"insert into cl_jyjlb(Cphm,Jydrq,Fkfs,Ykbh,Je) values('京A1','2024-02-01 00:00:00','油卡','GONE-1',100)"_s);
        WindowRegistry::open(u"TFormykxx"_s);
        // A failed QCOMPARE inside this lambda returns from the lambda only. The test function
        // carries on after the click, so the table checks below still run even when a check in the
        // window has failed.
        Modal::intercept(u"TFormxzyk"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzyk*>(d);
            w->show();
            Activate(w);
            w->Edit1->setText(values[0]);
            w->Edit2->setText(values[1]);
            w->Edit5->setText(values[2]);
            // Focus is parked on a field that no data row names. A later match with Edit1, Edit2
            // or Edit5 therefore shows that the refusal itself moved the focus.
            FocusOn(w->Edit6);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), message);
            if (!focus.isEmpty())
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(w->Edit1->text(), values[0]); // fields stay as typed
            w->CloseButton->click();
        });
        Formykxx->AddButton->click();
        QCOMPARE(env.count(u"cl_ykxxb"_s), 1);
        QCOMPARE(env.count(u"cl_ykczb"_s), 0);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // A new card: the balance is the opening amount, recorded as its first credit.
    void addWritesCardAndOpeningCredit() {
        TestEnv env;
        // The time of day is 10:15, yet the credit is expected with 00:00:00, so only the date
        // part of the clock may reach the drq column.
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        CreatePickedTables(env);
        env.loginAs(u"op7"_s);
        // One employee and one company, so the two pick lists opened further down each have a
        // single row to offer. Their handlers can confirm at once without choosing a row first.
        env.exec(u"insert into cl_ygb(pyzjh,ygxm) values('ls','李四')"_s);
        env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh) values('中石油','zsy')"_s);
        WindowRegistry::open(u"TFormykxx"_s);
        QCOMPARE(Formykxx->panelText(1), u"0"_s);
        Modal::intercept(u"TFormxzyk"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzyk*>(d);
            w->show();
            Activate(w);
            QCOMPARE(QApplication::focusWidget(), w->Edit1);
            w->Edit1->setText(u"A001"_s);
            PressEnter(w->Edit1);
            QCOMPARE(QApplication::focusWidget(), w->Edit2);
            QVERIFY(w->BitBtn1->isVisible());
            // A handler for the nested dialog is registered from inside the outer window's
            // handler, right before the button that opens it. The picked day must arrive as
            // yyyy-MM-dd text and the focus must move on to Edit3.
            Modal::intercept(u"TBrDateForm"_s, [](QDialog* p) {
                static_cast<TBrDateForm*>(p)->Calendar->setSelectedDate(QDate(2024, 2, 29));
                static_cast<TBrDateForm*>(p)->OKBtn->click();
            });
            w->BitBtn1->click();
            QCOMPARE(w->Edit2->text(), u"2024-02-29"_s);
            QCOMPARE(QApplication::focusWidget(), w->Edit3);
            QVERIFY(w->BitBtn2->isVisible());
            Modal::intercept(u"TFormdcycr"_s, [](QDialog* p) { static_cast<PickList*>(p)->BitBtn1->click(); });
            w->BitBtn2->click();
            QCOMPARE(w->Edit3->text(), u"李四"_s);
            QVERIFY(w->BitBtn2->isHidden());
            QCoreApplication::processEvents(); // the pick list's window has gone
            FocusOn(w->Edit4);
            QVERIFY(w->BitBtn3->isVisible());
            Modal::intercept(u"TFormdcdwxx"_s, [](QDialog* p) { static_cast<PickList*>(p)->BitBtn1->click(); });
            w->BitBtn3->click();
            QCOMPARE(w->Edit4->text(), u"中石油"_s);
            QCOMPARE(QApplication::focusWidget(), w->Edit5);
            QTest::keyClicks(w->Edit5, u"5x0-0"_s); // the key filter drops the letter
            QCOMPARE(w->Edit5->text(), u"50-0"_s);
            // setText() sends no key events, so it bypasses the key filter tested above. The
            // filter only limits typing and does not validate: 50-0 passed it, and the number is
            // really checked by the conversion on saving.
            w->Edit5->setText(u"500"_s);
            PressEnter(w->Edit5);
            QCOMPARE(QApplication::focusWidget(), w->Edit6);
            w->Edit6->setText(u"备用卡"_s);
            PressEnter(w->Edit6); // end of the chain: nothing happens
            QCOMPARE(QApplication::focusWidget(), w->Edit6);
            // Nothing may be stored before SaveButton is clicked. This differs from the top-up
            // window, where Enter in the last field does save.
            QCOMPARE(env.count(u"cl_ykxxb"_s), 0);
            w->SaveButton->click();
            // Stays open, cleared, ready for the next card; the list shows the new one.
            QVERIFY(w->isVisible());
            QVERIFY(w->Edit1->text().isEmpty() && w->Edit5->text().isEmpty() && w->Edit6->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), w->Edit1);
            // The list behind the window is already refreshed while the add window is still open,
            // not only after it closes.
            QCOMPARE(dbhouse->qykcx->RecordCount(), 1);
            w->CloseButton->click();
        });
        Formykxx->AddButton->click();
        QCOMPARE(env.prompts.texts(), QStringList{}); // no message on success
        // In SQL, || with a null operand gives null, so this one comparison also proves that none
        // of the five columns was left null.
        QCOMPARE(env.scalar(u"select Fkrq||'|'||Jsr||'|'||Ykdw||'|'||Bz||'|'||sfty from cl_ykxxb where ykbh='A001'"_s)
                     .toString(),
                 u"2024-02-29 00:00:00|李四|中石油|备用卡|否"_s);
        QCOMPARE(balanceOf(env, u"A001"_s), 500.0);
        // The opening amount is booked like a top-up from zero: 0 before, 500 added, 500 after,
        // which equals the card's stored balance.
        QCOMPARE(describe(creditsOf(u"A001"_s)), u"0/500/500 新卡金额"_s);
        // The credit does not copy the card's date and person. The card keeps the issue date
        // 2024-02-29 and the picked name 李四, while its credit carries today's date and the
        // logged-in operator op7. Issuer and remark are the same in both.
        QCOMPARE(env.scalar(u"select drq||'|'||jsr||'|'||ykdw||'|'||Bz from cl_ykczb"_s).toString(),
                 u"2024-03-05 00:00:00|op7|中石油|备用卡"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Card and opening credit land together or not at all.
    void addIsOneTransaction() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        // The trigger makes the credit insert fail while the card insert would succeed by itself.
        // If the two were committed separately, one card would be left behind and the count of 0
        // at the end would fail.
        env.exec(
            u"create trigger no_credit before insert on cl_ykczb begin select raise(abort,'credits locked'); end"_s);
        WindowRegistry::open(u"TFormykxx"_s);
        Modal::intercept(u"TFormxzyk"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzyk*>(d);
            w->show();
            w->Edit1->setText(u"T1"_s);
            w->Edit2->setText(u"2024-03-01"_s);
            w->Edit5->setText(u"100"_s);
            // QTest::mouseClick sends press and release events through Qt's event delivery, while
            // click() calls the connected slots directly. The saves and queries here that end in
            // an error prompt use the mouse; plain refusals use click().
            QTest::mouseClick(w->SaveButton, Qt::LeftButton);
            QVERIFY(env.prompts.shown().last().details.contains(u"credits locked"_s));
            // After a failed save the fields keep their text, unlike after a successful one, so
            // the operator can try again without retyping.
            QCOMPARE(w->Edit1->text(), u"T1"_s);
            w->Edit5->setText(u"1.2.3"_s); // not a number: the conversion error, nothing written
            QTest::mouseClick(w->SaveButton, Qt::LeftButton);
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            w->CloseButton->click();
        });
        Formykxx->AddButton->click();
        QCOMPARE(env.count(u"cl_ykxxb"_s), 0);
        QCOMPARE(env.count(u"cl_ykczb"_s), 0);
    }

    // Top-up after a look-up by prefix: before, amount, after; the balance follows.
    void topUpAfterLookup() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        env.loginAs(u"op7"_s);
        addCard(env, u"A001"_s, 500, u"中石化一站"_s);
        // Gives the card the history that matches its balance of 500, so the final comparison can
        // show the new credits continuing from it.
        env.exec(u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,fkfs) values('A001','中石化一站',0,500,500,"
                 "'2024-01-02 00:00:00','新卡金额')"_s);
        WindowRegistry::open(u"TFormykczcx"_s);
        runTopUp([&](TFormykcz* w) {
            QCOMPARE(QApplication::focusWidget(), w->Edit1);
            QVERIFY(w->BitBtn2->isVisible());
            QVERIFY(w->Edit3->isReadOnly());
            // Lower case and only a prefix of A001. With a single match no pick list appears; the
            // field takes the number as stored, issuer and balance are filled in, and the focus
            // goes to the amount.
            w->Edit1->setText(u"a0"_s);
            PressEnter(w->Edit1);
            QCOMPARE(w->Edit1->text(), u"A001"_s);
            QCOMPARE(w->Edit2->text(), u"中石化一站"_s);
            QCOMPARE(w->Edit3->text(), u"500"_s);
            QCOMPARE(QApplication::focusWidget(), w->Edit4);
            // The look-up works through the shared query dbhouse->qty and has to leave it closed.
            // The other look-up test checks the same after a choice from the pick list and after a
            // search without a match.
            QVERIFY(!dbhouse->qty->Active());
            w->Edit4->setText(u"200"_s);
            PressEnter(w->Edit4);
            QCOMPARE(QApplication::focusWidget(), w->Edit5);
            w->Edit5->setText(u"三月"_s);
            PressEnter(w->Edit5); // Enter in the remark saves
            // 500 stored plus 200 gives the 700 in the message. The text is compared whole,
            // including the \r\n between its two lines.
            QCOMPARE(env.prompts.last(), u"充值成功\r\n当前余额为：700"_s);
            for (QLineEdit* e : {w->Edit1, w->Edit2, w->Edit3, w->Edit4, w->Edit5})
                QVERIFY(e->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), w->Edit1);
            QCOMPARE(dbhouse->qykczcx->RecordCount(), 2); // the list shows the new credit
            // Exactly "0" is refused; another zero text is a zero credit.
            w->Edit1->setText(u"A001"_s);
            // The refusal compares text, not value. "0" is stopped, but "0.0" further down goes
            // through and is booked as 700/0/700, with the message repeating the unchanged balance
            // of 700.
            w->Edit4->setText(u"0"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"本次充值金额不能0！"_s);
            QCOMPARE(QApplication::focusWidget(), w->Edit4);
            w->Edit4->clear();
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"本次充值金额不能为空！"_s);
            w->Edit4->setText(u"0.0"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"充值成功\r\n当前余额为：700"_s);
            w->Edit1->clear();
            w->Edit4->setText(u"5"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"油卡编号不能为空！"_s);
            w->CloseButton->click();
        });
        // Exactly three credits: the seeded one, the 200 and the zero one. The refused attempts
        // with "0", with an empty amount and with an empty card number have left no rows.
        QCOMPARE(describe(creditsOf(u"A001"_s)), u"0/500/500 新卡金额; 500/200/700 充值金额; 700/0/700 充值金额"_s);
        QCOMPARE(balanceOf(env, u"A001"_s), 700.0);
        QCOMPARE(env.scalar(u"select drq||'|'||jsr||'|'||ykdw||'|'||Bz from cl_ykczb where czje=200"_s).toString(),
                 u"2024-03-05 00:00:00|op7|中石化一站|三月"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Without a look-up, or with the number changed after one, the credit starts
    // from the named card's stored balance; an unknown number is refused.
    void topUpReadsTheNamedCardsBalance() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        addCard(env, u"A001"_s, 700, u"一站"_s);
        addCard(env, u"B002"_s, 50, u"二站"_s);
        WindowRegistry::open(u"TFormykczcx"_s);
        runTopUp([&](TFormykcz* w) {
            // Typed, never looked up: the before-balance field is empty.
            w->Edit1->setText(u"B002"_s);
            // There was no look-up, so Edit3 holds no balance to start from. The stored 50 has to
            // be read at save time: 50 + 25.5 = 75.5.
            w->Edit4->setText(u"25.5"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"充值成功\r\n当前余额为：75.5"_s);
            // Looked up A001, then changed to B002 before saving.
            w->Edit1->setText(u"A001"_s);
            w->BitBtn2->click();
            QCOMPARE(w->Edit3->text(), u"700"_s);
            // Edit3 still shows A001's 700 at this point. Starting from the field would give 710
            // for B002; the stored 75.5 plus 10 gives the expected 85.5. The lower-case number
            // must still find the card.
            w->Edit1->setText(u"b002"_s);
            w->Edit4->setText(u"10"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"充值成功\r\n当前余额为：85.5"_s);
            // A card spent meanwhile (refuelling) keeps its debit.
            w->Edit1->setText(u"A001"_s);
            w->BitBtn2->click();
            // The window shows 700 while the table now says 600. The save must yield 600 + 100 =
            // 700; adding to the shown figure would give 800 and wipe out the 100 spent.
            env.exec(u"update cl_ykxxb set Dqye=600 where ykbh='A001'"_s);
            w->Edit4->setText(u"100"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"充值成功\r\n当前余额为：700"_s);
            // A number that names no card.
            w->Edit1->setText(u"A00"_s);
            // A00 is a prefix of A001, which is enough for the look-up but not for saving: the
            // save needs the complete number. The amount stays in its field and the focus returns
            // to the number.
            w->Edit4->setText(u"100"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"没有此油卡编号，不能充值！"_s);
            QCOMPARE(QApplication::focusWidget(), w->Edit1);
            QCOMPARE(w->Edit4->text(), u"100"_s);
            // An amount that is no number stops with the conversion error.
            w->Edit1->setText(u"A001"_s);
            w->Edit4->setText(u"12元"_s);
            QTest::mouseClick(w->SaveButton, Qt::LeftButton);
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            w->CloseButton->click();
        });
        QCOMPARE(describe(creditsOf(u"B002"_s)), u"50/25.5/75.5 充值金额; 75.5/10/85.5 充值金额"_s);
        QCOMPARE(balanceOf(env, u"B002"_s), 85.5);
        // Only the one successful top-up is recorded for A001. The credit starts from 600, the
        // balance at save time, and neither A00 nor the amount 12元 has added a row.
        QCOMPARE(describe(creditsOf(u"A001"_s)), u"600/100/700 充值金额"_s);
        QCOMPARE(balanceOf(env, u"A001"_s), 700.0);
        // Rows name the card as stored, with its own issuer where none or another card's was shown.
        QCOMPARE(env.scalar(u"select group_concat(Ykbh||':'||ykdw, ',') from cl_ykczb where ykbh='b002'"_s).toString(),
                 u"B002:二站,B002:二站"_s);
        QCOMPARE(env.count(u"cl_ykczb"_s), 3);
    }

    // The credit and the balance change land together.
    void topUpIsOneTransaction() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        addCard(env, u"A001"_s, 100);
        // Here the trigger blocks the other half of the save, the balance update. A credit
        // committed before that update would remain as one row, and the count of 0 at the end
        // would fail.
        env.exec(
            u"create trigger no_balance before update on cl_ykxxb begin select raise(abort,'balance locked'); end"_s);
        WindowRegistry::open(u"TFormykczcx"_s);
        runTopUp([&](TFormykcz* w) {
            w->Edit1->setText(u"A001"_s);
            w->Edit4->setText(u"50"_s);
            QTest::mouseClick(w->SaveButton, Qt::LeftButton);
            QVERIFY(env.prompts.shown().last().details.contains(u"balance locked"_s));
            QCOMPARE(w->Edit4->text(), u"50"_s); // nothing cleared, nothing said about success
            w->CloseButton->click();
        });
        QCOMPARE(env.count(u"cl_ykczb"_s), 0);
        QCOMPARE(balanceOf(env, u"A001"_s), 100.0);
    }

    // Several cards match: the pick list; none: the message, fields as typed.
    void lookupChoosesAmongSeveral() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        // C1 and C2 share a prefix and lead to the pick list. X_1 and XY1 differ only where an
        // unescaped "_" in a LIKE pattern would match either character.
        addCard(env, u"C1"_s, 10, u"甲"_s);
        addCard(env, u"C2"_s, 20, u"乙"_s);
        addCard(env, u"X_1"_s, 30, u"丙"_s);
        addCard(env, u"XY1"_s, 40, u"丁"_s);
        WindowRegistry::open(u"TFormykczcx"_s);
        runTopUp([&](TFormykcz* w) {
            Modal::intercept(u"TFormdcykxx"_s, [&](QDialog* d) {
                auto* p = static_cast<TFormdcykxx*>(d);
                QCOMPARE(p->windowTitle(), u"Formdcykxx"_s);
                QVERIFY(p->BitBtn3->isHidden()); // "新增" stays hidden
                QCOMPARE(p->shared()->RecordCount(), 2);
                // Record numbers start at 1, so this moves to C2. The check on Edit1 then proves
                // that the chosen row is taken over and not simply the first match.
                p->shared()->setRecNo(2);
                p->BitBtn1->click();
            });
            w->Edit1->setText(u"c"_s);
            PressEnter(w->Edit1);
            QCOMPARE(w->Edit1->text(), u"C2"_s);
            QCOMPARE(w->Edit2->text(), u"乙"_s);
            QCOMPARE(w->Edit3->text(), u"20"_s);
            QCOMPARE(QApplication::focusWidget(), w->Edit4);
            QVERIFY(!dbhouse->qty->Active());
            // Returned without a choice: the fields keep what they had.
            Modal::intercept(u"TFormdcykxx"_s, [](QDialog* d) { static_cast<PickList*>(d)->BitBtn2->click(); });
            // The handler above was registered anew for this second opening of the list. Leaving
            // by BitBtn2 must change nothing: Edit1 keeps the typed C, and Edit3 keeps 20 from the
            // earlier choice.
            w->Edit1->setText(u"C"_s);
            PressEnter(w->Edit1);
            QCOMPARE(w->Edit1->text(), u"C"_s);
            QCOMPARE(w->Edit3->text(), u"20"_s);
            // "_" is a character of the number, not a wildcard: one card.
            w->Edit1->setText(u"X_"_s);
            // As a wildcard, X_ would match both X_1 and XY1 and open the pick list. Taken
            // literally it matches one card, which is filled in directly with its balance of 30.
            PressEnter(w->Edit1);
            QCOMPARE(w->Edit1->text(), u"X_1"_s);
            QCOMPARE(w->Edit3->text(), u"30"_s);
            w->Edit1->setText(u"Z9"_s);
            // This text was typed by hand and belongs to no card. A search without a match must
            // not clear or overwrite it.
            w->Edit2->setText(u"自填"_s);
            PressEnter(w->Edit1);
            QCOMPARE(env.prompts.last(), u"没有查询到您需要的记录!"_s);
            QCOMPARE(w->Edit1->text(), u"Z9"_s);
            QCOMPARE(w->Edit2->text(), u"自填"_s);
            QVERIFY(!dbhouse->qty->Active());
            w->CloseButton->click();
        });
        QCOMPARE(env.count(u"cl_ykczb"_s), 0);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Deleting a credit: the super user only (any letter case); the stored
    // balance, as it is at delete time, loses the row's amount.
    void topUpDeleteByAdminOnly_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("admin") << u"admin"_s << true;
        QTest::newRow("Admin") << u"Admin"_s << true;
        QTest::newRow("other") << u"op7"_s << false;
    }
    void topUpDeleteByAdminOnly() {
        QFETCH(QString, op);
        QFETCH(bool, allowed);
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        env.loginAs(op);
        addCard(env, u"A001"_s, 700);
        // The credits add up to the card's 700, which is also the sum the list shows on opening.
        // The history is consistent before anything is deleted.
        env.exec(u"insert into cl_ykczb(Ykbh,ykdw,Czqje,czje,czhje,drq,fkfs) values"
                 "('A001','x',0,500,500,'2024-01-02 00:00:00','新卡金额'),"
                 "('A001','x',500,200,700,'2024-02-02 00:00:00','充值金额')"_s);
        WindowRegistry::open(u"TFormykczcx"_s);
        QCOMPARE(Formykczcx->panelText(3), u"700"_s);
        // Grid rows count from 0, so this selects the second credit, the top-up of 200.
        Formykczcx->DBGrid1->clickRow(1);
        if (!allowed) {
            Formykczcx->DeleteButton->click();
            // The complete list of prompts is compared, so the refusal has to be the only message:
            // another operator is turned away before the confirmation question is asked.
            QCOMPARE(env.prompts.texts(), QStringList{u"您不是admin操作员，没有此功能！"_s});
            QCOMPARE(env.count(u"cl_ykczb"_s), 2);
            QCOMPARE(balanceOf(env, u"A001"_s), 700.0);
            return;
        }
        // The answer is set before the click because the question is asked and answered while the
        // click is still running. With No, both credits must remain.
        env.prompts.answer(Prompt::mrNo);
        Formykczcx->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除你选择的这条记录吗？"_s);
        QCOMPARE(env.prompts.shown().last().caption, u"询问"_s);
        QCOMPARE(env.count(u"cl_ykczb"_s), 2);
        // Spent 40 by refuelling since the top-up: the debit stays.
        env.exec(u"update cl_ykxxb set Dqye=660 where ykbh='A001'"_s);
        env.prompts.answer(Prompt::mrYes);
        Formykczcx->DeleteButton->click();
        // 660 stored at this moment minus the 200 of the deleted row gives 460. Going back to that
        // row's before value of 500 would have undone the 40 spent in between.
        QCOMPARE(balanceOf(env, u"A001"_s), 460.0);
        QCOMPARE(describe(creditsOf(u"A001"_s)), u"0/500/500 新卡金额"_s); // the others keep their values
        QCOMPARE(Formykczcx->panelText(1), u"1"_s);
        QCOMPARE(Formykczcx->panelText(3), u"500"_s);
        env.prompts.answer(Prompt::mrYes);
        Formykczcx->DBGrid1->clickRow(0);
        Formykczcx->DeleteButton->click();
        // 460 - 500 = -40: the balance is neither held at zero nor does a negative result prevent
        // the deletion. Even the opening credit can be deleted this way.
        QCOMPARE(balanceOf(env, u"A001"_s), -40.0);
        QCOMPARE(Formykczcx->panelText(3), u"0"_s);
        // An empty list: nothing asked.
        const int shown = env.prompts.shown().size();
        Formykczcx->DeleteButton->click();
        QCOMPARE(env.prompts.shown().size(), shown);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Filter by card or issuer prefix and an inclusive date range, with the sum.
    void topUpListFiltersAndSums_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("sum");
        // No filter at all: 12.5 + 20 + 60.5 + 30 + 989.5 = 1112.5. Count and sum are kept as text
        // because they are compared with the status panels.
        QTest::newRow("all") << QString() << QString() << QString() << u"5"_s << u"1112.5"_s;
        // The rows of 1, 2 and 3 March count: 20 + 60.5 + 30 = 110.5. Leaving out either end would
        // lose the 20 or the 30.
        QTest::newRow("both bounds inclusive")
            << QString() << u"2024-03-01"_s << u"2024-03-03"_s << u"3"_s << u"110.5"_s;
        QTest::newRow("from only") << QString() << u"2024-03-03"_s << QString() << u"2"_s << u"1019.5"_s;
        // The bound is written without leading zeros and must still be read as 1 March. It takes
        // in 12.5 + 20 = 32.5, with the row of that day included.
        QTest::newRow("to only") << QString() << QString() << u"2024-3-1"_s << u"2"_s << u"32.5"_s;
        QTest::newRow("card prefix") << u"b"_s << QString() << QString() << u"2"_s << u"90.5"_s;
        // Text and dates apply together, and the text is matched against the issuer as well as the
        // card number: 60.5 + 989.5 = 1050.
        QTest::newRow("issuer prefix and range")
            << u"中石油"_s << u"2024-03-02"_s << u"2024-03-10"_s << u"2"_s << u"1050"_s;
        // With no rows the sum panel must read 0 and not stay blank, although SUM over no rows is
        // null in SQL.
        QTest::newRow("none") << u"Q"_s << QString() << QString() << u"0"_s << u"0"_s;
    }
    void topUpListFiltersAndSums() {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, count);
        QFETCH(QString, sum);
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        const struct {
            const char *card, *issuer, *day;
            double amount;
        } rows[] = {
            {"A1", "中石化", "2024-02-28", 12.5},  {"A1", "中石化", "2024-03-01", 20},
            {"B1", "中石油", "2024-03-02", 60.5},  {"B2", "中石化", "2024-03-03", 30},
            {"A2", "中石油", "2024-03-04", 989.5},
        };
        // The before and after balances are left out, as the list's count and sum depend on czje
        // alone. The strings holding Chinese text go through fromUtf8; the plain ASCII dates can
        // use fromLatin1.
        for (const auto& r : rows)
            env.exec(u"insert into cl_ykczb(Ykbh,ykdw,czje,drq,fkfs) values(:c,:i,:a,:d,'充值金额')"_s,
                     {{u"c"_s, QString::fromUtf8(r.card)},
                      {u"i"_s, QString::fromUtf8(r.issuer)},
                      {u"a"_s, r.amount},
                      {u"d"_s, QDate::fromString(QString::fromLatin1(r.day), Qt::ISODate)}});
        WindowRegistry::open(u"TFormykczcx"_s);
        // The unfiltered list is checked first for each data row, so the figures after the query
        // are known to come from the filter and not from a list that was short to begin with.
        QCOMPARE(Formykczcx->panelText(1), u"5"_s);
        QCOMPARE(Formykczcx->panelText(2), u"充值金额合计"_s);
        QCOMPARE(Formykczcx->panelText(3), u"1112.5"_s);
        Formykczcx->Edit1->setText(text);
        Formykczcx->Edit2->setText(from);
        Formykczcx->Edit3->setText(to);
        Formykczcx->QueryButton->click();
        QCOMPARE(Formykczcx->panelText(1), count);
        QCOMPARE(Formykczcx->panelText(3), sum);
        QCOMPARE(dbhouse->qykczcx->RecordCount(), count.toInt());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Date buttons fill the range; a range bound that is no date stops the query.
    void topUpListDateButtonsAndBadDates() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        env.exec(u"insert into cl_ykczb(Ykbh,czje,drq) values('A1',5,'2024-03-05 00:00:00')"_s);
        WindowRegistry::open(u"TFormykczcx"_s);
        Formykczcx->show();
        // No day is selected, so accepting the dialog returns the date it opens with, which has to
        // be the pinned 2024-03-05.
        Modal::intercept(u"TBrDateForm"_s, [](QDialog* p) { static_cast<TBrDateForm*>(p)->OKBtn->click(); });
        Formykczcx->BitBtn1->click();
        QCOMPARE(Formykczcx->Edit2->text(), u"2024-03-05"_s);
        // QWidget::focusWidget() gives the last child of this window to receive focus, so this
        // check works even when the window is not the active one.
        QCOMPARE(Formykczcx->focusWidget(), Formykczcx->Edit3);
        QVERIFY(Formykczcx->BitBtn1->isVisible());
        Modal::intercept(u"TBrDateForm"_s, [](QDialog* p) { static_cast<TBrDateForm*>(p)->OKBtn->click(); });
        Formykczcx->BitBtn2->click();
        QCOMPARE(Formykczcx->Edit3->text(), u"2024-03-05"_s);
        Formykczcx->QueryButton->click();
        QCOMPARE(Formykczcx->panelText(1), u"1"_s);
        QCOMPARE(Formykczcx->panelText(3), u"5"_s);
        Formykczcx->Edit3->setText(u"三月"_s);
        QTest::mouseClick(Formykczcx->QueryButton, Qt::LeftButton);
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        // After the failed conversion the list must be closed and the grid empty. Rows of the
        // previous query left on screen could be taken for the result of the new range.
        QVERIFY(!dbhouse->qykczcx->Active());
        QCOMPARE(Formykczcx->DBGrid1->model()->rowCount(), 0);
    }

    // The change window writes what may change and never the balance.
    void modifyKeepsNumberAndBalance() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        addCard(env, u"A001"_s, 700);
        addCard(env, u"B002"_s, 50);
        // addCard writes 否, so the flag is switched here. The check box must then open ticked, and
        // the saved row must still say 是.
        env.exec(u"update cl_ykxxb set sfty='是' where ykbh='A001'"_s);
        WindowRegistry::open(u"TFormykxx"_s);
        Formykxx->DBGrid1->clickRow(1);
        Formykxx->DBGrid1->clickRow(0);
        // Record numbers start at 1 and grid rows at 0, so this is the same card as the row just
        // clicked, A001.
        dbhouse->qykcx->setRecNo(1);
        Modal::intercept(u"TFormxgykxx"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxgykxx*>(d);
            w->show();
            Activate(w);
            QCOMPARE(w->windowTitle(), u"修改油卡信息"_s);
            QCOMPARE(w->Edit1->text(), u"A001"_s);
            QCOMPARE(w->Edit2->text(), u"2024-01-02"_s);
            QCOMPARE(w->Edit3->text(), u"张三"_s);
            QCOMPARE(w->Edit5->text(), u"700"_s);
            QVERIFY(child<QCheckBox>(w, "cb1")->isChecked());
            QVERIFY(w->Edit1->isReadOnly() && w->Edit5->isReadOnly());
            FocusOn(w->Edit2);
            QVERIFY(w->BitBtn1->isHidden());
            PressEnter(w->Edit2); // no Enter chain here
            QCOMPARE(QApplication::focusWidget(), w->Edit2);
            FocusOn(w->Edit3);
            QVERIFY(w->BitBtn2->isHidden());
            QCoreApplication::processEvents(); // the pick list's window has gone
            FocusOn(w->Edit4);
            QVERIFY(w->BitBtn3->isVisible());
            // Spent by refuelling while the window is open.
            env.exec(u"update cl_ykxxb set Dqye=640 where ykbh='A001'"_s);
            // The window still shows 700 in Edit5 while the table now holds 640. The save must
            // write only the editable columns; writing Edit5 back would restore 700 and lose the
            // refuelling.
            w->Edit2->setText(u"2024-03-01"_s);
            w->Edit3->setText(u"王五"_s);
            w->Edit4->setText(u"新单位"_s);
            w->Edit6->setText(u"改"_s);
            w->SaveButton->click();
        });
        Formykxx->ModifyButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        // SQLite turns a real number into text with a decimal part, which is why the balance reads
        // 640.0 in the joined string.
        QCOMPARE(env.scalar(u"select Fkrq||'|'||Jsr||'|'||Ykdw||'|'||Bz||'|'||sfty||'|'||Dqye from cl_ykxxb "
                            "where ykbh='A001'"_s)
                     .toString(),
                 u"2024-03-01 00:00:00|王五|新单位|改|是|640.0"_s);
        QCOMPARE(balanceOf(env, u"B002"_s), 50.0);
        QCOMPARE(dbhouse->qykcx->FieldByName(u"ykbh"_s).AsString(), u"A001"_s); // back on the row clicked
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Deleting a card takes its credits with it and nobody else's.
    void cardDeleteTakesItsCredits() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        addCard(env, u"A001"_s, 700, u"甲站"_s);
        addCard(env, u"A002"_s, 50, u"乙站"_s);
        // One credit is stored under a001 in lower case. It belongs to A001 and has to go with it,
        // so the delete must match without regard to case and leave only the A002 row.
        env.exec(u"insert into cl_ykczb(Ykbh,czje,drq) values('A001',500,'2024-01-02 00:00:00'),"
                 "('a001',200,'2024-02-02 00:00:00'),('A002',50,'2024-01-02 00:00:00')"_s);
        WindowRegistry::open(u"TFormykxx"_s);
        child<QLineEdit>(Formykxx, "Edit1")->setText(u"甲"_s); // issuer prefix
        Formykxx->QueryButton->click();
        QCOMPARE(Formykxx->panelText(1), u"1"_s);
        // The answer is set ahead of the click, as the question comes up during it. The filter
        // leaves A001 as the only row in the list, so that is the card being deleted.
        env.prompts.answer(Prompt::mrYes);
        Formykxx->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除A001记录吗？"_s);
        QCOMPARE(env.count(u"cl_ykxxb"_s), 1);
        QCOMPARE(env.count(u"cl_ykczb"_s), 1);
        QCOMPARE(env.count(u"cl_ykczb"_s, u"ykbh='A002'"_s), 1);
        QCOMPARE(Formykxx->panelText(1), u"0"_s); // the filter stays
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // The menu items: the two lists open in the MDI area; the hidden item opens nothing.
    void menuOpensTheLists() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(10, 15)));
        env.loginAs(u"admin"_s);
        auto* m = new TFormmain();
        m->show();
        // QAction::trigger() does nothing on a disabled action, so both items are enabled before
        // they are triggered.
        m->setItemEnabled(u"s_ykxx"_s, true);
        m->setItemEnabled(u"s_ykcz"_s, true);
        m->menuItem(u"s_ykxx"_s)->trigger();
        QVERIFY(Formykxx);
        QCOMPARE(Formykxx->windowTitle(), u"油卡信息管理"_s);
        m->menuItem(u"s_ykcz"_s)->trigger();
        // Opening the second list closes the first, but that window is destroyed only once its
        // DeferredDelete event is delivered. Without this line the check that Formykxx is null
        // would come too early.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formykxx);
        QVERIFY(Formykczcx);
        QCOMPARE(Formykczcx->windowTitle(), u"油卡充值查询"_s);
        QVERIFY(!m->menuItem(u"s_ykgl"_s)->isVisible());
        m->menuItem(u"s_ykgl"_s)->trigger();
        QVERIFY(Formykczcx);
        // The main window was created with new and has no parent, so the test deletes it itself,
        // while env still exists, and then delivers the deferred deletions before the last check.
        delete m;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(FuelCardWindowsTest)
#include "fuelcards_test.moc"
