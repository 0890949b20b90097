/*
 * Drives the add window TFormxzcl and the change window TFormxgcl through their widgets, then
 * reads the database back to see what a save really wrote. A test starts with a TestEnv and, where
 * an institution is involved, the regions from MakeRegions. Modal dialogs and file choosers are
 * answered by handlers or paths queued beforehand, so the queueing must come before the click that
 * opens them. Messages are read from env.prompts and rows through env.count and StoredCell. The
 * change window is filled from the current row of the shared query dbhouse->qcldacx, which
 * therefore has to be open before fillFrom.
 */
#include "fixtures.h"

#include "core/windowregistry.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcfzxx.h"
#include "masterdata/dcykxx.h"
#include "masterdata/xgcl.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
// The key is given bare, without the colon: the map {"d": value} fills the placeholder written
// ":d" in the SQL.
QVariantMap P(const QString& k, const QVariant& v) {
    return {{k, v}};
}
// Reads the count stored on the institution's own row instead of counting vehicles, so a save that
// adds a vehicle but skips the recount shows up as a difference.
int Sycls(TestEnv& env, const QString& dwdjh) {
    return env.scalar(u"select sycls from jf_dwmcb where dwdjh= :d"_s, P(u"d"_s, dwdjh)).toInt();
}
// The column is pasted into the SQL, so it may be an expression such as "Gmrq || ''"; only the
// plate is bound. Pass column text written in the tests, not data.
QVariant StoredCell(TestEnv& env, const QString& col, const QString& plate) {
    return env.scalar(u"select "_s + col + u" from cl_cldab where cphm= :p"_s, P(u"p"_s, plate));
}
// A vehicle filed directly, as the add window leaves it.
void FileVehicle(TestEnv& env, const QString& plate, const QString& dwdjh, const QString& dwmc) {
    // ":m" is used twice, so Sscd and dwmc both get the institution's name. The region columns and
    // lb are not filled, and no sycls is raised; a test that depends on the counts sets them
    // itself.
    env.exec(u"insert into cl_cldab(Cphm,Clpp,Gmrq,Dqzt,Sscd,dwmc,dwdjh,Cslc,sclc,Ykbh,Sfty,Zzd)"
             " values(:p,'丰田','2020-01-02 00:00:00','可用',:m,:m,:d,100,100,'YK9','是',3.5)"_s,
             {{u"p"_s, plate}, {u"d"_s, dwdjh}, {u"m"_s, dwmc}});
}
} // namespace

class VehicleAddTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Within the quota a vehicle is stored with its institution's columns; the
    // quota's last place is taken; one more is refused, and a quota of 0 refuses all.
    void quotaAndStoredColumns() {
        // The environment is declared before the window, so the window is destroyed first and
        // still has its database while it goes.
        TestEnv env;
        MakeRegions(env);
        TFormxzcl w;
        w.show();
        QCOMPARE(w.ComboBox1->currentText(), u"可用"_s);

        ChooseInstitution(&w, u"DW-A"_s);
        QCOMPARE(EditOf(&w, "Edit20")->text(), u"一中"_s);
        QCOMPARE(EditOf(&w, "ezgbm")->text(), u"教育局"_s);
        // Overwrites the value the chooser filled in, so that the stored zgbm below can tell the
        // field's text from the institution's own 教育局.
        EditOf(&w, "ezgbm")->setText(u"教育局直属"_s);
        // The blanks around plate and brand are deliberate: the lookups below use 京A001 without
        // blanks and find the row only if the save trimmed it.
        TypeVehicle(&w, u" 京A001 "_s, u" 丰田 "_s);
        EditOf(&w, "Edit9")->setText(u"1200.5"_s);
        EditOf(&w, "Edit4")->setText(u"轿车"_s);
        w.SaveButton->click();
        QCOMPARE(env.count(u"cl_cldab"_s), 1);
        QCOMPARE(StoredCell(env, u"Clpp"_s, u"京A001"_s).toString(), u"丰田"_s);
        // The single figure typed into Edit9 is expected in both sclc and Cslc, so a new vehicle
        // starts with the two equal.
        QCOMPARE(StoredCell(env, u"sclc"_s, u"京A001"_s).toDouble(), 1200.5);
        QCOMPARE(StoredCell(env, u"Cslc"_s, u"京A001"_s).toDouble(), 1200.5);
        QCOMPARE(StoredCell(env, u"Gmjg"_s, u"京A001"_s).toDouble(), 0.0);
        // Appending '' makes the column a text expression, so the stored text itself is compared.
        // The typed 2021-03-04 comes back with midnight added.
        QCOMPARE(StoredCell(env, u"Gmrq || ''"_s, u"京A001"_s).toString(), u"2021-03-04 00:00:00"_s);
        QCOMPARE(StoredCell(env, u"Sfty"_s, u"京A001"_s).toString(), u"否"_s);
        QCOMPARE(StoredCell(env, u"Dqzt"_s, u"京A001"_s).toString(), u"可用"_s);
        QCOMPARE(StoredCell(env, u"Sscd"_s, u"京A001"_s).toString(), u"一中"_s);
        QCOMPARE(StoredCell(env, u"zgbm"_s, u"京A001"_s).toString(), u"教育局直属"_s);
        struct Copied {
            const char* column;
            QVariant value;
        };
        // The expected values come from the DW-A row of MakeRegions, partly under other column
        // names: rs 40 arrives as zrs, lxdh 5551 as dwlxdh. jiid 3, fid 2, fid2 1 and fid3 0 are
        // the path from 县 through 市 and 省 to the root. Both sides are compared as strings so that
        // numbers and texts can share one loop.
        const Copied copied[] = {
            {"dwmc", u"一中"_s}, {"lb", u"县"_s}, {"caption2", u"县"_s}, {"jiid", 3}, {"fid", 2},
            {"fid2", 1},         {"fid3", 0},     {"zrs", 40},           {"cjrs", 1}, {"kjrs", 2},
            {"gzrs", 30},        {"cls", 2},      {"dwlxdh", u"5551"_s}, {"id", 7},   {"dwdjh", u"DW-A"_s}};
        for (const Copied& c : copied)
            QCOMPARE(StoredCell(env, QLatin1String(c.column), u"京A001"_s).toString(), c.value.toString());
        QCOMPARE(Sycls(env, u"DW-A"_s), 1);
        // The window stays open with every field empty, the state included.
        for (const char* f : {"Edit1", "Edit2", "Edit20", "ezgbm", "edwdjh", "Edit9"})
            QVERIFY2(EditOf(&w, f)->text().isEmpty(), f);
        QCOMPARE(w.ComboBox1->currentText(), QString());

        // The second vehicle needs the unit and the state again; it fills the quota.
        TypeVehicle(&w, u"京A002"_s);
        // The successful save emptied the state as well, so it has to be picked again; otherwise
        // the next refusal might not be about the institution.
        w.ComboBox1->setCurrentIndex(0);
        w.SaveButton->click();
        QCOMPARE(env.prompts.last(), u"单位名称不能为空！"_s);
        ChooseInstitution(&w, u"DW-A"_s);
        // Only the institution was added since the refusal. The plate and brand typed before it
        // are still in the window, which is why this save succeeds.
        w.SaveButton->click();
        QCOMPARE(env.count(u"cl_cldab"_s), 2);
        QCOMPARE(Sycls(env, u"DW-A"_s), 2);
        // Both rows must read 2, also 京A001, which was saved when the count was 1: the recount
        // writes the new number to every vehicle of the institution.
        QCOMPARE(env.count(u"cl_cldab"_s, u"sycls=2"_s), 2);

        // Over the quota.
        ChooseInstitution(&w, u"DW-A"_s);
        TypeVehicle(&w, u"京A003"_s);
        w.ComboBox1->setCurrentIndex(0);
        w.SaveButton->click();
        // The message as given, and beside it where the quota is set and what it holds.
        const QString overQuota = u"该单位的车辆数超过了设置的车辆最大数据了，不能再保存！"_s;
        QCOMPARE(env.prompts.last().section(u'\n', 0, 0), overQuota);
        QVERIFY(env.prompts.last().contains(u"“核定车辆数”为 2，已登记车辆 2 辆"_s));
        QVERIFY(env.prompts.last().contains(u"“基础数据管理 → 行政或事业单位名称设置”"_s));
        QCOMPARE(env.count(u"cl_cldab"_s), 2);

        // An institution whose approved count is 0 takes none.
        ChooseInstitution(&w, u"DW-B"_s);
        // The refused 京A003 is still in the fields, so only the institution differs. DW-B has no
        // vehicles yet, which shows that 0 means none allowed and not unlimited.
        w.SaveButton->click();
        QCOMPARE(env.prompts.last().section(u'\n', 0, 0), overQuota);
        QVERIFY(env.prompts.last().contains(u"“核定车辆数”为 0"_s));
        QCOMPARE(env.count(u"cl_cldab"_s), 2);

        // The brand learned once, however often it was saved.
        QCOMPARE(env.count(u"cl_fzb"_s, u"bz='车辆品牌' and nr='丰田'"_s), 1);
        // Values typed into a field are learned under their kind in bz; the brand was saved twice
        // above and must still have one row.
        QCOMPARE(env.count(u"cl_fzb"_s, u"bz='车辆类型' and nr='轿车'"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // The checks in their order; a refused save writes nothing and keeps what was typed.
    void refusals_data() {
        // Several rows break more than one rule at once, and the expected message then tells which
        // check runs first. The order shown is unit, plate, brand, date, price, duplicate.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The date is bad too, yet only the missing unit is reported, so the unit check comes
        // before the date check.
        QTest::newRow("no unit") << ""
                                 << "京B1"
                                 << "丰田"
                                 << "bad"
                                 << "" << u"单位名称不能为空！"_s << "Edit1";
        // Three blanks count as empty. Brand and date are missing as well, which places the plate
        // check before both.
        QTest::newRow("blank plate") << "DW-C"
                                     << "   "
                                     << ""
                                     << ""
                                     << "" << u"车牌号码不能为空！"_s << "Edit1";
        QTest::newRow("blank brand") << "DW-C"
                                     << "京B1"
                                     << "  "
                                     << ""
                                     << "" << u"车牌品牌不能为空！"_s << "Edit2";
        QTest::newRow("no date") << "DW-C"
                                 << "京B1"
                                 << "丰田"
                                 << ""
                                 << "" << u"购入日期不能为空！"_s << "Edit14";
        // The text has the shape of a date, but there is no month 13, so the shape alone must not
        // pass. An empty focus column means that the focus is not checked for this row.
        QTest::newRow("bad date") << "DW-C"
                                  << "京B1"
                                  << "丰田"
                                  << "2021-13-45"
                                  << "" << u"购入日期格式不对！"_s << "";
        QTest::newRow("bad price") << "DW-C"
                                   << "京B1"
                                   << "丰田"
                                   << "2021-01-01"
                                   << "12元" << u"购入价格格式不对！"_s << "Edit13";
        // The trailing blank makes the typed text differ from the filed 京X1; the duplicate is
        // found only if the plate is trimmed before it is compared.
        QTest::newRow("duplicate") << "DW-C"
                                   << "京X1 "
                                   << "丰田"
                                   << "2021-01-01"
                                   << "" << u"存在相同的车牌号码不能保存！"_s << "Edit1";
    }
    void refusals() {
        QFETCH(QString, unit);
        QFETCH(QString, plate);
        QFETCH(QString, brand);
        QFETCH(QString, date);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        MakeRegions(env);
        // This vehicle is the partner for the duplicate row and the baseline for all rows: the
        // count must still be 1 after the refusal.
        FileVehicle(env, u"京X1"_s, u"DW-C"_s, u"三中"_s);
        TFormxzcl w;
        w.show();
        // QApplication::focusWidget reports a widget only for the active window, so the focus
        // checks below depend on this call.
        QApplication::setActiveWindow(&w);
        if (!unit.isEmpty())
            ChooseInstitution(&w, unit);
        TypeVehicle(&w, plate, brand, date);
        EditOf(&w, "Edit13")->setText(price);
        // Parks the focus on a field that no row expects, so that finding it on Edit1, Edit2,
        // Edit13 or Edit14 afterwards proves the refusal moved it.
        EditOf(&w, "Edit22")->setFocus();
        w.SaveButton->click();
        // The whole list is compared, so exactly one message may appear: checking stops at the
        // first failure.
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.count(u"cl_cldab"_s), 1);
        QCOMPARE(EditOf(&w, "Edit2")->text().trimmed(), brand.trimmed());
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(env.unexpected(), QString());
    }

    // Enter walks the visible fields in the window's order, passing the hidden ones.
    void enterChain() {
        TestEnv env;
        TFormxzcl w;
        w.show();
        QApplication::setActiveWindow(&w);
        QCOMPARE(QApplication::focusWidget(), EditOf(&w, "Edit1"));
        // Nine fields make eight steps. The loop compares with chain[i + 1], hence the bound i + 1
        // < size; Edit14 is left by the key press after the loop.
        const char* chain[] = {"Edit1", "Edit2", "Edit4", "Edit5", "Edit9", "Edit10", "Edit11", "Edit13", "Edit14"};
        for (size_t i = 0; i + 1 < std::size(chain); ++i) {
            // The key goes to whatever has the focus now, so each step starts where the previous
            // one really ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(chain[i + 1]));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.ComboBox1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"Edit20"_s);
        // The walk is taken up again at Edit21 by hand; what Enter does on Edit20 is not asserted.
        EditOf(&w, "Edit21")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"Edit22"_s);
    }

    // The vehicle, its picture and the recount are one write: a picture that
    // cannot be stored leaves no vehicle and no count behind.
    void pictureWithTheVehicle() {
        TestEnv env;
        MakeRegions(env);
        TFormxzcl w;
        w.show();
        // A file that is no picture is refused when chosen.
        FileDialogs::queueAnswer(Fixture("drivers_corrupt.jpg"));
        // The click consumes the path queued just before it. A refusal must leave no path in
        // Edit23 and no picture, or a later save would pick up the bad file.
        w.PictureButton->click();
        QCOMPARE(env.prompts.shown().size(), 1);
        QVERIFY(EditOf(&w, "Edit23")->text().isEmpty());
        QVERIFY(w.shownPicture().isNull());

        FileDialogs::queueAnswer(Fixture("drivers_photo.jpg"));
        w.PictureButton->click();
        QCOMPARE(EditOf(&w, "Edit23")->text(), Fixture("drivers_photo.jpg"));
        QVERIFY(!w.Image1->pixmap().isNull());
        ChooseInstitution(&w, u"DW-C"_s);
        TypeVehicle(&w, u"京C1"_s);
        // The trigger makes the database reject the picture row, a failure in the middle of the
        // save. The counts below then show whether the vehicle, the recount and the learned words
        // were rolled back together.
        env.exec(u"create trigger refuse_picture before insert on cl_cltpb begin select raise(abort,'refused'); end"_s);
        QVERIFY(!w.save()); // the save ends in the error box, not in an exception
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY(env.prompts.shown().last().details.contains(u"refused"_s));
        QCOMPARE(env.count(u"cl_cldab"_s), 0);
        QCOMPARE(Sycls(env, u"DW-C"_s), 0);
        // The brand was typed, so a learned row would be here if the word list were written
        // outside the same transaction.
        QCOMPARE(env.count(u"cl_fzb"_s), 0);

        // The same save once pictures can be stored: the JPEG keeps its own bytes.
        env.exec(u"drop trigger refuse_picture"_s);
        // Plants an older picture under the same plate. One row with the new bytes afterwards
        // means that the save replaced it instead of adding a second.
        env.exec(u"insert into cl_cltpb(cphm,tpmc,cltp) values('京C1','旧','x')"_s);
        // Nothing is typed again: the failed save has to leave the fields and the chosen picture
        // in place for this one to succeed.
        QVERIFY(w.save());
        QCOMPARE(env.count(u"cl_cldab"_s), 1);
        QCOMPARE(Sycls(env, u"DW-C"_s), 1);
        QCOMPARE(env.count(u"cl_cltpb"_s), 1);
        QCOMPARE(env.scalar(u"select cltp from cl_cltpb where cphm='京C1'"_s).toByteArray(),
                 ReadAll(Fixture("drivers_photo.jpg")));
        QCOMPARE(env.scalar(u"select ifnull(tpmc,'') from cl_cltpb"_s).toString(), QString());
        QVERIFY(w.Image1->pixmap().isNull());
        QCOMPARE(env.unexpected(), QString());
    }

    // The ">>>" of the brand offers that kind's values; the card's ">>>" the fuel cards.
    void pickButtons() {
        TestEnv env;
        // The third row belongs to another kind, so a row count of 2 in the picker proves that it
        // filters by 车辆品牌.
        env.exec(u"insert into cl_fzb(bz,nr) values('车辆品牌','大众'),('车辆品牌','红旗'),('车辆颜色','黑')"_s);
        env.exec(u"insert into cl_ykxxb(ykbh,Ykdw) values('YK-1','石化'),('YK-2','石油')"_s);
        TFormxzcl w;
        w.show();
        // The handler runs inside the click below, while the picker is open. Rows count from 0, so
        // clickRow(1) takes the second brand, 红旗.
        Modal::intercept(u"TFormdcfzxx"_s, [](QDialog* d) {
            auto* p = static_cast<TFormdcfzxx*>(d);
            QCOMPARE(p->Edit1->text(), u"车辆品牌"_s);
            QCOMPARE(p->DBGrid1->model()->rowCount(), 2);
            p->DBGrid1->clickRow(1);
            p->BitBtn1->click();
        });
        w.findChild<QPushButton*>(u"BitBtn2"_s)->click();
        QCOMPARE(EditOf(&w, "Edit2")->text(), u"红旗"_s);
        Modal::intercept(u"TFormdcykxx"_s, [](QDialog* d) {
            auto* p = static_cast<TFormdcykxx*>(d);
            p->DBGrid1->clickRow(1);
            p->BitBtn1->click();
        });
        w.findChild<QPushButton*>(u"BitBtn9"_s)->click();
        QCOMPARE(EditOf(&w, "Edit21")->text(), u"YK-2"_s);
        // Both shared queries must be closed again after the pickers, so that the next window to
        // use them does not start on leftover rows.
        QVERIFY(!dbhouse->qfzcx->Active() && !dbhouse->qty->Active());
        QCOMPARE(env.unexpected(), QString());
    }

    // The vehicle pick list's "新增" opens this window, then lists every vehicle on the new one.
    void fromThePickList() {
        TestEnv env;
        MakeRegions(env);
        FileVehicle(env, u"京X1"_s, u"DW-C"_s, u"三中"_s);
        QVERIFY(WindowRegistry::has(u"TFormxzcl"_s));
        Modal::intercept(u"TFormxzcl"_s, [](QDialog* d) {
            auto* w = static_cast<TFormxzcl*>(d);
            ChooseInstitution(w, u"DW-C"_s);
            TypeVehicle(w, u"京N1"_s);
            w->SaveButton->click();
        });
        TFormdcclxx pick(nullptr);
        // Both vehicles end up in state 可用, so this filter on 出车 matches neither. Two rows after
        // the click can only come from a new query without the filter.
        dbhouse->qty->SQL.setText(u"select * from cl_cldab where Dqzt= :dqzt order by iid "_s);
        dbhouse->qty->ParamByName(u"dqzt"_s).setValue(u"出车"_s);
        dbhouse->qty->Open();
        pick.BitBtn3->click();
        QCOMPARE(env.count(u"cl_cldab"_s), 2);
        QCOMPARE(dbhouse->qty->RecordCount(), 2);
        QCOMPARE(dbhouse->qty->FieldByName(u"Cphm"_s).AsString(), u"京N1"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};

class VehicleChangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A change writes the fields back, keeps the hidden ones and the last refuelling reading.
    void keepsWhatItDoesNotShow() {
        TestEnv env;
        MakeRegions(env);
        FileVehicle(env, u"京M1"_s, u"DW-C"_s, u"三中"_s);
        // sclc 5000 is far from both the old Cslc of 100 and the 150 typed below, so a save that
        // copied Edit9 into sclc, as the add window does, would be noticed.
        env.exec(u"update cl_cldab set sclc=5000, Jsyxm='李四', sclcr=4800"_s);
        dbhouse->qcldacx->SQL.setText(u"select * from cl_cldab  order by iid "_s);
        dbhouse->qcldacx->Open();
        TFormxgcl w;
        // Takes the vehicle from the query's current row. Right after Open that is the first by
        // iid, here the only one.
        w.fillFrom(*dbhouse->qcldacx);
        w.show();
        QVERIFY(EditOf(&w, "Edit1")->isReadOnly());
        QCOMPARE(EditOf(&w, "Edit20")->text(), u"三中"_s);
        QCOMPARE(w.findChild<QCheckBox*>(u"cb1"_s)->isChecked(), true);
        EditOf(&w, "Edit9")->setText(u"150"_s);
        EditOf(&w, "Edit8")->setText(u"8.5"_s);
        Invariants::skip(QStringLiteral("vehicle-state")); // the operator's word, no dispatch behind it
        w.ComboBox1->setCurrentText(u"出车"_s);
        EditOf(&w, "Edit5")->setText(u"白色"_s);
        w.SaveButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        // The change window closes after a successful save, unlike the add window, which stays
        // open for the next vehicle.
        QVERIFY(!w.isVisible());
        QCOMPARE(StoredCell(env, u"Cslc"_s, u"京M1"_s).toDouble(), 150.0);
        QCOMPARE(StoredCell(env, u"Clyh"_s, u"京M1"_s).toDouble(), 8.5);
        QCOMPARE(StoredCell(env, u"sclc"_s, u"京M1"_s).toDouble(), 5000.0); // refuelling's reading kept
        QCOMPARE(StoredCell(env, u"sclcr"_s, u"京M1"_s).toDouble(), 4800.0);
        QCOMPARE(StoredCell(env, u"Jsyxm"_s, u"京M1"_s).toString(), u"李四"_s);
        QCOMPARE(StoredCell(env, u"Ykbh"_s, u"京M1"_s).toString(), u"YK9"_s);
        QCOMPARE(StoredCell(env, u"Sfty"_s, u"京M1"_s).toString(), u"是"_s);
        QCOMPARE(StoredCell(env, u"Zzd"_s, u"京M1"_s).toDouble(), 3.5);
        QCOMPARE(StoredCell(env, u"Dqzt"_s, u"京M1"_s).toString(), u"出车"_s);
        // FileVehicle left lb empty and no institution was chosen in this test, so the save itself
        // brings over the institution's columns.
        QCOMPARE(StoredCell(env, u"lb"_s, u"京M1"_s).toString(), u"郊区"_s);
        QCOMPARE(env.count(u"cl_fzb"_s, u"bz='车辆颜色' and nr='白色'"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // Moving a vehicle to another institution recounts both institutions.
    void moveRecountsBoth() {
        TestEnv env;
        MakeRegions(env);
        FileVehicle(env, u"京M1"_s, u"DW-C"_s, u"三中"_s);
        FileVehicle(env, u"京M2"_s, u"DW-C"_s, u"三中"_s);
        // FileVehicle counts nothing, so the starting state of two vehicles in DW-C is written by
        // hand on the vehicles and on the institution.
        env.exec(u"update cl_cldab set sycls=2"_s);
        env.exec(u"update jf_dwmcb set sycls=2 where dwdjh='DW-C'"_s);
        dbhouse->qcldacx->SQL.setText(u"select * from cl_cldab  order by iid "_s);
        dbhouse->qcldacx->Open();
        TFormxgcl w;
        w.fillFrom(*dbhouse->qcldacx);
        w.show();
        ChooseInstitution(&w, u"DW-A"_s);
        w.SaveButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(StoredCell(env, u"dwdjh"_s, u"京M1"_s).toString(), u"DW-A"_s);
        // 3 is the region node of DW-A; DW-C is filed under 4. The region columns have to move
        // along with the institution.
        QCOMPARE(StoredCell(env, u"jiid"_s, u"京M1"_s).toInt(), 3);
        QCOMPARE(StoredCell(env, u"Sscd"_s, u"京M1"_s).toString(), u"一中"_s);
        // DW-C drops from 2 to 1 and DW-A rises from 0 to 1. 京M2 was not opened in the window, yet
        // its own copy of the count must drop as well.
        QCOMPARE(Sycls(env, u"DW-C"_s), 1);
        QCOMPARE(StoredCell(env, u"sycls"_s, u"京M2"_s).toInt(), 1);
        QCOMPARE(Sycls(env, u"DW-A"_s), 1);
        QCOMPARE(StoredCell(env, u"sycls"_s, u"京M1"_s).toInt(), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // The change shows the first picture; its picture buttons replace or delete all at once.
    void pictureButtons() {
        TestEnv env;
        MakeRegions(env);
        FileVehicle(env, u"京P1"_s, u"DW-C"_s, u"三中"_s);
        // Two pictures are needed to see that saving replaces the whole set: with one, replacing
        // all and replacing the first would look the same.
        for (const char* name : {"前", "后"})
            env.exec(u"insert into cl_cltpb(cphm,tpmc,cltp) values('京P1',:n,:b)"_s,
                     {{u"n"_s, QString::fromUtf8(name)}, {u"b"_s, ReadAll(Fixture("drivers_photo.jpg"))}});
        dbhouse->qcldacx->SQL.setText(u"select * from cl_cldab  order by iid "_s);
        dbhouse->qcldacx->Open();
        TFormxgcl w;
        w.fillFrom(*dbhouse->qcldacx);
        w.show();
        QVERIFY(!w.Image1->pixmap().isNull());
        // A picture read from the database is shown without a path. The path field stands for a
        // newly chosen file, so the save below is refused although a picture is visible.
        QVERIFY(EditOf(&w, "Edit23")->text().isEmpty());

        w.SavePictureButton->click();
        QCOMPARE(env.prompts.last(), u"请先选择图片位置！"_s);
        QCOMPARE(env.count(u"cl_cltpb"_s), 2);

        // A PNG is chosen on purpose: what is stored must be a JPEG, so this format is converted,
        // while a JPEG is kept byte for byte.
        FileDialogs::queueAnswer(Fixture("drivers_photo.png"));
        w.PictureButton->click();
        w.SavePictureButton->click();
        QCOMPARE(env.prompts.last(), u"车辆图片保存成功！"_s);
        QCOMPARE(env.count(u"cl_cltpb"_s), 1);
        QCOMPARE(env.scalar(u"select ifnull(tpmc,'') from cl_cltpb"_s).toString(), QString());
        QVERIFY(picture::looksLikeJpeg(env.scalar(u"select cltp from cl_cltpb"_s).toByteArray()));

        w.DeletePictureButton->click();
        QCOMPARE(env.count(u"cl_cltpb"_s), 0);
        QVERIFY(w.Image1->pixmap().isNull());
        QCOMPARE(env.unexpected(), QString());
    }
};

// The .moc include after these lines is needed because the Q_OBJECT classes are defined in a
// source file, and it must stay below their definitions.
MARVOLT_TEST(VehicleAddTest)
MARVOLT_TEST(VehicleChangeTest)
#include "editors_test.moc"
