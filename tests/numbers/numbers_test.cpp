// Every number generator, through the window that issues the number: a
// deleted record's number is not issued again (so nothing its old number left
// behind moves to the new record), and two windows open at once never save the
// same number.
#include "core/dbware.h"
#include "core/temp.h"
#include "masterdata/xzddkh.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "records/etccz.h"
#include "records/xzeb.h"
#include "records/xzetc.h"
#include "records/xzqt.h"
#include "reports/qkdj.h"
#include "reports/xzhk.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "upkeep/qcgl.h"
#include "upkeep/xznj.h"
#include "upkeep/xzwb.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/ycsq.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

QLineEdit* E(QWidget* w, const char* name) {
    auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
    if (!e)
        qFatal("no edit %s", name);
    return e;
}
void Set(QWidget* w, const char* name, const QString& text) {
    E(w, name)->setText(text);
}
void Click(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    b->click();
}

// One generator: the window that issues the number, opened as its list opens
// it, and what a record's number leaves behind in other tables.
struct Generator {
    const char* name;
    const char* table;  // the numbered records
    const char* column; // their number
    // Opens the add window, showing its preview of the number (empty when it shows none).
    std::function<QWidget*(TestEnv&)> open;
    std::function<QString(QWidget*)> preview;
    // Types the n-th record (n makes plates and names differ) and saves it.
    std::function<void(TestEnv&, QWidget*, int)> save;
    // Deletes the record as its delete does.
    std::function<void(TestEnv&, const QString&)> remove;
    // A row of another table that still names the deleted number (none: nullptr).
    const char* leftTable = nullptr;
    const char* leftColumn = nullptr;
    std::function<void(TestEnv&, const QString&)> leave = {};
    // Acts on what the old number left behind once the new record is stored:
    // the new record must not move.
    std::function<void(TestEnv&, const QString& old, const QString& renewed)> actOnLeftovers = {};
};

QString Newest(TestEnv& env, const Generator& g) {
    return env
        .scalar(u"select %1 from %2 order by iid desc limit 1"_s.arg(QLatin1String(g.column), QLatin1String(g.table)))
        .toString();
}

const QString Unit = u"一车队"_s;
QString Plate(int n) {
    return u"京N%1"_s.arg(n);
}

