#include "fixtures.h"

#include "upkeep/bxcx.h"
#include "upkeep/xgbx.h"
#include "upkeep/xzbx.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;
using namespace InspectionFixture;

namespace {
TFormbxcx* OpenList() {
    WindowRegistry::open(u"TFormbxcx"_s);
    return Formbxcx;
}

// A filled policy without its amounts.
void FillPolicy(InsuranceEditor* d, const QString& plate) {
    d->Edit20->setText(u"一队"_s);
    d->ezgbm->setText(u"总公司"_s);
    d->Edit1->setText(plate);
    d->Edit2->setText(u"BD-001"_s);
    d->Edit3->setText(u"2024-05-01"_s);
    d->Edit5->setText(u"人保"_s);
    d->Edit7->setText(u"张三"_s);
    d->Edit8->setText(u"2025-04-30"_s);
    d->Edit9->setText(u"续保"_s);
}

int Count(TestEnv& env, const QString& table, const QString& where, int iid) {
    return env.count(table, where, P({{u"i"_s, iid}}));
}

// A policy as the Excel import stores it: a total, no parts, a kind.
int AddImported(TestEnv& env, const QString& plate, const QString& kind, const QString& date, double total) {
    env.exec(u"insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,Jsr,Dqrq,sscd,bz,czy)"
             " values(:p,'IMP',:d,:k,'平安',:t,'李四','2025-06-01 00:00:00','二队','','imp')"_s,
             P({{u"p"_s, plate}, {u"k"_s, kind}, {u"d"_s, date + u" 00:00:00"_s}, {u"t"_s, total}}));
    const int iid = env.scalar(u"select max(iid) from cl_bxjlb"_s).toInt();
    Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
    env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je,Fsrq) values(:i,:p,'投保费用',:t,:d)"_s,
             P({{u"i"_s, iid}, {u"p"_s, plate}, {u"t"_s, total}, {u"d"_s, date + u" 00:00:00"_s}}));
    Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
    env.exec(u"insert into cl_bxdqb(riid,cphm,Bxzl,bxje,Sfcl,Jsr) values(:i,:p,:k,:t,'是','imp')"_s,
             P({{u"i"_s, iid}, {u"p"_s, plate}, {u"k"_s, kind}, {u"t"_s, total}}));
    return iid;
}
} // namespace

class InsuranceEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The total follows the parts; a part that is no number leaves it.
    void totalRule() {
        TestEnv env;
        PinToday();
        TFormxzbx d(nullptr);
        d.show();
        QCOMPARE(d.windowTitle(), u"新增保险"_s);
        QCOMPARE(d.Edit6->text(), u"0"_s);
        QCOMPARE(d.Edit3->text(), u"2024-05-20"_s);
        d.Edit10->setText(u"950"_s);
        QCOMPARE(d.Edit6->text(), u"950"_s);
        d.Edit11->setText(u"3000"_s);
        QCOMPARE(d.Edit6->text(), u"3950"_s);
        d.Edit16->setText(u"abc"_s);
        QCOMPARE(d.Edit6->text(), u"3950"_s);
        d.Edit16->setText(u"0.5"_s);
        QCOMPARE(d.Edit6->text(), u"3950.5"_s);
        d.Edit6->setText(u"4000"_s); // typed over: stays until a part changes
        QCOMPARE(d.Edit6->text(), u"4000"_s);
        d.Edit16->clear();
        QCOMPARE(d.Edit6->text(), u"3950"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A new policy: row, "投保费用" line and due row carry the same total;
    // empty parts become 0 and so recompute a typed total; with every part
    // filled a typed total is kept. The dialog stays open with the parts.
    void newPolicyWithLedgerAndDueRow() {
        TestEnv env;
        PinToday();
        env.loginAs(u"op1"_s);
        TFormbxcx* w = OpenList();
        Modal::intercept(u"TFormxzbx"_s, [&](QDialog* dlg) {
            auto* d = static_cast<TFormxzbx*>(dlg);
            FillPolicy(d, u"京A1"_s);
            d->Edit10->setText(u"950"_s);
            d->Edit11->setText(u"3000"_s);
            d->Edit6->setText(u"5000"_s);
            d->spSkinButton2->click();
            QCOMPARE(env.count(u"cl_bxjlb"_s), 1);
            // Ready for the next policy: the parts stay, the total is empty.
            QCOMPARE(d->Edit1->text(), QString());
            QCOMPARE(d->Edit20->text(), QString());
            QCOMPARE(d->Edit6->text(), QString());
            QCOMPARE(d->Edit3->text(), u"2024-05-20"_s);
            QCOMPARE(d->Edit10->text(), u"950"_s);
            QCOMPARE(d->Edit12->text(), u"0"_s);
            QCOMPARE(d->ezgbm->text(), u"总公司"_s);

            FillPolicy(d, u"京B2"_s);
            for (QLineEdit* a : {d->Edit12, d->Edit13, d->Edit14, d->Edit15, d->Edit16, d->Edit17})
                a->setText(u"10"_s);
            d->Edit6->setText(u"9999"_s);
            d->spSkinButton2->click();
            QCOMPARE(env.count(u"cl_bxjlb"_s), 2);
            d->spSkinButton1->click();
        });
        w->spSkinButton3->click();

        const int a = env.scalar(u"select iid from cl_bxjlb where cphm='京A1'"_s).toInt();
        const int b = env.scalar(u"select iid from cl_bxjlb where cphm='京B2'"_s).toInt();
        QCOMPARE(Count(env, u"cl_bxjlb"_s,
                       u"iid= :i and Bsdh='BD-001' and Tbrq='2024-05-01 00:00:00' and Bszl='' and Bsgsmc='人保' and "
                       "Tbje=3950 and Jsr='张三' and Dqrq='2025-04-30 00:00:00' and sscd='一队' and bz='续保' and "
                       "czy='op1' and qzje=950 and cxje=3000 and jsyje=0 and ccje=0 and zgbm='总公司'"_s,
                       a),
                 1);
        QCOMPARE(Count(env, u"cl_xhmxb"_s,
                       u"riid= :i and Fylb='投保费用' and Je=3950 and Cphm='京A1' and Fsrq='2024-05-01 00:00:00' and "
                       "Jsrxm='张三' and Czy='op1' and sscd='一队' and rsqdh='' and srbz='否'"_s,
                       a),
                 1);
        QCOMPARE(Count(env, u"cl_bxdqb"_s,
                       u"riid= :i and cphm='京A1' and Tbrq='2024-05-01 00:00:00' and Tbdh='BD-001' and Bxzl='' and "
                       "bxje=3950 and Bxgs='人保' and Sfcl='否' and Dqrq='2025-04-30 00:00:00' and "
                       "cxdqrq='2025-04-30 00:00:00' and Jsr='op1' and bz='续保' and sscd='一队'"_s,
                       a),
                 1);
        QCOMPARE(Count(env, u"cl_bxjlb"_s, u"iid= :i and Tbje=9999"_s, b), 1);
        QCOMPARE(Count(env, u"cl_xhmxb"_s, u"riid= :i and Je=9999"_s, b), 1);
        QCOMPARE(Count(env, u"cl_bxdqb"_s, u"riid= :i and bxje=9999"_s, b), 1);
        QCOMPARE(w->panelText(1), u"2"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // The checks in their order; an amount with a decimal comma stops the
    // save with nothing written.
    void refusedSaves() {
        TestEnv env;
        PinToday();
        TFormxzbx d(nullptr);
        d.show();
        struct Case {
            const char *field, *text, *message;
        };
        const Case cases[] = {
            {"Edit20", "", "单位名称不能为空！"},          {"Edit1", "", "车牌号码不能为空！"},
            {"Edit3", "", "投保日期不能为空！"},           {"Edit5", "", "保险公司不能为空！"},
            {"Edit6", "", "投保金额不能为空！"},           {"Edit8", "", "到期日期不能为空！"},
            {"Edit3", "2024-02-30", "投保日期格式不对！"}, {"Edit8", "2025-13-01", "到期日期格式不对！"},
        };
        for (const Case& c : cases) {
            FillPolicy(&d, u"京A1"_s);
            d.Edit6->setText(u"100"_s);
            d.findChild<QLineEdit*>(QLatin1String(c.field))->setText(QString::fromUtf8(c.text));
            d.spSkinButton2->click();
            QCOMPARE(env.prompts.last(), QString::fromUtf8(c.message));
        }
        FillPolicy(&d, u"京A1"_s);
        d.Edit10->setText(u"950,5"_s);
        d.Edit6->setText(u"100"_s);
        d.spSkinButton2->click();
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QCOMPARE(env.count(u"cl_bxjlb"_s) + env.count(u"cl_xhmxb"_s) + env.count(u"cl_bxdqb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The change dialog keeps the stored kind and the stored total (a policy
    // from the import has a total but no parts), opens a handled reminder
    // again, stamps the modifying operator on line and due row, keeps the
    // adding operator on the policy, and registers the kind once.
    void changeKeepsKindAndTotal() {
        TestEnv env;
        PinToday();
        const int iid = AddImported(env, u"京A1"_s, u"交强险"_s, u"2024-05-01"_s, 1000);
        env.exec(u"insert into cl_fzb(bz,nr) values('保险种类','交强险')"_s);
        env.loginAs(u"op2"_s);
        TFormbxcx* w = OpenList();
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgbx"_s, [&](QDialog* dlg) {
            auto* d = static_cast<TFormxgbx*>(dlg);
            QCOMPARE(d->windowTitle(), u"修改保险"_s);
            QCOMPARE(d->kind(), u"交强险"_s);
            QCOMPARE(d->Edit3->text(), u"2024-05-01"_s);
            QCOMPARE(d->Edit10->text(), u"0"_s);
            QCOMPARE(d->Edit6->text(), u"1000"_s);
            d->Edit9->setText(u"改过"_s);
            d->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        });
        w->spSkinButton4->click();
        QCOMPARE(
            Count(env, u"cl_bxjlb"_s, u"iid= :i and Tbje=1000 and Bszl='交强险' and czy='imp' and bz='改过'"_s, iid),
            1);
        QCOMPARE(Count(env, u"cl_xhmxb"_s, u"riid= :i and Fylb='投保费用' and Je=1000 and Czy='op2'"_s, iid), 1);
        QCOMPARE(Count(env, u"cl_bxdqb"_s,
                       u"riid= :i and Sfcl='否' and Bxzl='交强险' and bxje=1000 and Jsr='op2' and bz='改过' and "
                       "cxdqrq='2025-06-01 00:00:00'"_s,
                       iid),
                 1);
        QCOMPARE(env.count(u"cl_fzb"_s, u"bz='保险种类' and nr='交强险'"_s), 1);

        // A part changed in the dialog: the total follows the parts again.
        w->DBGrid1->clickRow(0);
        Modal::intercept(u"TFormxgbx"_s, [&](QDialog* dlg) {
            auto* d = static_cast<TFormxgbx*>(dlg);
            d->Edit10->setText(u"950"_s);
            QCOMPARE(d->Edit6->text(), u"950"_s);
            d->spSkinButton2->click();
        });
        w->spSkinButton4->click();
        QCOMPARE(Count(env, u"cl_bxjlb"_s, u"iid= :i and Tbje=950 and qzje=950"_s, iid), 1);
        QCOMPARE(Count(env, u"cl_xhmxb"_s, u"riid= :i and Je=950"_s, iid), 1);
        QCOMPARE(w->listQuery()->FieldByName(u"iid"_s).AsInteger(), iid);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

class InsuranceListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The premiums are money: they stand right-aligned beside the total in both
    // dialogs, while the texts stay left.
    void premiumsStandRight() {
        TestEnv env;
        PinToday();
        TFormxzbx add(nullptr);
        TFormxgbx change(nullptr);
        for (InsuranceEditor* d : {static_cast<InsuranceEditor*>(&add), static_cast<InsuranceEditor*>(&change)}) {
            d->show();
            for (QLineEdit* e :
                 {d->Edit10, d->Edit11, d->Edit12, d->Edit13, d->Edit14, d->Edit15, d->Edit16, d->Edit17, d->Edit6})
                QVERIFY2((e->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight, qPrintable(e->objectName()));
            for (QLineEdit* e : {d->Edit1, d->Edit2, d->Edit5, d->Edit9})
                QVERIFY2((e->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft, qPrintable(e->objectName()));
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // Every title of the list is read whole: each column is at least as wide
    // as its header needs for its title, also after a query reopens the list.
    void titlesReadWhole() {
        TestEnv env;
        PinToday();
        AddImported(env, u"京A1"_s, u"交强险"_s, u"2024-05-01"_s, 10);
        TFormbxcx* w = OpenList();
        w->show();
        auto check = [w] {
            QStringList cut;
            QHeaderView* h = w->DBGrid1->horizontalHeader();
            const QueryModel* m = w->DBGrid1->queryModel();
            for (int c = 0; c < m->columnCount(); ++c)
                if (!w->DBGrid1->isColumnHidden(c) && w->DBGrid1->columnWidth(c) < h->sectionSizeHint(c))
                    cut << m->columnTitle(c);
            return cut.join(u"，"_s);
        };
        QCOMPARE(check(), QString());
        w->spSkinButton1->click();
        QCOMPARE(check(), QString());
        QCOMPARE(w->DBGrid1->queryModel()->columnTitle(9), u"车上人员责任险(驾驶员)"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // The kind filter matches exactly; the unit anywhere, the plate from the start.
    void filters() {
        TestEnv env;
        PinToday();
        AddImported(env, u"京A1"_s, u"交强险"_s, u"2024-05-01"_s, 10);     // 1
        AddImported(env, u"京A2"_s, u"商业险"_s, u"2023-01-01"_s, 20);     // 2
        AddImported(env, u"沪A1"_s, QString(), u"2024-05-20"_s, 30);       // 3
        AddImported(env, u"京B1"_s, u"交强险附加"_s, u"2024-05-02"_s, 40); // 4
        env.exec(u"update cl_bxjlb set sscd='第一车队' where iid=4"_s);
        TFormbxcx* w = OpenList();
        QCOMPARE(w->windowTitle(), u"保险信息"_s);
        QCOMPARE(Rows(w->listQuery()), u"京A1/1,沪A1/3,京B1/4"_s);
        QCOMPARE(w->Edit2->text(), u"2023-05-26"_s);
        struct Case {
            const char *plate, *from, *to, *kind, *unit, *rows;
        };
        const Case cases[] = {
            {"", "", "", "所有", "", "京A1/1,京A2/2,沪A1/3,京B1/4"},
            {"", "", "", "交强险", "", "京A1/1"},
            {"", "", "", "", "", "沪A1/3"},
            {"京", "", "", "所有", "", "京A1/1,京A2/2,京B1/4"},
            {"A1", "", "", "所有", "", ""},
            {"", "", "", "所有", "车队", "京B1/4"},
            {"", "2024-05-01", "2024-05-02", "所有", "", "京A1/1,京B1/4"},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->ComboBox1->setEditText(QString::fromUtf8(c.kind));
            w->edwmc->setText(QString::fromUtf8(c.unit));
            w->spSkinButton1->click();
            QCOMPARE(Rows(w->listQuery()), QString::fromUtf8(c.rows));
            QCOMPARE(w->panelText(1), QString::number(w->listQuery()->RecordCount()));
        }
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formbxcx);
    }

    // Deleting a policy removes it, its "投保费用" line and its due row, and no
    // line of another category with the same riid; the filter stays.
    void deleteTakesLineAndDueRow() {
        TestEnv env;
        PinToday();
        const int a = AddImported(env, u"京A1"_s, u"交强险"_s, u"2024-05-01"_s, 10);
        const int b = AddImported(env, u"京A2"_s, u"交强险"_s, u"2024-05-02"_s, 20);
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,'京A1','年检费用',5)"_s, P({{u"i"_s, a}}));
        TFormbxcx* w = OpenList();
        w->Edit1->setText(u"京A1"_s);
        w->spSkinButton1->click();
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A1记录吗？"_s);
        QCOMPARE(Count(env, u"cl_bxjlb"_s, u"iid= :i"_s, a), 0);
        QCOMPARE(Count(env, u"cl_xhmxb"_s, u"riid= :i and Fylb='投保费用'"_s, a), 0);
        QCOMPARE(Count(env, u"cl_xhmxb"_s, u"riid= :i and Fylb='年检费用'"_s, a), 1);
        QCOMPARE(Count(env, u"cl_bxdqb"_s, u"riid= :i"_s, a), 0);
        QCOMPARE(Count(env, u"cl_bxdqb"_s, u"riid= :i"_s, b), 1);
        QCOMPARE(Rows(w->listQuery()), QString());
        QCOMPARE(w->panelText(1), u"0"_s);
        w->spSkinButton5->click(); // empty list: nothing asked
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

MARVOLT_TEST(InsuranceEditorTest)
MARVOLT_TEST(InsuranceListTest)
#include "insurance_test.moc"
