/*
 * Exercises adding, changing, filtering and deleting rows of cl_ebb through a list window and the
 * modal dialog it opens. Dialog handlers are registered first and run during the click that opens
 * the dialog; afterwards the stored cells and the list's own query are compared. Seeded rows carry
 * values that a save must overwrite, so a skipped write shows up. Prompt answers, too, have to be
 * queued before the click that asks.
 */
#include "fixtures.h"

#include "core/dbware.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "records/ebcx.h"
#include "records/xzeb.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// The pointer is good only while the window is open: addRecords checks that the global Formebcx is
// null again after close().
TFormebcx* OpenList() {
    WindowRegistry::open(u"TFormebcx"_s);
    return Formebcx;
}
// Returns the raw value, so callers choose the reading: toString() for text columns, Text() for
// dqrq, which comes out with a time part, as in 2024-06-01 00:00:00.
QVariant StoredCell(TestEnv& env, const char* column, const QString& djh) {
    return env.scalar(u"select "_s + QLatin1String(column) + u" from cl_ebb where djh= :d"_s, P({{u"d"_s, djh}}));
}
} // namespace

class SecondMaintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // New records: numbered per day and user, the dialog stays open for the
    // next one; the free-text dates keep what was typed; the checks refuse.
    void addRecords() {
        TestEnv env;
        env.loginAs(u"op1"_s, u"002"_s);
        PinToday(2024, 5, 6);
        TFormebcx* w = OpenList();
        QVERIFY(w);
        QCOMPARE(w->panelText(1), u"0"_s);
        QString first;
        Modal::intercept(u"TFormxzeb"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzeb*>(d);
            first = x->edjh->text();
            // EB, the day 240506, the 002 given at login and the counter 00001. After the save the
            // dialog already shows 00002 for the next record.
            QCOMPARE(first, u"EB24050600200001"_s);
            x->BitBtn1->click();
            QCOMPARE(env.prompts.last(), u"车牌号不能为空！"_s);
            x->Edit1->setText(u"京A1"_s);
            x->BitBtn1->click();
            // The checks go in order, plate before due date, so filling in the plate alone moves
            // the refusal on to the next field.
            QCOMPARE(env.prompts.last(), u"二保到期日期不能为空！"_s);
            x->Edit2->setText(u"YY1"_s);
            x->Edit3->setText(u"去年春天"_s);
            // No such day exists, yet it must be stored unchanged in ewrq2, a text column. Edit14
            // feeds dqrq instead, which is kept as a real date.
            x->dates[4]->setText(u"2024-02-30"_s);
            x->Edit13->setText(u"备注一"_s);
            x->Edit14->setText(u"2024-06-01"_s);
            x->BitBtn1->click();
            QCOMPARE(env.prompts.last(), u"新增成功！"_s);
            QCOMPARE(x->edjh->text(), u"EB24050600200002"_s);
            QVERIFY(x->Edit1->text().isEmpty() && x->Edit14->text().isEmpty() && x->dates[4]->text().isEmpty());
            x->Edit1->setText(u"京B2"_s);
            x->Edit14->setText(u"2024-07-01"_s);
            x->BitBtn1->click();
            // QDialog::result() is 0 until the dialog is accepted, so a save that accepted it
            // would show 1 here.
            QCOMPARE(x->result(), 0); // not closed: open for the next record
            x->reject();
        });
        w->BitBtn2->click();
        QCOMPARE(env.count(u"cl_ebb"_s), 2);
        QCOMPARE(StoredCell(env, "cphm", first).toString(), u"京A1"_s);
        QCOMPARE(StoredCell(env, "fzrq", first).toString(), u"去年春天"_s);
        QCOMPARE(StoredCell(env, "ewrq2", first).toString(), u"2024-02-30"_s);
        QCOMPARE(Text(StoredCell(env, "dqrq", first)), u"2024-06-01 00:00:00"_s);
        // No display name was passed at login, so the operator column holds the login itself.
        QCOMPARE(StoredCell(env, "czy", first).toString(), u"op1"_s);
        QCOMPARE(StoredCell(env, "sfcl", first).toString(), u"否"_s);
        QCOMPARE(StoredCell(env, "cphm", u"EB24050600200002"_s).toString(), u"京B2"_s);
        // The list was reopened with its statement.
        QCOMPARE(Column(w->listQuery(), u"cphm"_s), u"京A1,京B2"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formebcx);
    }

    // 修改 replaces the record under its number: new values, open again; a due
    // date that is no date and a failing insert leave the old record as it was.
    void changeRecord() {
        TestEnv env;
        env.loginAs(u"op2"_s);
        // sfcl 是, czy op1 and the remark 旧 all differ from what a save by op2 writes, so the
        // checks can tell the old record from its replacement.
        env.exec(u"insert into cl_ebb(djh,cphm,yyzh,fzrq,ywrq1,dqrq,czy,bzsm,sfcl) values('EB1','京A1','Y1','f',"
                 "'y1','2024-06-01 00:00:00','op1','旧','是')"_s);
        env.exec(u"insert into cl_ebb(djh,cphm,dqrq) values('EB2','京B1','2024-06-02 00:00:00')"_s);
        const int oldIid = env.scalar(u"select iid from cl_ebb where djh='EB1'"_s).toInt();
        // Refuses only the remark 坏, so the same dialog can fail once and then save with another
        // remark. SQLite's abort undoes the insert alone; an earlier delete in the same change
        // must be rolled back separately.
        env.exec(u"create trigger refuse_bad before insert on cl_ebb when new.bzsm='坏' "
                 "begin select raise(abort, 'refused'); end"_s);
        TFormebcx* w = OpenList();
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxzeb"_s, [&](QDialog* d) {
            auto* x = static_cast<TFormxzeb*>(d);
            QCOMPARE(x->edjh->text(), u"EB1"_s);
            QCOMPARE(x->Edit2->text(), u"Y1"_s);
            QCOMPARE(x->Edit3->text(), u"f"_s);
            QCOMPARE(x->dates[0]->text(), u"y1"_s);
            QCOMPARE(x->Edit13->text(), u"旧"_s);
            QCOMPARE(x->Edit14->text(), u"2024-06-01"_s);
            // One value has the shape of a date but month 13, the other is plain words. The
            // message has to quote the rejected text.
            for (const char* bad : {"2024-13-01", "下个月"}) {
                x->Edit14->setText(QString::fromUtf8(bad));
                x->BitBtn1->click();
                QVERIFY(env.prompts.last().contains(QString::fromUtf8(bad)));
            }
            x->Edit14->setText(u"2024-08-01"_s);
            x->Edit13->setText(u"坏"_s);
            x->BitBtn1Click(); // the error box, the old record kept
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            QVERIFY(env.prompts.shown().last().details.contains(u"refused"_s));
            // Looking up by the old iid proves that the very same row is still there, not a copy
            // inserted again under EB1.
            QCOMPARE(env.count(u"cl_ebb"_s, u"iid= :i and bzsm='旧'"_s, P({{u"i"_s, oldIid}})), 1);
            x->Edit13->setText(u"新"_s);
            x->Edit2->setText(u"Y9"_s);
            x->BitBtn1->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        w->BitBtn3->click();
        QCOMPARE(env.count(u"cl_ebb"_s), 2);
        QCOMPARE(env.count(u"cl_ebb"_s, u"djh='EB1'"_s), 1);
        QCOMPARE(StoredCell(env, "yyzh", u"EB1"_s).toString(), u"Y9"_s);
        QCOMPARE(Text(StoredCell(env, "dqrq", u"EB1"_s)), u"2024-08-01 00:00:00"_s);
        QCOMPARE(StoredCell(env, "czy", u"EB1"_s).toString(), u"op2"_s);
        QCOMPARE(StoredCell(env, "sfcl", u"EB1"_s).toString(), u"否"_s);
        QVERIFY(StoredCell(env, "iid", u"EB1"_s).toInt() != oldIid);
        // The part after the comma is empty because EB2 was seeded without yyzh; it also shows
        // that the other record is still listed.
        QCOMPARE(Column(w->listQuery(), u"yyzh"_s), u"Y9,"_s);
        w->close();
    }

    // Plate and remark by prefix, licence exactly; deleting asks once and
    // removes the current row only, then lists again under the filters.
    void filtersAndDelete() {
        TestEnv env;
        // 京A1 is a prefix of 京A12 and Y1 of Y12, so prefix and exact matching give different
        // results. The plate doubles as djh.
        for (const auto& [plate, licence, remark] :
             {std::tuple{"京A1", "Y1", "年检前"}, {"京A12", "Y12", "其它"}, {"京B1", "Y1", "年检后"}})
            env.exec(u"insert into cl_ebb(djh,cphm,yyzh,bzsm,dqrq) values(:p,:p,:y,:b,'2024-06-01 00:00:00')"_s,
                     P({{u"p"_s, QString::fromUtf8(plate)},
                        {u"y"_s, QString::fromUtf8(licence)},
                        {u"b"_s, QString::fromUtf8(remark)}}));
        TFormebcx* w = OpenList();
        QCOMPARE(Column(w->listQuery(), u"cphm"_s), u"京A1,京A12,京B1"_s);
        struct Case {
            const char *plate, *licence, *remark, *rows;
        };
        // Empty fields do not filter, and filled ones combine: 京A with 年 leaves only 京A1. Licence
        // Y1 must not bring in Y12, but y12 finds Y12, so case is ignored. The % in 京% is literal
        // and matches nothing.
        const Case cases[] = {{"京A", "", "", "京A1,京A12"},  {"", "Y1", "", "京A1,京B1"},
                              {"", "", "年检", "京A1,京B1"},  {"京A", "", "年", "京A1"},
                              {"", "y12", "", "京A12"},       {"京%", "", "", ""},
                              {"", "", "", "京A1,京A12,京B1"}};
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.licence));
            w->Edit3->setText(QString::fromUtf8(c.remark));
            w->BitBtn1->click();
            QCOMPARE(Column(w->listQuery(), u"cphm"_s), QString::fromUtf8(c.rows));
        }
        w->Edit1->setText(u"京A"_s);
        w->BitBtn1->click();
        w->DBGrid1->clickRow(1);
        // Refusing comes first and must leave all three rows; the same row is still selected for
        // the second attempt.
        env.prompts.answer(Prompt::mrNo);
        w->BitBtn4->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除您选择的这条记录吗？"_s);
        QCOMPARE(env.count(u"cl_ebb"_s), 3);
        env.prompts.answer(Prompt::mrYes);
        w->BitBtn4->click();
        QCOMPARE(env.count(u"cl_ebb"_s, u"cphm='京A12'"_s), 0);
        QCOMPARE(env.count(u"cl_ebb"_s), 2);
        // 京B1 is still in the table but not listed, so the list was read again with the 京A filter
        // in place.
        QCOMPARE(Column(w->listQuery(), u"cphm"_s), u"京A1"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

MARVOLT_TEST(SecondMaintTest)
#include "secondmaint_test.moc"
