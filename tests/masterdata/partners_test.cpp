// Partner companies: list, add, modify, types and the editable grid.
#include "fixtures.h"

#include "core/dbware.h"
#include "core/windowregistry.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/wlcx.h"
#include "masterdata/wlgl.h"
#include "masterdata/xgwldw.h"
#include "masterdata/xzwldw.h"
#include "platform/db/dberror.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
void addPartner(TestEnv& env, const QString& name, const QString& type, const QString& tell = {},
                const QString& fax = {}, const QString& sfty = u"否"_s) {
    env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx,Tell,Czhm,Sfty) values(:n,'',:t,:tel,:fax,:s)"_s,
             {{u"n"_s, name}, {u"t"_s, type}, {u"tel"_s, tell}, {u"fax"_s, fax}, {u"s"_s, sfty}});
}
QStringList names(db::Query* q) {
    QStringList l;
    for (q->First(); !q->Eof(); q->Next())
        l << q->FieldByName(u"Gsmc"_s).AsString();
    return l;
}
} // namespace

class PartnerWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Add: Enter chain, mnemonic, required and duplicate refusals, clears and stays open.
    void addRefusesEmptyAndDuplicateNames() {
        TestEnv env;
        addPartner(env, u"东风修理厂"_s, u"其它"_s);
        WindowRegistry::open(u"TFormwlcx"_s);
        child<QLineEdit>(Formwlcx, "Edit1")->setText(u"zz"_s);
        Formwlcx->QueryButton->click();
        QCOMPARE(dbhouse->qwlcx->RecordCount(), 0);
        Modal::intercept(u"TFormxzwldw"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzwldw*>(d);
            Activate(d);
            auto* name = w->edit(u"Edit1"_s);
            QCOMPARE(QApplication::focusWidget(), name);
            QCOMPARE(w->ComboBox1->count(), 5);
            QCOMPARE(w->ComboBox1->currentIndex(), -1);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"单位名称不能为空！"_s);
            name->setText(u"东风修理厂"_s);
            PressEnter(name); // to the mnemonic, which is filled on leaving
            QCOMPARE(QApplication::focusWidget(), w->edit(u"Edit2"_s));
            QCOMPARE(w->edit(u"Edit2"_s)->text(), u"dfxlc"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"存在相同单位名称，不能保存！"_s);
            QCOMPARE(w->edit(u"Edit1"_s)->text(), u"东风修理厂"_s); // left as typed
            name->setText(u"东风修理厂二"_s);
            w->ComboBox1->setCurrentIndex(1);
            w->edit(u"Edit5"_s)->setText(u"0571-1"_s);
            w->SaveButton->click();
            QVERIFY(name->text().isEmpty());
            QCOMPARE(w->ComboBox1->currentIndex(), -1);
            // Without a type the partner is saved with an empty one.
            name->setText(u"无类型"_s);
            w->SaveButton->click();
            w->CloseButton->click();
        });
        Formwlcx->AddButton->click();
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Gsmc='东风修理厂二' and Dwlx='油气站' and Tell='0571-1' and Sfty='否'"_s),
                 1);
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Gsmc='无类型' and Dwlx=''"_s), 1);
        QCOMPARE(env.count(u"cl_wldwb"_s), 3);
        QCOMPARE(names(dbhouse->qwlcx).size(), 3); // the list shows every partner again
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // A database that refuses the write (read-only, or a full disk) is answered
    // by the editor itself: the Chinese box that says which, the statement in its
    // details, nothing stored, the typed fields kept, the window still open.
    void saveOnARefusingDatabaseShowsWhatHappened_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("statement");
        // A read-only file already refuses the write lock the save takes first.
        QTest::newRow("read-only") << false << u"数据库文件是只读的"_s << u"begin immediate"_s;
        QTest::newRow("disk full") << true << u"磁盘空间已满"_s << u"cl_wldwb"_s;
    }
    void saveOnARefusingDatabaseShowsWhatHappened() {
        QFETCH(bool, full);
        QFETCH(QString, message);
        QFETCH(QString, statement);
        TestEnv env;
        WindowRegistry::open(u"TFormwlcx"_s);
        if (full) {
            // The file may not grow, and its pages are filled to the brim.
            env.exec(u"pragma max_page_count=%1"_s.arg(env.scalar(u"pragma page_count"_s).toInt()));
            for (int i = 0;; ++i) {
                try {
                    env.exec(u"insert into cl_wldwb(Gsmc) values(:n)"_s, {{u"n"_s, QString::number(i)}});
                } catch (const db::DbError& e) {
                    QCOMPARE(e.code() & 0xff, 13);
                    break;
                }
            }
        } else {
            env.exec(u"pragma query_only=1"_s);
        }
        const int before = env.count(u"cl_wldwb"_s);
        bool threw = false, open = false;
        QString kept;
        Modal::intercept(u"TFormxzwldw"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzwldw*>(d);
            w->edit(u"Edit1"_s)->setText(u"西湖汽修有限公司"_s);
            w->edit(u"Edit5"_s)->setText(u"0571-88888888"_s);
            try {
                w->SaveButton->click();
            } catch (...) {
                threw = true;
            }
            kept = w->edit(u"Edit1"_s)->text();
            open = w->isVisible();
            w->CloseButton->click();
        });
        Formwlcx->AddButton->click();
        env.exec(u"pragma query_only=0"_s);
        QVERIFY(!threw);
        QVERIFY(open);
        QCOMPARE(kept, u"西湖汽修有限公司"_s);
        QCOMPARE(env.prompts.shown().size(), 1);
        const Prompt::Shown box = env.prompts.shown().first();
        QCOMPARE(box.kind, Prompt::Kind::Error);
        QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
        QVERIFY2(box.details.contains(statement), qPrintable(box.details));
        QCOMPARE(env.count(u"cl_wldwb"_s), before);
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Gsmc='西湖汽修有限公司'"_s), 0);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Types: refusals, add and delete; the add window offers the table's types after "类型管理".
    void typeWindowFeedsTheAddWindow() {
        TestEnv env;
        Modal::intercept(u"TFormxzwldw"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxzwldw*>(d);
            Modal::intercept(u"TFormwlgl"_s, [&](QDialog* t) {
                auto* types = static_cast<TFormwlgl*>(t);
                QCOMPARE(dbhouse->qlx->RecordCount(), 5);
                types->SaveButton->click();
                QCOMPARE(env.prompts.last(), u"单位类型不能为空！"_s);
                types->Edit1->setText(u"车管所"_s);
                types->SaveButton->click();
                QCOMPARE(env.prompts.last(), u"存在相同的记录！"_s);
                types->Edit1->setText(u"维修厂"_s);
                types->SaveButton->click();
                QVERIFY(types->Edit1->text().isEmpty());
                QCOMPARE(dbhouse->qlx->RecordCount(), 6);
                dbhouse->qlx->First(); // 4S商家
                env.prompts.answer(Prompt::mrYes);
                types->DeleteButton->click();
                QCOMPARE(env.prompts.last(), u"您确定要删除此条记录吗？"_s);
                QCOMPARE(dbhouse->qlx->RecordCount(), 5);
                types->CloseButton->click();
            });
            w->BitBtn2->click();
            QStringList items;
            for (int i = 0; i < w->ComboBox1->count(); ++i)
                items << w->ComboBox1->itemText(i);
            QCOMPARE(items, (QStringList{u"油气站"_s, u"车管所"_s, u"保险公司"_s, u"其它"_s, u"维修厂"_s}));
            QCOMPARE(w->ComboBox1->currentIndex(), -1);
            w->CloseButton->click();
        });
        WindowRegistry::open(u"TFormxzwldw"_s);
        QCOMPARE(env.count(u"cl_wldwlxb"_s, u"wldwlx='维修厂'"_s), 1);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Modify: filled from the row, stored type outside the design items kept, "修改成功！",
    // the list returns to the clicked row also after a cancel; renaming to an existing name is accepted.
    void modifyFillsSavesAndReturnsToTheClickedRow() {
        TestEnv env;
        addPartner(env, u"甲公司"_s, u"油气站"_s, u"111"_s);
        addPartner(env, u"乙公司"_s, u"维修厂"_s, u"222"_s, {}, u"是"_s);
        addPartner(env, u"丙公司"_s, u"车管所"_s, u"333"_s);
        WindowRegistry::open(u"TFormwlcx"_s);
        Formwlcx->DBGrid1->clickRow(1);
        QCOMPARE(CurrentRowIid, 2);
        dbhouse->qwlcx->Last();
        Modal::intercept(u"TFormxgwldw"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxgwldw*>(d);
            QCOMPARE(w->edit(u"Edit1"_s)->text(), u"丙公司"_s);
            w->CloseButton->click(); // cancel
        });
        Formwlcx->ModifyButton->click();
        QCOMPARE(dbhouse->qwlcx->FieldByName(u"iid"_s).AsInteger(), 2); // back to the clicked row
        Modal::intercept(u"TFormxgwldw"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormxgwldw*>(d);
            QCOMPARE(w->edit(u"Edit1"_s)->text(), u"乙公司"_s);
            QCOMPARE(w->edit(u"Edit5"_s)->text(), u"222"_s);
            QCOMPARE(w->ComboBox1->currentText(), u"维修厂"_s);
            QVERIFY(child<QCheckBox>(d, "cb1")->isChecked());
            Activate(d);
            PressEnter(w->edit(u"Edit1"_s)); // no Enter chain here
            w->edit(u"Edit1"_s)->setText(QString());
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"单位名称不能为空！"_s);
            QVERIFY(d->isVisible());
            // Another partner's name is refused, as on adding: deletes and look-ups go by it.
            w->edit(u"Edit1"_s)->setText(u"甲公司"_s);
            w->edit(u"Edit6"_s)->setText(u"999"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"存在相同单位名称，不能保存！"_s);
            QVERIFY(d->isVisible());
            w->edit(u"Edit1"_s)->setText(u"丁公司"_s);
            w->SaveButton->click();
            QCOMPARE(env.prompts.last(), u"修改成功！"_s);
            QVERIFY(!d->isVisible());
        });
        Formwlcx->ModifyButton->click();
        QCOMPARE(env.count(u"cl_wldwb"_s, u"iid=2 and Gsmc='丁公司' and Dwlx='维修厂' and Czhm='999' and Sfty='是'"_s),
                 1);
        QCOMPARE(dbhouse->qwlcx->FieldByName(u"iid"_s).AsInteger(), 2);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Search by name/mnemonic and by telephone/fax prefix; delete keeps the filter.
    void searchesByPhoneAndDeleteKeepsFilter() {
        TestEnv env;
        addPartner(env, u"甲"_s, {}, u"0571"_s);
        addPartner(env, u"乙"_s, {}, {}, u"05712"_s);
        addPartner(env, u"丙"_s, {}, u"010"_s);
        WindowRegistry::open(u"TFormwlcx"_s);
        QCOMPARE(Formwlcx->panelText(1), u"3"_s);
        child<QLineEdit>(Formwlcx, "Edit2")->setText(u"0571"_s);
        Formwlcx->QueryButton->click();
        QCOMPARE(names(dbhouse->qwlcx), (QStringList{u"甲"_s, u"乙"_s}));
        QCOMPARE(Formwlcx->panelText(1), u"2"_s);
        dbhouse->qwlcx->First();
        env.prompts.answer(Prompt::mrYes);
        Formwlcx->DeleteButton->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除甲记录吗？"_s);
        QCOMPARE(names(dbhouse->qwlcx), QStringList{u"乙"_s});
        QCOMPARE(Formwlcx->panelText(1), u"1"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // A delete the database refuses (read-only) is answered by the list window:
    // the Chinese box, the partner still stored and listed, no exception out of the click.
    void deleteOnAReadOnlyDatabaseShowsWhatHappened() {
        TestEnv env;
        addPartner(env, u"甲"_s, {});
        WindowRegistry::open(u"TFormwlcx"_s);
        dbhouse->qwlcx->First();
        env.exec(u"pragma query_only=1"_s);
        env.prompts.answer(Prompt::mrYes);
        bool threw = false;
        try {
            Formwlcx->DeleteButton->click();
        } catch (...) {
            threw = true;
        }
        env.exec(u"pragma query_only=0"_s);
        QVERIFY(!threw);
        QCOMPARE(env.prompts.shown().size(), 2);
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY2(env.prompts.last().startsWith(u"数据库文件是只读的"_s), qPrintable(env.prompts.last()));
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Gsmc='甲'"_s), 1);
        QCOMPARE(names(dbhouse->qwlcx), QStringList{u"甲"_s});
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Cell edits are written, but not one that empties the company name.
    void gridCellEditsPassTheEditorsChecks() {
        TestEnv env;
        addPartner(env, u"甲"_s, {}, u"1"_s);
        addPartner(env, u"乙"_s, {}, u"2"_s);
        WindowRegistry::open(u"TFormwlcx"_s);
        child<QLineEdit>(Formwlcx, "Edit1")->setText(u"乙"_s);
        Formwlcx->QueryButton->click();
        QAbstractItemModel* m = Formwlcx->DBGrid1->model();
        const int nameCol = 1, telCol = 4;
        QVERIFY(m->flags(m->index(0, nameCol)) & Qt::ItemIsEditable);
        QVERIFY(!m->setData(m->index(0, nameCol), u"  "_s));
        QCOMPARE(env.prompts.last(), u"单位名称不能为空！"_s);
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Gsmc='乙'"_s), 1);
        QVERIFY(m->setData(m->index(0, telCol), u"0571-88"_s));
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Gsmc='乙' and Tell='0571-88'"_s), 1);
        QVERIFY(m->setData(m->index(0, nameCol), u"乙二"_s));
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Gsmc='乙二'"_s), 1);
        QCOMPARE(m->data(m->index(0, telCol)).toString(), u"0571-88"_s);
        QCOMPARE(m->rowCount(), 1); // the filter stays: 乙二 still matches
        QCOMPARE(dbhouse->qwlcx->RecordCount(), 1);
        // Through the grid's own editor as the operator types.
        FocusOn(Formwlcx->DBGrid1);
        Formwlcx->DBGrid1->setCurrentIndex(m->index(0, telCol));
        Formwlcx->DBGrid1->edit(m->index(0, telCol));
        auto* ed = Formwlcx->DBGrid1->findChild<QLineEdit*>();
        QVERIFY(ed);
        ed->setText(u"12345"_s);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits through a queued call
        QCOMPARE(env.count(u"cl_wldwb"_s, u"Tell='12345'"_s), 1);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Every column of the list's grid: a cell typed into replaces only the value
    // it showed. Another desk's value stored in that column since the list was
    // read is refused and stays; another desk's change of another column does
    // not stop the cell, and both values are kept.
    void cellComparesItsShownValue_data() {
        QTest::addColumn<QString>("field");
        for (const char* f : {"Pyzjh", "Gsmc", "Dwlx", "Yzbm", "Tell", "Czhm", "Lxr", "Gszh", "Gskhh", "Gswz", "Email",
                              "Dwdz", "Sfty", "Bz"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void cellComparesItsShownValue() {
        QFETCH(QString, field);
        TestEnv env;
        env.exec(u"insert into cl_wldwb(Gsmc,Pyzjh,Dwlx,Dwdz,Yzbm,Tell,Czhm,Lxr,Gszh,Gskhh,Gswz,Email,Bz,Sfty)"
                 " values('甲','j','其它','路1','100','111','112','王','622','工行','w.cn','a@b','备','否')"_s);
        WindowRegistry::open(u"TFormwlcx"_s);
        QueryModel* m = Formwlcx->DBGrid1->queryModel();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
                col = c;
        QVERIFY(col >= 0);
        const QString other = field.compare(u"Bz"_s, Qt::CaseInsensitive) == 0 ? u"Lxr"_s : u"Bz"_s;
        const auto stored = [&](const QString& column) {
            return env.scalar(u"select "_s + column + u" from cl_wldwb"_s).toString();
        };
        const QString shown = m->data(m->index(0, col), Qt::DisplayRole).toString();
        QCOMPARE(shown, stored(field));

        // Another desk stores its value in this column; the operator types over the one shown.
        env.exec(u"update cl_wldwb set "_s + field + u"='乙方值'"_s);
        QVERIFY(!m->setData(m->index(0, col), u"键入值"_s, Qt::EditRole));
        QCOMPARE(env.prompts.last(), u"该记录已被其他工作站修改，请刷新后再操作！"_s);
        QCOMPARE(stored(field), u"乙方值"_s);
        QCOMPARE(m->data(m->index(0, col), Qt::DisplayRole).toString(), u"乙方值"_s); // the list read again

        // Now the grid shows that value; another desk changes another column only.
        env.prompts.clear();
        env.exec(u"update cl_wldwb set "_s + other + u"='他处改'"_s);
        QVERIFY(m->setData(m->index(0, col), u"键入值"_s, Qt::EditRole));
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(stored(field), u"键入值"_s);
        QCOMPARE(stored(other), u"他处改"_s);
        QCOMPARE(env.count(u"cl_wldwb"_s), 1);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(PartnerWindowsTest)
#include "partners_test.moc"