const std::vector<Generator>& Generators() {
    static const std::vector<Generator> all = {
        {"institution", "jf_dwmcb", "dwdjh",
         [](TestEnv&) -> QWidget* {
             InstitutionEditMode = false;
             auto* d = new TFormxzddkh(nullptr);
             d->iniClick();
             d->lblNodeCaption->setText(u"城区"_s);
             d->lblNodeIndex->setText(u"0"_s);
             d->show();
             return d;
         },
         [](QWidget* w) { return E(w, "edwdjh")->text(); },
         [](TestEnv&, QWidget* w, int n) {
             Set(w, "Edit2", u"单位%1"_s.arg(n));
             Click(w, "SaveButton");
         },
         [](TestEnv& env, const QString& no) {
             env.exec(u"delete from jf_dwmcb where dwdjh= :n"_s, P({{u"n"_s, no}}));
         },
         "cl_cldab", "dwdjh",
         [](TestEnv& env, const QString& no) {
             // A vehicle of the institution stays in the vehicle file.
             env.exec(u"insert into cl_cldab(Cphm,Sscd,dwmc,dwdjh,Dqzt) values('京V1',:u,'单位0',:n,'可用')"_s,
                      P({{u"u"_s, Unit}, {u"n"_s, no}}));
         }},
        {"other item", "x_qttxb", "djh",
         [](TestEnv&) -> QWidget* {
             auto* d = new TFormxzqt(nullptr);
             d->iniClick();
             return d;
         },
         [](QWidget* w) { return E(w, "edjh")->text(); },
         [](TestEnv&, QWidget* w, int n) {
             auto* d = static_cast<TFormxzqt*>(w);
             d->Edit20->setText(Unit);
             d->Edit1->setText(Plate(n));
             d->ComboBox1->setCurrentText(u"洗车"_s);
             d->Edit2->setText(u"2030-01-01"_s);
             d->BitBtn4Click();
         },
         [](TestEnv& env, const QString& no) {
             env.exec(u"delete from x_qttxb where djh= :n"_s, P({{u"n"_s, no}}));
             env.exec(u"delete from x_qtdqb where djh= :n"_s, P({{u"n"_s, no}}));
         }},
        {"repair order", "cl_wbjlb", "djh",
         [](TestEnv&) -> QWidget* {
             auto* d = new TFormxzwb(nullptr);
             d->show();
             return d;
         },
         [](QWidget* w) { return E(w, "Edit20")->text(); },
         [](TestEnv&, QWidget* w, int n) {
             Set(w, "edit21", Unit);
             Set(w, "Edit1", Plate(n));
             Set(w, "Edit2", u"修理厂甲"_s);
             Click(w, "spSkinButton1");
         },
         [](TestEnv& env, const QString& no) {
             env.exec(u"delete from cl_wbjlb where djh= :n"_s, P({{u"n"_s, no}}));
         },
         "cl_wbpjb", "djh",
         [](TestEnv& env, const QString& no) {
             // A part line kept under the order's number.
             env.exec(u"insert into cl_wbpjb(riid,cphm,Pjmc,Sl,Hjje,djh) values(0,'京N0','刹车片',1,80,:n)"_s,
                      P({{u"n"_s, no}}));
         }},
        {"ETC card", "x_etcb", "djh",
         [](TestEnv&) -> QWidget* {
             auto* d = new Tformxzetc(nullptr);
             d->BitBtn6Click();
             return d;
         },
         [](QWidget* w) { return E(w, "edjh")->text(); },
         [](TestEnv&, QWidget* w, int n) {
             auto* d = static_cast<Tformxzetc*>(w);
             d->Edit20->setText(Unit);
             d->Edit2->setText(Plate(n));
             d->Edit5->setText(u"20"_s);
             d->BitBtn4Click();
         },
         [](TestEnv& env, const QString& no) {
             env.exec(u"delete from x_etcb where djh= :n"_s, P({{u"n"_s, no}}));
         },
         "x_etcczb", "djh",
         [](TestEnv& env, const QString& no) {
             // The deleted card's top-up stays on record.
             Invariants::skip(u"card-balance"_s);
             env.exec(u"insert into x_etcczb(djh,cphm,czje,drq) values(:n,'京N0',50,'2024-05-06 00:00:00')"_s,
                      P({{u"n"_s, no}}));
         },
         [](TestEnv& env, const QString& old, const QString& renewed) {
             // Deleting the old card's top-up takes its amount from no card: the
             // new card keeps the 20 it was given.
             const int topUp = env.scalar(u"select iid from x_etcczb where djh= :n"_s, P({{u"n"_s, old}})).toInt();
             DeleteEtcMovement(EtcTopUp, topUp);
             QCOMPARE(env.count(u"x_etcczb"_s), 0);
             QCOMPARE(env.scalar(u"select ye from x_etcb where djh= :n"_s, P({{u"n"_s, renewed}})).toDouble(), 20.0);
         }},
        {"second maintenance", "cl_ebb", "djh",
         [](TestEnv&) -> QWidget* {
             auto* d = new TFormxzeb(nullptr);
             d->iniClick();
             return d;
         },
         [](QWidget* w) { return E(w, "edjh")->text(); },
         [](TestEnv&, QWidget* w, int n) {
             auto* d = static_cast<TFormxzeb*>(w);
             d->Edit1->setText(Plate(n));
             d->Edit14->setText(u"2024-07-01"_s);
             d->BitBtn1Click();
         },
         [](TestEnv& env, const QString& no) {
             env.exec(u"delete from cl_ebb where djh= :n"_s, P({{u"n"_s, no}}));
         }},
        {"inspection", "cl_yjjlb", "njh",
         [](TestEnv&) -> QWidget* {
             auto* d = new TFormxznj(nullptr);
             d->show();
             return d;
         },
         [](QWidget* w) { return E(w, "Edit2")->text(); },
         [](TestEnv&, QWidget* w, int n) {
             auto* d = static_cast<TFormxznj*>(w);
             d->Edit20->setText(Unit);
             d->Edit1->setText(Plate(n));
             d->Edit7->setText(u"2025-05-01"_s);
             d->Edit9->setText(u"车辆行驶证"_s);
             d->spSkinButton2->click();
         },
         [](TestEnv& env, const QString& no) {
             // The inspection with its due row and its cost line.
             const int iid = env.scalar(u"select iid from cl_yjjlb where njh= :n"_s, P({{u"n"_s, no}})).toInt();
             env.exec(u"delete from cl_njdqb where riid= :i"_s, P({{u"i"_s, iid}}));
             env.exec(u"delete from cl_xhmxb where riid= :i and lyb='cl_yjjlb'"_s, P({{u"i"_s, iid}}));
             env.exec(u"delete from cl_yjjlb where iid= :i"_s, P({{u"i"_s, iid}}));
         }},
        {"debt", "x_khqkmxb", "zddh",
         [](TestEnv&) -> QWidget* {
             // As 新增 of the debt list opens it.
             auto* d = new TFormqkdj(nullptr);
             ShowNumberPreview(d->Edit1, NextDebtNo());
             d->Edit7->setText(u"2024-05-06"_s);
             return d;
         },
         [](QWidget* w) { return static_cast<TFormqkdj*>(w)->Edit1->text(); },
         [](TestEnv&, QWidget* w, int n) {
             auto* d = static_cast<TFormqkdj*>(w);
             d->Edit3->setText(u"客户%1"_s.arg(n));
             d->Edit5->setText(u"100"_s);
             d->Edit6->setText(u"2024-06-30"_s);
             QVERIFY(d->spSkinButton3Click());
         },
         [](TestEnv& env, const QString& no) {
             env.exec(u"delete from x_khqkmxb where zddh= :n"_s, P({{u"n"_s, no}}));
         },
         "x_hkb", "qkdh",
         [](TestEnv& env, const QString& no) {
             // A repayment another workstation booked for it before the delete.
             Invariants::skip(u"debt-balance"_s);
             env.exec(u"insert into x_hkb(zddh,qkdh,hkje,khmc) values('HK-old',:n,10,'客户0')"_s, P({{u"n"_s, no}}));
         }},
        {"repayment", "x_hkb", "zddh",
         [](TestEnv& env) -> QWidget* {
             if (env.count(u"x_khqkmxb"_s) == 0)
                 env.exec(u"insert into x_khqkmxb(zddh,khmc,qkje,yhkje,whkje,djrq) values('QK1','客户',100,0,100,"
                          "'2024-05-01 00:00:00')"_s);
             // As 新增还款 of the debt list opens it.
             auto* d = new TFormxzhk(nullptr);
             d->Edit1->setText(u"QK1"_s);
             d->Edit2->setText(u"客户"_s);
             ShowNumberPreview(d->Edit6, NextRepaymentNo());
             d->Edit10->setText(u"2024-05-06"_s);
             return d;
         },
         [](QWidget* w) { return static_cast<TFormxzhk*>(w)->Edit6->text(); },
         [](TestEnv&, QWidget* w, int) {
             auto* d = static_cast<TFormxzhk*>(w);
             d->Edit9->setText(u"10"_s);
             QVERIFY(d->spSkinButton1Click());
         },
         [](TestEnv& env, const QString& no) {
             // The delete reverses the repayment on its debt.
             env.exec(u"update x_khqkmxb set yhkje=yhkje-10,whkje=whkje+10 where zddh='QK1'"_s);
             env.exec(u"delete from x_hkb where zddh= :n"_s, P({{u"n"_s, no}}));
         }},
        {"dispatch", "cl_ccdjb", "rsqdh",
         [](TestEnv& env) -> QWidget* {
             for (int n : {0, 1})
                 env.exec(u"insert or ignore into cl_cldab(Cphm,Sscd,dwmc,Dqzt) select :p,:u,:u,'可用' where not "
                          "exists (select 1 from cl_cldab where cphm= :p)"_s,
                          P({{u"p"_s, Plate(n)}, {u"u"_s, Unit}}));
             auto* d = new TFormccdj(nullptr);
             d->show();
             return d;
         },
         [](QWidget*) { return QString(); }, // drawn when the dispatch is saved
         [](TestEnv& env, QWidget* w, int n) {
             Set(w, "Edit20", Unit);
             Set(w, "Edit1", Plate(n));
             Set(w, "Edit7", u"王五"_s);
             env.prompts.answer(Prompt::mrNo); // no dispatch sheet
             Click(w, "SaveButton");
         },
         [](TestEnv& env, const QString& no) {
             const QString plate =
                 env.scalar(u"select cphm from cl_ccdjb where rsqdh= :n"_s, P({{u"n"_s, no}})).toString();
             env.exec(u"delete from cl_ccdjb where rsqdh= :n"_s, P({{u"n"_s, no}}));
             env.exec(u"update cl_cldab set dqzt='可用' where cphm= :p"_s, P({{u"p"_s, plate}}));
         },
         "cl_xhmxb", "rsqdh",
         [](TestEnv& env, const QString& no) {
             // A toll line of the deleted dispatch.
             Invariants::skip(u"ledger-owner"_s);
             env.exec(u"insert into cl_xhmxb(riid,Cphm,Fsrq,Fylb,Je,rsqdh) values(0,'京N0','2024-05-06 00:00:00',"
                      "'过路费',15,:n)"_s,
                      P({{u"n"_s, no}}));
         }},
        {"request", "cl_ycsqb", "sqdh",
         [](TestEnv&) -> QWidget* {
             auto* d = new TFormycsq(nullptr);
             d->show();
             return d;
         },
         [](QWidget* w) { return static_cast<TFormycsq*>(w)->lsqdh->text(); },
         [](TestEnv&, QWidget* w, int n) {
             Set(w, "Edit1", u"用车人%1"_s.arg(n));
             Set(w, "Edit4", u"开会"_s);
             Click(w, "SaveButton");
         },
         [](TestEnv& env, const QString& no) {
             env.exec(u"delete from cl_ycsqb where sqdh= :n"_s, P({{u"n"_s, no}}));
         },
         "cl_ccdjb", "sqdh",
         [](TestEnv& env, const QString& no) {
             // A returned dispatch made for the request.
             env.exec(u"insert into cl_ccdjb(sqdh,cphm,Ccsj,hcsj,drq,rsqdh) values(:n,'京R1','2024-05-06 08:00:00',"
                      "'2024-05-06 12:00:00','2024-05-06 00:00:00','SQ-old')"_s,
                      P({{u"n"_s, no}}));
         }},
    };
    return all;
}

