/*
 * Works the vehicle list window through its region tree, its queries and its buttons, and compares
 * the rows its query holds with four planted vehicles. ListFixture plants them, OpenList opens the
 * window and waits for the tree, ClickNode picks a region and Plates reads the rows without losing
 * the current one. The window is reached through the global Formcldacx, which the fixture clears
 * away before the database goes. Child dialogs are answered by handlers registered before the
 * click that opens them, nested where one dialog opens another.
 */
#include "fixtures.h"

#include "app/mainform.h"
#include "core/windowregistry.h"
#include "masterdata/cldacx.h"
#include "masterdata/qttp.h"
#include "masterdata/tpbj.h"
#include "masterdata/xgcl.h"
#include "masterdata/zhcxtj.h"
#include "platform/picture/pictureview.h"
#include "platform/ui/querymodel.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
void AddVehicle(TestEnv& env, const QString& plate, const QString& dwdjh, const QString& state = u"可用"_s,
                const QString& ykbh = {}) {
    // The region columns are copied from the institution's row, which gives the tree filter
    // something to match. Because this is an insert from a select, an unknown dwdjh adds no
    // vehicle and raises no error.
    env.exec(u"insert into cl_cldab(Cphm,Clpp,Dqzt,Ykbh,Sscd,dwmc,dwdjh,lb,jiid,fid,fid2,fid3,fid4,fid5,fid6,fid7,"
             "fid8,Gmrq) select :p,'丰田',:s,:y,dwmc,dwmc,dwdjh,lb,jiid,fid,fid2,fid3,fid4,fid5,fid6,fid7,fid8,"
             "'2020-01-01 00:00:00' from jf_dwmcb where dwdjh= :d"_s,
             {{u"p"_s, plate}, {u"d"_s, dwdjh}, {u"s"_s, state}, {u"y"_s, ykbh}});
}

QStringList Plates(db::Query* q) {
    QStringList out;
    // The query belongs to the window, and walking it moves the window's current row. The position
    // is remembered first and put back at the end, so that tests can check the current row
    // afterwards.
    const int keep = q->RecNo();
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(u"Cphm"_s).AsString();
    // A position of 0 or less means that there was no row to return to.
    if (keep > 0)
        q->setRecNo(keep);
    return out;
}

// The list as the menu command opens it, with its tree filled.
TFormcldacx* OpenList() {
    WindowRegistry::open(u"TFormcldacx"_s);
    TFormcldacx* w = Formcldacx;
    // The tree may still be filling when open returns; without the wait, findNode could miss a
    // node that is about to appear.
    if (w && w->treeUtils())
        w->treeUtils()->waitForFill();
    return w;
}

// Selects the node and then calls the click handler directly, since setting the current item sends
// no mouse click. A failing QVERIFY returns only from this helper, not from the test that called
// it.
void ClickNode(TFormcldacx* w, int id) {
    QTreeWidgetItem* node = w->treeUtils()->findNode(id);
    QVERIFY(node);
    w->tree1->setCurrentItem(node);
    w->tree1Click();
}

// The rows are chosen for the tests: the insertion order is the list's default order, and card YK1
// is the beginning of YK10, which separates an exact match from a prefix match.
struct ListFixture {
    TestEnv env;
    ListFixture() {
        MakeRegions(env);
        AddVehicle(env, u"京A1"_s, u"DW-A"_s, u"可用"_s, u"YK1"_s);  // 县 < 市 < 省
        Invariants::skip(QStringLiteral("vehicle-state")); // states typed into the vehicle file, no record behind them
        AddVehicle(env, u"京B1"_s, u"DW-B"_s, u"出车"_s, u"YK10"_s); // 市 < 省
        AddVehicle(env, u"沪C1"_s, u"DW-C"_s, u"维修"_s);            // 郊区
        AddVehicle(env, u"京A2"_s, u"DW-A"_s, u"可用"_s);
    }
    // The destructor body runs before the member env is destroyed, so the window goes while its
    // database still exists. The pointer is null when a test has already closed the list.
    ~ListFixture() {
        if (Formcldacx)
            delete Formcldacx;
    }
};
} // namespace

class VehicleListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The menu item and the shortcut button each open one fresh, maximised list.
    void menuAndShortcutOpenOneFreshList() {
        ListFixture f;
        TFormmain main;
        QAction* item = main.menuItem(u"s_cldagl"_s);
        QVERIFY(item);
        // A disabled QAction ignores trigger(), so the item has to be enabled first.
        main.setItemEnabled(u"s_cldagl"_s, true);
        main.openForOperator(); // as after a login: the shortcut bar works
        item->trigger();
        // QPointer becomes null when its object is destroyed, which is how the check below sees
        // that the first list is really gone.
        QPointer<TFormcldacx> first = Formcldacx;
        QVERIFY(first);
        auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        // Marks the first window: if the shortcut reused it, this text would still be in the
        // field.
        EditOf(first, "Edit1")->setText(u"京"_s);
        main.spSkinSpeedButton[13]->click();
        // Objects released with deleteLater wait for the event loop, which does not run here, so
        // their deletion is forced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(Formcldacx);
        QCOMPARE(main.mdi->subWindowList().size(), 1);
        QVERIFY(EditOf(Formcldacx, "Edit1")->text().isEmpty());
        Formcldacx->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formcldacx);
        // Closing the list must also close the shared query behind it.
        QVERIFY(!dbhouse->qcldacx->Active());
    }

    // A node lists the vehicles of the institutions filed under it or below it;
    // the root lists them all; the count follows the rows shown.
    void regionFilter() {
        ListFixture f;
        TFormcldacx* w = OpenList();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"车辆档案信息管理"_s);
        QCOMPARE(Plates(w->listQuery()), (QStringList{u"京A1"_s, u"京B1"_s, u"沪C1"_s, u"京A2"_s}));
        QCOMPARE(w->panelText(1), u"4"_s);
        struct Case {
            int node;
            QStringList plates;
        };
        // Node 1 gives the same vehicles as node 2 because no institution is filed directly under
        // 省; it shows that the filter reaches two levels down. Node 0 is the root above both
        // branches.
        const Case cases[] = {{3, {u"京A1"_s, u"京A2"_s}},
                              {2, {u"京A1"_s, u"京A2"_s, u"京B1"_s}},
                              {1, {u"京A1"_s, u"京A2"_s, u"京B1"_s}},
                              {4, {u"沪C1"_s}},
                              {0, {u"京A1"_s, u"京A2"_s, u"京B1"_s, u"沪C1"_s}}};
        for (const Case& c : cases) {
            ClickNode(w, c.node);
            QStringList got = Plates(w->listQuery());
            QStringList want = c.plates;
            // Both sides are sorted because the order of the filtered rows is not part of this
            // check.
            got.sort();
            want.sort();
            QCOMPARE(got, want);
            QCOMPARE(w->panelText(1), QString::number(want.size()));
        }
        QCOMPARE(w->lblNodeCaption->text(), u"所有"_s);
        ClickNode(w, 3);
        QCOMPARE(w->lblNodeCaption->text(), u"县"_s);
        // The parent of 县 is node 2, 市.
        QCOMPARE(w->lblParentIndex->text(), u"2"_s);
        QCOMPARE(f.env.unexpected(), QString());
    }

    // A node stored without a caption lists nothing and is given the time as its caption.
    void nodeWithoutCaption() {
        ListFixture f;
        f.env.exec(u"insert into jf_qyb(ID,PID,Caption2) values(5,0,'')"_s);
        TFormcldacx* w = OpenList();
        // Clicking 县 first leaves two known rows, so the last check can tell "list unchanged" from
        // "list emptied".
        ClickNode(w, 3);
        ClickNode(w, 5);
        QCOMPARE(f.env.prompts.last(), u"请先选择一个区域!"_s);
        // Only the length is checked, since the caption depends on the clock.
        QCOMPARE(w->treeUtils()->findNode(5)->text(0).size(), 6);
        QCOMPARE(w->listQuery()->RecordCount(), 2); // still the rows of the node before
    }

    // "查询": plate by prefix (typed % and _ are letters), card number exactly, state.
    void query_data() {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("plates");
        QTest::newRow("all") << ""
                             << ""
                             << "" << QStringList{"京A1", "京B1", "沪C1", "京A2"};
        QTest::newRow("prefix") << "京A"
                                << ""
                                << "" << QStringList{"京A1", "京A2"};
        // Passed on unescaped, "%" would match all four plates; as a plain character it begins
        // none.
        QTest::newRow("wildcard typed") << "%"
                                        << ""
                                        << "" << QStringList{};
        // 京B1 holds YK10, which a prefix search for YK1 would also find.
        QTest::newRow("card exact") << ""
                                    << "YK1"
                                    << "" << QStringList{"京A1"};
        // Three plates begin with 京 and the state leaves one, so the conditions are joined with
        // "and".
        QTest::newRow("state") << "京"
                               << ""
                               << "出车" << QStringList{"京B1"};
    }
    void query() {
        QFETCH(QString, plate);
        QFETCH(QString, card);
        QFETCH(QString, state);
        QFETCH(QStringList, plates);
        ListFixture f;
        TFormcldacx* w = OpenList();
        EditOf(w, "Edit1")->setText(plate);
        EditOf(w, "Edit2")->setText(card);
        w->findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentText(state);
        w->QueryButton->click();
        // Compared unsorted, so the order of the result counts too.
        QCOMPARE(Plates(w->listQuery()), plates);
        QCOMPARE(w->panelText(1), QString::number(plates.size()));
    }

    // "高级查询": the chosen column starts with the text; the empty entry and "取消" change nothing.
    void advancedQuery() {
        ListFixture f;
        // Gives 京B1 alone the value FD-京B1 to search for.
        f.env.exec(u"update cl_cldab set Fdjh='FD-' || Cphm, Sscz='王五' where Cphm='京B1'"_s);
        TFormcldacx* w = OpenList();
        // Only prepares the answer; the dialog opens at the click that follows. The arguments are
        // captured by value because the handler runs after this lambda has returned.
        auto ask = [](int index, const QString& text, bool ok) {
            Modal::intercept(u"TFormzhcxtj"_s, [index, text, ok](QDialog* d) {
                auto* dlg = static_cast<TFormzhcxtj*>(d);
                // Eleven entries have the indexes 0 to 10; the last is the empty one used below.
                QCOMPARE(dlg->ComboBox1->count(), 11);
                dlg->ComboBox1->setCurrentIndex(index);
                dlg->Edit1->setText(text);
                (ok ? dlg->BitBtn1 : dlg->BitBtn2)->click();
            });
        };
        ask(6, u"一"_s, true); // 单位名称: the unit name stored on the vehicle
        w->AdvancedButton->click();
        QCOMPARE(Plates(w->listQuery()), (QStringList{u"京A1"_s, u"京A2"_s}));
        QCOMPARE(w->panelText(1), u"2"_s);
        ask(3, u"FD-京"_s, true); // 发动机号
        w->AdvancedButton->click();
        // 京B1 was not among the rows of the previous search, so each search covers all vehicles
        // and does not narrow the last result.
        QCOMPARE(Plates(w->listQuery()), QStringList{u"京B1"_s});
        ask(8, u"王"_s, false); // cancelled
        w->AdvancedButton->click();
        QCOMPARE(Plates(w->listQuery()), QStringList{u"京B1"_s});
        ask(10, u"x"_s, true); // the empty entry
        w->AdvancedButton->click();
        QCOMPARE(Plates(w->listQuery()), QStringList{u"京B1"_s});
        // All four vehicles have the brand 丰田, so an unescaped "_" would match every one of them.
        ask(0, u"_"_s, true); // 车辆品牌: "_" is a letter, not a wildcard
        w->AdvancedButton->click();
        QCOMPARE(Plates(w->listQuery()), QStringList{});
        QCOMPARE(f.env.unexpected(), QString());
    }

    // "新增" from the list shows the new vehicle; "修改" returns to the row last clicked.
    void addAndModifyFromTheList() {
        ListFixture f;
        TFormcldacx* w = OpenList();
        // Narrows the list to the single vehicle of 郊区. The five rows after adding therefore show
        // that the region filter was dropped.
        ClickNode(w, 4);
        Modal::intercept(u"TFormxzcl"_s, [](QDialog* d) {
            auto* a = static_cast<TFormxzcl*>(d);
            ChooseInstitution(a, u"DW-C"_s);
            TypeVehicle(a, u"沪C2"_s);
            a->SaveButton->click();
        });
        w->AddButton->click();
        QCOMPARE(w->listQuery()->RecordCount(), 5);
        QCOMPARE(w->listQuery()->FieldByName(u"Cphm"_s).AsString(), u"沪C2"_s);

        w->DBGrid1->clickRow(1);
        // The clicked row's iid is kept in a global, which identifies the vehicle independently of
        // its place in the list.
        QCOMPARE(CurrentRowIid, w->listQuery()->FieldByName(u"iid"_s).AsInteger());
        Modal::intercept(u"TFormxgcl"_s, [](QDialog* d) {
            auto* m = static_cast<TFormxgcl*>(d);
            QCOMPARE(EditOf(m, "Edit1")->text(), u"京B1"_s);
            QCOMPARE(EditOf(m, "Edit20")->text(), u"二中"_s);
            EditOf(m, "Edit22")->setText(u"改过"_s);
            m->SaveButton->click();
        });
        // Emits the signal a double click would send; the handler for the change window has to be
        // registered by then.
        emit w->DBGrid1->rowDoubleClicked(1);
        QCOMPARE(f.env.prompts.last(), u"修改成功！"_s);
        QCOMPARE(f.env.scalar(u"select Bz from cl_cldab where Cphm='京B1'"_s).toString(), u"改过"_s);
        QCOMPARE(w->listQuery()->FieldByName(u"Cphm"_s).AsString(), u"京B1"_s);
        QCOMPARE(f.env.unexpected(), QString());
    }
};

class VehiclePictureWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Named pictures listed in the order saved; the viewer starts on the first;
    // deleting the first leaves the second.
    void savePreviewDelete() {
        ListFixture f;
        TFormcldacx* w = OpenList();
        w->DBGrid1->clickRow(0);
        // Capturing f by reference works because the handler runs inside the click further down,
        // while f is still alive.
        Modal::intercept(u"TFormqttp"_s, [&f](QDialog* d) {
            auto* p = static_cast<TFormqttp*>(d);
            QCOMPARE(p->editcp->text(), u"京A1"_s);
            QCOMPARE(p->DBGrid1->model()->rowCount(), 0);
            // Nothing to preview or delete yet.
            p->spSkinButton2->click();
            p->spSkinButton3->click();

            p->Edit2->setText(u"正面"_s);
            p->spSkinButton4->click();
            QCOMPARE(f.env.prompts.last(), u"请先选择图片位置！"_s);
            // The refused save clears the name, so the next click has neither name nor path. It
            // reports the name, which shows that the name is checked before the path.
            QVERIFY(p->Edit2->text().isEmpty());
            p->spSkinButton4->click();
            QCOMPARE(f.env.prompts.last(), u"图片名称不能为空！"_s);

            // Each name gets its own file, so the stored bytes can be matched to the right
            // picture. qstrcmp compares the text; == on the pointers would not.
            for (const char* name : {"正面", "侧面"}) {
                FileDialogs::queueAnswer(
                    Fixture(qstrcmp(name, "正面") == 0 ? "drivers_photo.jpg" : "drivers_photo2.jpg"));
                p->BitBtn1->click();
                p->Edit2->setText(QString::fromUtf8(name));
                p->spSkinButton4->click();
                QCOMPARE(f.env.prompts.last(), u"图片保存成功！"_s);
            }
            QCOMPARE(p->DBGrid1->model()->rowCount(), 2);
            QCOMPARE(f.env.scalar(u"select cltp from cl_cltpb where tpmc='侧面'"_s).toByteArray(),
                     ReadAll(Fixture("drivers_photo2.jpg")));

            // The viewer pages through the vehicle's pictures from the first, whichever row is selected.
            p->DBGrid1->clickRow(1);
            // Registered from within the outer handler, because the viewer opens on top of the
            // picture window while that is still running.
            Modal::intercept(u"TFormtpbj"_s, [&f](QDialog* v) {
                auto* viewer = static_cast<TFormtpbj*>(v);
                // The cast gives both sides the same type, which QCOMPARE requires.
                QCOMPARE(PictureKind, (unsigned char)1);
                QCOMPARE(dbhouse->qdctp->RecordCount(), 2);
                QCOMPARE(dbhouse->qdctp->FieldByName(u"tpmc"_s).AsString(), u"正面"_s);
                QVERIFY(!viewer->ImageEnView1->image().isNull());
                viewer->BitBtn4->click();
                QCOMPARE(dbhouse->qdctp->FieldByName(u"tpmc"_s).AsString(), u"侧面"_s);
                QVERIFY(!viewer->ImageEnView1->image().isNull());
                // Already on the second of two pictures, so this step produces the message instead
                // of moving on.
                viewer->BitBtn4->click();
                QCOMPARE(f.env.prompts.last(), u"最后一张了"_s);
            });
            emit p->DBGrid1->rowDoubleClicked(1);

            // Delete the first: No keeps it, Yes removes it alone.
            p->DBGrid1->clickRow(0);
            QVERIFY(!p->Image1->pixmap().isNull());
            // The answer is queued before the click that asks the question.
            f.env.prompts.answer(Prompt::mrNo);
            p->spSkinButton3->click();
            QCOMPARE(f.env.count(u"cl_cltpb"_s), 2);
            f.env.prompts.answer(Prompt::mrYes);
            p->spSkinButton3->click();
            QCOMPARE(f.env.count(u"cl_cltpb"_s), 1);
            QCOMPARE(f.env.scalar(u"select tpmc from cl_cltpb"_s).toString(), u"侧面"_s);
            // The preview is emptied although another picture remains; it does not jump to the
            // next one.
            QVERIFY(p->Image1->pixmap().isNull());
        });
        w->PicturesButton->click();
        // The checks on the viewer sit in its handler and would be skipped silently if it never
        // opened, so its appearance is asserted separately.
        QVERIFY(Modal::shownClasses().contains(u"TFormtpbj"_s));

        // Saving in the modify window then leaves exactly one picture, without a name.
        Modal::intercept(u"TFormxgcl"_s, [](QDialog* d) {
            auto* m = static_cast<TFormxgcl*>(d);
            QVERIFY(!m->Image1->pixmap().isNull()); // the vehicle's first picture
            FileDialogs::queueAnswer(Fixture("drivers_photo.jpg"));
            m->PictureButton->click();
            m->SavePictureButton->click();
        });
        w->ModifyButton->click();
        QCOMPARE(f.env.count(u"cl_cltpb"_s, u"cphm='京A1'"_s), 1);
        QCOMPARE(f.env.scalar(u"select ifnull(tpmc,'') from cl_cltpb"_s).toString(), QString());
        QCOMPARE(f.env.unexpected(), QString());
    }
};

// The .moc include below has to follow the class definitions, as it holds the meta-object code for
// the Q_OBJECT classes of this source file.
MARVOLT_TEST(VehicleListTest)
MARVOLT_TEST(VehiclePictureWindowTest)
#include "list_test.moc"