void Arrange(TestEnv& env) {
    Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    env.loginAs(u"op1"_s, u"001"_s, u"张三"_s);
}

// The number after `no`: a request number plus one, or the next serial of a document number's stem.
QString Following(const QString& no) {
    bool plain = false;
    const int n = no.toInt(&plain);
    if (plain)
        return QString::number(n + 1);
    return no.left(no.size() - 5) + QString::number(no.right(5).toInt() + 1).rightJustified(5, u'0');
}

int Rows(TestEnv& env, const char* table, const char* column, const QString& no) {
    return env.count(QLatin1String(table), QLatin1String(column) + u"= :n"_s, P({{u"n"_s, no}}));
}

} // namespace

class NumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deletedNumberIsNotIssuedAgain_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(Generators().size()); ++i)
            QTest::newRow(Generators()[i].name) << i;
    }
    // Issue, save, delete the record, issue again the same day: the numbers
    // differ, and what the old number left behind stays with it.
    void deletedNumberIsNotIssuedAgain() {
        QFETCH(int, index);
        const Generator& g = Generators()[index];
        TestEnv env;
        Arrange(env);
        std::unique_ptr<QWidget> first(g.open(env));
        g.save(env, first.get(), 0);
        const QString old = Newest(env, g);
        QVERIFY(!old.isEmpty());
        first.reset();
        if (g.leave)
            g.leave(env, old);
        g.remove(env, old);
        QCOMPARE(Rows(env, g.table, g.column, old), 0);

        std::unique_ptr<QWidget> second(g.open(env));
        QVERIFY(g.preview(second.get()) != old);
        g.save(env, second.get(), 1);
        const QString renewed = Newest(env, g);
        QVERIFY2(renewed != old, qPrintable(renewed));
        QCOMPARE(Rows(env, g.table, g.column, renewed), 1);
        if (g.leftTable) {
            QCOMPARE(Rows(env, g.leftTable, g.leftColumn, old), 1);
            QCOMPARE(Rows(env, g.leftTable, g.leftColumn, renewed), 0);
        }
        if (g.actOnLeftovers)
            g.actOnLeftovers(env, old, renewed);
        QCOMPARE(env.unexpected(), QString());
    }

    void twoWindowsSaveDifferentNumbers_data() { deletedNumberIsNotIssuedAgain_data(); }
    // Two windows open at once preview the same number; the second save takes
    // the next free one instead of storing the first one's number again.
    void twoWindowsSaveDifferentNumbers() {
        QFETCH(int, index);
        const Generator& g = Generators()[index];
        TestEnv env;
        Arrange(env);
        std::unique_ptr<QWidget> a(g.open(env));
        std::unique_ptr<QWidget> b(g.open(env));
        const QString previewed = g.preview(a.get());
        QCOMPARE(g.preview(b.get()), previewed);
        g.save(env, a.get(), 0);
        const QString first = Newest(env, g);
        if (!previewed.isEmpty())
            QCOMPARE(first, previewed);
        g.save(env, b.get(), 1);
        const QString second = Newest(env, g);
        QVERIFY(second != first);
        // The second window took the next free number.
        if (!previewed.isEmpty())
            QCOMPARE(second, Following(previewed));
        QCOMPARE(env.count(QLatin1String(g.table)), 2);
        QCOMPARE(Rows(env, g.table, g.column, first), 1);
        QCOMPARE(Rows(env, g.table, g.column, second), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // Another workstation on the same file saves a record under the number this
    // window shows: the window's save takes the next number and leaves the other
    // record as it is (this window replaces a record only when it loaded it).
    void anotherWorkstationTakesTheShownNumber() {
        TestEnv env;
        Arrange(env);
        const Generator& g = Generators()[4];
        QCOMPARE(QLatin1String(g.table), QLatin1String("cl_ebb"));
        std::unique_ptr<QWidget> w(g.open(env));
        const QString shown = g.preview(w.get());
        {
            db::Connection other;
            other.open(env.dbFile(), Secrets::databasePassword());
            db::Transaction t(db::Transaction::Immediate, other);
            QCOMPARE(ClaimSerial(shown.left(shown.size() - 5), 0, other), 1);
            db::Query q(&other);
            q.ExecWith(u"insert into cl_ebb(djh,cphm,dqrq) values(:n,'京W1','2024-09-01 00:00:00')"_s,
                       P({{u"n"_s, shown}}));
            t.commit();
        }
        g.save(env, w.get(), 0);
        QCOMPARE(env.count(u"cl_ebb"_s), 2);
        QCOMPARE(env.count(u"cl_ebb"_s, u"djh= :n and cphm='京W1'"_s, P({{u"n"_s, shown}})), 1);
        QCOMPARE(env.count(u"cl_ebb"_s, u"djh= :n and cphm= :p"_s, P({{u"n"_s, Following(shown)}, {u"p"_s, Plate(0)}})),
                 1);
        QCOMPARE(env.prompts.last(), u"新增成功！"_s);
    }

    // The pick-up window stores a new repair sheet's part lines and cost line
    // under the number it shows, without an order row: the number is claimed
    // then, so the next repair order does not take those lines over.
    void pickUpSheetClaimsItsNumber() {
        TestEnv env;
        Arrange(env);
        Invariants::skip(u"ledger-owner"_s); // the sheet's cost line has no order row
        Invariants::skip(u"due-owner"_s);
        QString sheet;
        {
            TFormqcgl d;
            d.ini->click();
            sheet = d.Edit[20]->text();
            d.Edit[1]->setText(u"京Q1"_s);
            d.Edit[2]->setText(u"小修"_s);
            d.Edit[19]->setText(u"张三"_s);
            d.Edit[9]->setText(u"维修"_s);
            d.Edit[11]->setText(u"刹车片"_s);
            d.Edit[14]->setText(u"80"_s);
            d.Edit[15]->setText(u"1"_s);
            d.Edit[17]->setText(u"0"_s);
            d.spSkinButton9Click();
            d.spSkinButton12Click();
            QCOMPARE(env.prompts.last(), u"保存成功！"_s);
        }
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"djh= :n"_s, P({{u"n"_s, sheet}})), 1);
        const Generator& order = Generators()[2];
        QCOMPARE(QLatin1String(order.table), QLatin1String("cl_wbjlb"));
        std::unique_ptr<QWidget> w(order.open(env));
        QCOMPARE(order.preview(w.get()), Following(sheet));
        order.save(env, w.get(), 1);
        const QString renewed = Newest(env, order);
        QCOMPARE(renewed, Following(sheet));
        QCOMPARE(env.count(u"cl_wbpjb"_s, u"djh= :n"_s, P({{u"n"_s, renewed}})), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"djh= :n"_s, P({{u"n"_s, renewed}})), 0);
    }
};

MARVOLT_TEST(NumbersTest)
#include "numbers_test.moc"
