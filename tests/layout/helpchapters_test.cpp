// The help document beside the program: what it tells a new clerk (the login
// button's real caption, the first set-up in its order, the chapters on fees,
// inspections, insurance, ETC cards, debts and repayments), and what F1 says
// when the desktop has no program to show it.
#include "app/mainform.h"
#include "app/menudesign.h"
#include "core/forms.h"
#include "masterdata/cldacx.h"
#include "masterdata/xgcl.h"
#include "masterdata/xzjsy.h"
#include "masterdata/xzyk.h"
#include "platform/db/textfmt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "records/dcetc.h"
#include "records/etccz.h"
#include "records/etcgl.h"
#include "records/srcx.h"
#include "records/xzsr.h"
#include "reports/srtj.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "upkeep/bxcx.h"
#include "vehicleuse/cljytj.h"
#include "vehicleuse/ftgl.h"
#include "vehicleuse/requests_fixtures.h"
#include "vehicleuse/ycsp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
// documentText reads the built copy under this name, and the F1 test expects the program to open
// the same name in its own data directory. A rename has to reach the build step, the program and
// this constant together.
const QString kDocName = QStringLiteral("岚拓车辆管理系统操作说明.doc");

// The document's text as a word processor shows it (every other character is \uN?).
QString documentText() {
    // The document is looked for in the directory of the path that MARVOLT_BUILT_SECRETS gives at
    // compile time. If it can't be opened the text is empty: missing then lists each phrase asked
    // for, but a check that something is absent would pass, so such tests first verify that the
    // text is not empty.
    QFile f(QFileInfo(QStringLiteral(MARVOLT_BUILT_SECRETS)).absolutePath() + QLatin1Char('/') + kDocName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns each byte into exactly one character, so nothing is lost or merged before the
    // escapes are decoded. Markup other than these escapes stays in the text, so a phrase is found
    // only where no control word interrupts it.
    const QString s = QString::fromLatin1(f.readAll());
    static const QRegularExpression u(QStringLiteral("\\\\u(-?\\d+)\\?"));
    QString text;
    qsizetype at = 0;
    for (auto it = u.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        text += s.mid(at, m.capturedStart() - at);
        // The number is a signed 16-bit value, so characters from U+8000 up are written as
        // negative numbers. For 车 (U+8F66, 36710) the file holds -28826, and the cast to ushort
        // gives 36710 back. The question mark is part of the match and is dropped with it.
        text += QChar(ushort(qint16(m.captured(1).toInt())));
        at = m.capturedEnd();
    }
    // Adds what follows the last escape. With no escape in the file, the offset is still 0 and the
    // whole text comes back unchanged.
    return text + s.mid(at);
}

// Gives the first occurrence, or -1 when the phrase is absent. firstSetUpInOrder relies on that -1
// to fail on a missing step.
qsizetype at(const QString& text, const char* what) {
    return text.indexOf(QString::fromUtf8(what));
}

// The phrases of the help that a test below then carries out; a missing one
// is named.
QString missing(const QStringList& phrases) {
    // Callers compare the result with an empty string, so a failing test prints the absent phrases
    // themselves, one per line. The match is exact, down to the Chinese quotation marks and the
    // spaces around the arrows.
    const QString text = documentText();
    QStringList out;
    for (const QString& p : phrases)
        if (!text.contains(p))
            out << p;
    return out.join(QLatin1Char('\n'));
}

// The label beside a field in a dialog's grid, and what stands right of it.
QWidget* rightOf(QWidget* field) {
    // The parent's own layout is tried first. Only when that is not a grid are the nested grids
    // searched for the one that holds the field; a top-level grid that doesn't hold the field
    // directly ends in null.
    auto* g = qobject_cast<QGridLayout*>(field->parentWidget()->layout());
    if (!g)
        for (QGridLayout* inner : field->parentWidget()->findChildren<QGridLayout*>())
            if (inner->indexOf(field) >= 0)
                g = inner;
    if (!g || g->indexOf(field) < 0)
        return nullptr;
    int row = 0, col = 0, rs = 0, cs = 0;
    g->getItemPosition(g->indexOf(field), &row, &col, &rs, &cs);
    // Stepping by the column span skips the cells the field itself covers: a field at column 1
    // spanning 2 columns has its neighbour at column 3. An empty cell, or one holding a layout
    // instead of a widget, gives null, which fails the comparison in the caller.
    QLayoutItem* it = g->itemAtPosition(row, col + cs);
    return it ? it->widget() : nullptr;
}

void addVehicle(TestEnv& env, const QString& plate, const QString& unit, const QString& state) {
    // The unit goes into both Sscd and dwmc through the one placeholder, so a test that finds it
    // in a record can't tell which of the two columns it came from. Use different values if that
    // ever matters.
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Clpp,Clys,Gmrq,Sscd,dwmc,Dqzt) "
                            "values(:p,'丰田','黑','2020-01-02 00:00:00',:u,:u,:s)"),
             {{QStringLiteral("p"), plate}, {QStringLiteral("u"), unit}, {QStringLiteral("s"), state}});
}
} // namespace

// The tests tie the wording of the help to the running program: several first require the exact
// sentences through missing(), then open the windows and do what those sentences say, so a change
// on either side fails here. Modal windows are handled by an intercept, which has to be registered
// before the click that opens the window. The windows are reached through global form pointers,
// and the clock and the queued file dialog answers are global too, so cleanup() resets them
// between tests.
class TstHelpChapters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, failed ones included, so a
    // test that stops halfway leaves no open form, pinned clock or unused file dialog answer to
    // the next one.
    void cleanup() {
        CloseOtherForms();
        // Processing events does not by itself carry out deleteLater, so the deferred deletions
        // are sent explicitly. This comes after the closing, because closing a form may be what
        // requests its deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::unpin();
        FileDialogs::clearAnswers();
    }

    // What the program does not do, the help does not promise.
    void promisesNothingElse() {
        const QString text = documentText();
        // All the checks below look for absence and would pass on an empty text, so an unreadable
        // document has to fail here.
        QVERIFY(!text.isEmpty());
        const char* notSaid[] = {"Ctrl+A 全选", "粘贴照常", "不占 Tab 顺序", "也是两位小数", "选中一张卡后点“充值”",
                                 "核对 ETC 编号",
                                 // Dates in the wrong order are the clerk's to check: the windows do not refuse them.
                                 "不能早于", "不能晚于", "填写领导意见"};
        for (const char* p : notSaid)
            QVERIFY2(!text.contains(QString::fromUtf8(p)), p);
    }

    // Number fields take the digits, "." , "-" and Backspace; nothing else, no
    // shortcut either; entered by Tab they hold their number selected. The
    // driver's two number fields take no minus sign.
    void numberFieldsAsWritten_data() {
        // The second column says whether the field accepts a minus sign; it decides each expected
        // text in the test after the first replacement.
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("minus");
        QTest::newRow("新增油卡 当前余额") << QStringLiteral("TFormxzyk") << true;
        QTest::newRow("新增驾驶员 驾龄") << QStringLiteral("TFormxzjsy") << false;
    }
    void numberFieldsAsWritten() {
        QFETCH(QString, window);
        QFETCH(bool, minus);
        QCOMPARE(missing({QStringLiteral("数字输入框只接受数字、小数点“.”、负号“-”和退格键，其它键都不起作用"),
                          QStringLiteral("Ctrl+A、Ctrl+C、Ctrl+V 这些组合键也一样"),
                          QStringLiteral("驾驶员的“驾龄”和“有效期限”不接受负号"),
                          QStringLiteral("用 Tab 键进入输入框时原有数字全部选中，直接输入即替换")}),
                 QString());
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        // Owns the dialog in both branches, also when a check fails and returns early. The field
        // pointer is only borrowed from it and must not be used after the dialog is gone.
        std::unique_ptr<QDialog> d;
        QLineEdit* field = nullptr;
        if (window == QLatin1String("TFormxzyk")) {
            auto* w = new TFormxzyk(nullptr);
            d.reset(w);
            field = w->Edit5;
        } else {
            d.reset(new TFormxzjsy(nullptr));
            field = d->findChild<QLineEdit*>(QStringLiteral("Edit22"));
        }
        QVERIFY(field);
        d->show();
        QApplication::setActiveWindow(d.get());
        // Focus, and with it the selection made on entry, only takes effect in the active window,
        // so the test waits for activation before it touches the field.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        field->setText(QStringLiteral("20"));
        // The focus reason matters: QLineEdit selects its whole text when entered by Tab, which is
        // what lets the 21 typed below replace the 20 instead of being added to it.
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(field->selectedText(), QStringLiteral("20"));
        QTest::keyClicks(field, QStringLiteral("21"));
        QCOMPARE(field->text(), QStringLiteral("21")); // typed over
        // Filtering is per character, not by whether the whole is a valid number. Of the five keys
        // the letter and the space are dropped, so 21 becomes 21-.5 where the minus is allowed and
        // 21.5 where it is not.
        QTest::keyClicks(field, QStringLiteral("a -.5"));
        QCOMPARE(field->text(), minus ? QStringLiteral("21-.5") : QStringLiteral("21.5"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), minus ? QStringLiteral("21-.") : QStringLiteral("21."));
        // Ctrl+A selects nothing and Ctrl+V pastes nothing.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        // With 99 on the clipboard, the 3 typed at the end exposes either shortcut: a working
        // Ctrl+A would let it replace the whole text, and a working Ctrl+V would put 99 in front
        // of it. Only 21-.3 or 21.3 shows that both did nothing.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), QString());
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("3"));
        QCOMPARE(field->text(), minus ? QStringLiteral("21-.3") : QStringLiteral("21.3"));
        d->close();
        QCOMPARE(env.unexpected(), QString());
    }

    // Approval as the help walks through it: the list's menu button, its item
    // 领导审批, the tick 领导人同意; saving without the tick withdraws it.
    void approvalAsWritten() {
        QCOMPARE(
            missing(
                {QStringLiteral("“日常处理 → 申请单管理”打开“用户申请管理”窗口"),
                 QStringLiteral("点“申请单管理”按钮，在弹出的菜单中选“领导审批”，打开“用车审批”窗口"),
                 QStringLiteral("勾选“领导人同意”，填写领导备注，点“保存”，提示“审批成功！”，申请单变为“已审批”"),
                 QStringLiteral("不勾选“领导人同意”就点“保存”，是取消审批：提示“取消成功！”，申请单回到“申请单”状态")}),
            QString());
        TestEnv env;
        PinRequestClock();
        env.loginAs(QStringLiteral("lead1"));
        StoreRequest(env, {7, QStringLiteral("张三")});
        TFormycsqcx* list = OpenRequestList();
        QCOMPARE(list->windowTitle(), QStringLiteral("用户申请管理"));
        QCOMPARE(list->MenuButton->text(), QStringLiteral("申请单管理"));
        QCOMPARE(list->MenuButton->isVisible(), true);
        QAction* item = nullptr;
        for (QAction* a : list->PopupMenu1->actions())
            if (a->text() == QStringLiteral("领导审批"))
                item = a;
        QVERIFY(item);
        // Reads the database anew at each call, so it shows what the save stored and not what the
        // list displays.
        auto state = [&env] { return env.scalar(QStringLiteral("select Dqzt from cl_ycsqb where sqdh=7")).toString(); };
        // The order matters: the first pass approves the request, and that approval is what the
        // second pass withdraws. Turned round, there would be no approval to cancel.
        for (const bool agree : {true, false}) {
            ClickRequest(list, 7);
            // Registered anew in each pass and before the trigger that opens the window. A failed
            // check in here returns only from this handler, so the test function carries on and
            // the later checks on prompt and state are likely to fail as well.
            Modal::intercept(QStringLiteral("TFormycsp"), [&](QDialog* d) {
                auto* a = static_cast<TFormycsp*>(d);
                QCOMPARE(a->windowTitle(), QStringLiteral("用车审批"));
                bool labelled = false;
                for (QLabel* l : a->findChildren<QLabel*>())
                    labelled = labelled || l->text() == QStringLiteral("领导人同意");
                QVERIFY(labelled);
                // Clicks only when the box differs from what this pass needs, so the test does not
                // depend on whether the window opens with the tick set for a request already
                // approved.
                if (a->cbb2->isChecked() != agree)
                    a->cbb2->click();
                QCOMPARE(a->SaveButton->text(), QStringLiteral("保存"));
                a->SaveButton->click();
            });
            item->trigger();
            QCOMPARE(env.prompts.last(), agree ? QStringLiteral("审批成功！") : QStringLiteral("取消成功！"));
            QCOMPARE(state(), agree ? QStringLiteral("已审批") : QStringLiteral("申请单"));
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // An ETC top-up window opens empty, whatever card the list shows; the card
    // comes in by the ">>>" beside ETC编号, searched by number or plate.
    void etcTopUpAsWritten() {
        QCOMPARE(missing({QStringLiteral("点“充值”打开“ETC充值管理”窗口，窗口打开时是空的，列表中选中的卡不会自动填入"),
                          QStringLiteral("在“ETC编号”中输入卡号或车牌号（可以只输入一部分，不输入则列出全部卡），点旁边"
                                         "的“>>>”，在列表中选中要充值的卡，车牌号码、单位名称和充值前余额随之填入"),
                          QStringLiteral("点“确定”，提示“充值成功！”，卡的余额随之增加；窗口随即清空"),
                          QStringLiteral("点“消费”打开“ETC消费管理”窗口，同样先在“ETC编号”中输入卡号或车牌号，点旁边的"
                                         "“>>>”选卡")}),
                 QString());
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        Invariants::skip(QStringLiteral("card-balance")); // the card is seeded without its history
        // Two cards with different plates, units and balances, so that a value carried over from
        // the selected E2 can be told apart from one picked for E1.
        env.exec(QStringLiteral("insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd) values"
                                "('E1','粤A1','2024-01-02 00:00:00','张三',100,'ET1','一车队'),"
                                "('E2','粤B2','2024-01-02 00:00:00','张三',30,'ET2','二车队')"));
        WindowRegistry::open(QStringLiteral("TFormetcgl"));
        TFormetcgl* g = Formetcgl;
        QVERIFY(g);
        g->show();
        g->dbgrid3->clickRow(1); // the list shows E2
        Modal::intercept(QStringLiteral("TFormxzectcz"), [&](QDialog* d) {
            auto* w = static_cast<TFormxzectcz*>(d);
            // E2 is selected in the list at this moment, so any text in these five fields would be
            // that card filling itself in, which the help says does not happen.
            for (QLineEdit* e : {w->Edit1, w->edit2, w->Edit20, w->Edit3, w->Edit4})
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
            QCOMPARE(rightOf(w->Edit1), w->BitBtn2);
            QCOMPARE(w->BitBtn2->text(), QStringLiteral(">>>"));
            w->Edit1->setText(QStringLiteral("A1")); // part of the plate
            // Nested inside the handler of the top-up window, and registered before the click on
            // the pick button that opens the list. A1 is part of 粤A1 but of no plate or number of
            // the second card, hence exactly one record.
            Modal::intercept(QStringLiteral("TFormdcetc"), [](QDialog* p) {
                QCOMPARE(dbhouse->qdcetc->RecordCount(), 1);
                static_cast<TFormdcetc*>(p)->BitBtn1->click();
            });
            w->BitBtn2->click();
            QCOMPARE(w->edit2->text(), QStringLiteral("粤A1"));
            QCOMPARE(w->Edit20->text(), QStringLiteral("一车队"));
            QCOMPARE(w->Edit3->text(), QStringLiteral("100"));
            w->Edit4->setText(QStringLiteral("50"));
            w->spSkinButton2->click();
            QCOMPARE(env.prompts.last(), QStringLiteral("充值成功！"));
            // A successful top-up empties the window but leaves it open, so it still has to be
            // closed with its own button below.
            QVERIFY(w->Edit1->text().isEmpty() && w->edit2->text().isEmpty() && w->Edit3->text().isEmpty());
            w->spSkinButton1->click();
        });
        g->spSkinButton9->click();
        // 100 seeded plus the 50 entered in the window.
        QCOMPARE(env.scalar(QStringLiteral("select ye from x_etcb where djh='ET1'")).toDouble(), 150.0);
        // The consumption window is only opened, checked and closed again; no spending is entered.
        Modal::intercept(QStringLiteral("TFormetcxh"), [&](QDialog* d) {
            auto* w = static_cast<EtcMovementWindow*>(d);
            QVERIFY(w->Edit1->text().isEmpty() && w->plate->text().isEmpty());
            QCOMPARE(rightOf(w->Edit1), w->BitBtn2);
            w->spSkinButton1->click();
        });
        g->spSkinButton14->click();
        QCOMPARE(env.unexpected(), QString());
    }

    // The statistics' 所属车队 lists the fleets the database came with, while a
    // record carries the using unit of its vehicle: the unit typed in finds it,
    // a listed fleet does not. The total reads as the plain number.
    void fleetBoxAsWritten() {
        QCOMPARE(
            missing({QStringLiteral("“所属车队”下拉框中列出的是数据库自带的车队名称（第一车队、第二车队、第三车队），"
                                    "而每条记录的所属车队是它的车辆的“车辆使用单位”"),
                     QStringLiteral("请在框中直接输入车辆使用单位的完整名称；框空着时"),
                     QStringLiteral("合计按实际数值显示，不补小数位（如 80、1234.5，没有记录时为 0）")}),
            QString());
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        Clock::pin(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
        // The unit is deliberately not one of the three listed fleets; otherwise choosing a fleet
        // from the box would find the record too and the difference the help explains would not
        // show.
        addVehicle(env, QStringLiteral("京A1"), QStringLiteral("城区交通局"), QStringLiteral("可用"));
        // An income recorded through its window takes the vehicle's unit.
        WindowRegistry::open(QStringLiteral("TFormsrcx"));
        QVERIFY(Formsrcx);
        Modal::intercept(QStringLiteral("TFormxzsr"), [](QDialog* d) {
            auto* w = static_cast<TFormxzsr*>(d);
            w->Edit1->setText(QStringLiteral("京A1"));
            w->Edit2->setText(QStringLiteral("运费收入"));
            w->Edit4->setText(QStringLiteral("80"));
            w->spSkinButton2->click();
            w->spSkinButton1->click();
        });
        Formsrcx->spSkinButton3->click();
        // The searches below depend on this: the unit was never typed into the income window, so
        // it can only have come from the vehicle.
        QCOMPARE(env.scalar(QStringLiteral("select sscd from cl_srgl")).toString(), QStringLiteral("城区交通局"));

        WindowRegistry::open(QStringLiteral("TFormsrtj"));
        TFormsrtj* w = Formsrtj;
        QVERIFY(w);
        QStringList fleets;
        for (int i = 0; i < w->ComboBox1->count(); ++i)
            fleets << w->ComboBox1->itemText(i);
        QCOMPARE(fleets,
                 (QStringList{QStringLiteral("第一车队"), QStringLiteral("第二车队"), QStringLiteral("第三车队")}));
        // A listed fleet finds nothing, the typed unit finds the one income of 80, and an empty
        // box does not filter. Totals are compared as text, so 80.00 in place of 80 would fail.
        const struct {
            const char* fleet;
            int rows;
            const char* total;
        } cases[] = {{"第一车队", 0, "0"}, {"城区交通局", 1, "80"}, {"", 1, "80"}};
        for (const auto& c : cases) {
            // Sets the text as a clerk would type it; choosing by index could not reach a unit
            // that is not in the list.
            w->ComboBox1->setEditText(QString::fromUtf8(c.fleet));
            w->spSkinButton2->click();
            QCOMPARE(dbhouse->qsrtj->RecordCount(), c.rows);
            QCOMPARE(w->panelText(3), QString::fromLatin1(c.total));
        }
        // Checked after all three searches: the prompt of the first is still the last one, so the
        // two that found a record added no other message.
        QCOMPARE(env.prompts.last(), QStringLiteral("没有您需要查询的数据！")); // for 第一车队
        QCOMPARE(env.unexpected(), QString());
    }

    // A return refused for a vehicle "出车" without an open dispatch: its state
    // is corrected in the vehicle file, where the help sends the clerk.
    void stateCorrectionAsWritten() {
        QCOMPARE(missing({QStringLiteral("系统提示“此车没有未回车的出车登记记录，不能进行回车登记！请核对此车状态。”"),
                          QStringLiteral("“基础数据管理 → 车辆档案管理”中选中该车，点“修改”，把“当前状态”改为“可用”，"
                                         "点“保存”，提示“修改成功！”")}),
                 QString());
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        // The vehicle is marked as out, but no dispatch is recorded for it, which is the
        // contradiction that makes the return be refused.
        addVehicle(env, QStringLiteral("京M1"), QStringLiteral("三中"), QStringLiteral("出车"));
        WindowRegistry::open(QStringLiteral("TFormftgl"));
        QVERIFY(Formftgl);
        Formftgl->ImageEnMView1->setCurrentRow(int(Formftgl->plates().indexOf(QStringLiteral("京M1"))));
        Formftgl->N2->trigger();
        QCOMPARE(env.prompts.last(),
                 QStringLiteral("此车没有未回车的出车登记记录，不能进行回车登记！请核对此车状态。"));

        Modal::intercept(QStringLiteral("TFormxgcl"), [&](QDialog* d) {
            auto* w = static_cast<TFormxgcl*>(d);
            QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("出车"));
            bool labelled = false;
            // Text and position are both required: the caption has to stand directly left of the
            // box, so that a clerk following the help changes the right field.
            for (QLabel* l : w->findChildren<QLabel*>())
                labelled = labelled || (l->text() == QStringLiteral("当前状态") && rightOf(l) == w->ComboBox1);
            QVERIFY(labelled);
            w->ComboBox1->setCurrentText(QStringLiteral("可用"));
            QCOMPARE(w->SaveButton->text(), QStringLiteral("保存"));
            w->SaveButton->click();
        });
        WindowRegistry::open(QStringLiteral("TFormcldacx"));
        QVERIFY(Formcldacx);
        Formcldacx->DBGrid1->clickRow(0);
        QCOMPARE(Formcldacx->ModifyButton->text(), QStringLiteral("修改"));
        Formcldacx->ModifyButton->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("修改成功！"));
        QCOMPARE(env.scalar(QStringLiteral("select Dqzt from cl_cldab where Cphm='京M1'")).toString(),
                 QStringLiteral("可用"));
        QCOMPARE(env.unexpected(), QString());
    }

    // The file name each export offers, as the help lists them.
    void exportNamesAsWritten() {
        QCOMPARE(
            missing({QStringLiteral("文件名一般预先填好窗口的名称；车辆加油统计、卡加油统计、油耗统计、综合情况查询和"
                                    "行政事业单位名称设置这几个窗口的导出不预填文件名"),
                     QStringLiteral("ETC管理的导出预填“文件1”")}),
            QString());
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QDate today(2024, 5, 20);
        // Pinned to the month of the seeded insurance and fuel records, so the windows see them as
        // current whatever day the test runs.
        Clock::pin(QDateTime(today, QTime(9, 0)));
        env.exec(QStringLiteral("insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bsgsmc,Tbje,Dqrq) "
                                "values('京A1','BD','2024-05-01 00:00:00','人保',10,'2025-05-01 00:00:00')"));
        env.exec(
            QStringLiteral("insert into cl_jyjlb(Cphm,Jydrq,Fkfs,Je,Jyl) values('京A1','2024-05-10 00:00:00','现金',"
                           "100,10)"));
        // Must follow the fuel record above, because the detail line is tied to it by taking the
        // highest iid.
        env.exec(QStringLiteral("insert into cl_xhmxb(riid,Cphm,Fylb,Je) values((select max(iid) from cl_jyjlb),'京A1',"
                                "'加油费',100)"));
        Invariants::skip(QStringLiteral("ledger-owner")); // the policy is seeded without its lines
        Invariants::skip(QStringLiteral("due-owner"));
        Invariants::skip(QStringLiteral("card-balance"));
        env.exec(QStringLiteral("insert into x_etcb(etcbh,cphm,drq,jsr,ye,djh,sscd) values"
                                "('E1','粤A1','2024-01-02 00:00:00','张三',100,'ET1','一车队')"));

        // One answer is queued ahead of each export. Cancelling still leaves the path the dialog
        // started with, and that is all this test examines.
        FileDialogs::queueAnswer(QString()); // each dialog cancelled: nothing is written
        WindowRegistry::open(QStringLiteral("TFormbxcx"));
        Formbxcx->ExportButton->click();
        QCOMPARE(QFileInfo(FileDialogs::lastStartPath()).fileName(), QStringLiteral("保险信息.xls"));

        FileDialogs::queueAnswer(QString());
        WindowRegistry::open(QStringLiteral("TFormcljytj"));
        Formcljytj->spSkinButton1->click();
        Formcljytj->spSkinButton6->click();
        // With no name filled in, the dialog starts in a bare directory, so the path itself has to
        // be one. With a name filled in it would end in a file that does not exist.
        QVERIFY2(QFileInfo(FileDialogs::lastStartPath()).isDir(), qPrintable(FileDialogs::lastStartPath()));

        FileDialogs::queueAnswer(QString());
        WindowRegistry::open(QStringLiteral("TFormetcgl"));
        Formetcgl->spSkinButton6->click();
        QCOMPARE(QFileInfo(FileDialogs::lastStartPath()).fileName(), QStringLiteral("文件1"));
        QCOMPARE(env.unexpected(), QString());
    }

    void loginNamesItsButton() {
        const QString text = documentText();
        QVERIFY(!text.isEmpty());
        QVERIFY(text.contains(QStringLiteral("点“登录”")));
        // Only this wording with 按 is ruled out; the ETC chapter rightly tells the clerk to use a
        // 确定 button, with 点.
        QVERIFY(!text.contains(QStringLiteral("按“确定”")));
        QVERIFY(text.contains(QStringLiteral("Marvolt.secrets")));
    }

    // The first set-up in the order the windows need it.
    void firstSetUpInOrder() {
        const QString text = documentText();
        const char* steps[] = {
            "首次使用",     "新增下一级类别", "新增单位", "为什么要填“核定车辆数”", "部门信息设置",
            "新增车辆信息", "驾驶员信息管理", "新增油卡", "登记每辆车的 ETC 卡",    "提前天数弹出到期提示"};
        // Starting at -1 makes a missing first phrase fail as well, since its position is also -1
        // and the comparison is strict.
        qsizetype last = -1;
        for (const char* s : steps) {
            // Takes the first occurrence in the whole document, so mentioning a later step before
            // its turn, even in passing, breaks the order: 新增油卡 named ahead of 新增单位 would fail.
            const qsizetype here = at(text, s);
            QVERIFY2(here > last, s);
            last = here;
        }
        QVERIFY(text.contains(QStringLiteral("在“所有”上点鼠标右键")));
    }

    // Each chapter names its menu item, its windows and their buttons as they read.
    void chapters_data() {
        // Each row holds a chapter title and the phrases that must stand within that chapter, not
        // just somewhere in the document.
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("fees, inspections, insurance") << QStringLiteral("规费、年检与保险录入")
                                                      << QStringList{QStringLiteral("日常处理 → 规费管理"),
                                                                     QStringLiteral("新增规费"),
                                                                     QStringLiteral("周期付"),
                                                                     QStringLiteral("日常处理 → 年检记录"),
                                                                     QStringLiteral("新增年检"),
                                                                     QStringLiteral("日常处理 → 保险记录"),
                                                                     QStringLiteral("新增保险"),
                                                                     QStringLiteral("交强险")};
        QTest::newRow("ETC cards") << QStringLiteral("ETC卡管理")
                                   << QStringList{QStringLiteral("快捷按钮“ETC管理”"), QStringLiteral("编辑ETC"),
                                                  QStringLiteral("ETC充值管理"),       QStringLiteral("ETC消费管理"),
                                                  QStringLiteral("充值删除"),          QStringLiteral("消费删除")};
        QTest::newRow("debts and repayments") << QStringLiteral("欠款与还款")
                                              << QStringList{QStringLiteral("日常处理 → 欠款还款管理"),
                                                             QStringLiteral("欠款登记"),
                                                             QStringLiteral("新增还款"),
                                                             QStringLiteral("还款管理"),
                                                             QStringLiteral("删除还款"),
                                                             QStringLiteral("已付清"),
                                                             QStringLiteral("欠款统计")};
    }
    void chapters() {
        QFETCH(QString, chapter);
        QFETCH(QStringList, says);
        const QString text = documentText();
        const qsizetype start = text.indexOf(chapter);
        QVERIFY2(start >= 0, qPrintable(chapter));
        // The chapter runs to the next chapter heading (a number followed by "、").
        static const QRegularExpression next(QStringLiteral("[一二三四五六七八九十]+、"));
        const auto m = next.match(text, start + chapter.size());
        // The body is cut from the title to the next heading: with the title at 1000 and the
        // heading at 4500 it is 3500 characters long. The last chapter has no heading after it,
        // and -1 takes the rest of the text. A Chinese numeral followed by 、 inside the chapter
        // would also end it early.
        const QString body = text.mid(start, m.hasMatch() ? m.capturedStart() - start : -1);
        for (const QString& s : says)
            QVERIFY2(body.contains(s), qPrintable(s));
    }

    // Every menu path the help names ("菜单 → 项") is an item the menu shows
    // under that menu, and every shortcut button it names is on the bar.
    void namedPlacesExist() {
        const QString text = documentText();
        // Visible items are collected under the caption of their top menu, so an item that exists
        // but is hidden counts as absent.
        QMap<QString, QStringList> shown;
        for (const TopMenuDesign& top : MainMenuDesign())
            for (const MenuItemDesign& it : top.items)
                if (it.visible)
                    shown[QString::fromUtf8(top.caption)] << QString::fromUtf8(it.caption);
        // Matches only quoted paths with a single arrow, as in “日常处理 → 规费管理”, which yields the
        // menu and the item. A path with two arrows is not matched and so goes unchecked.
        static const QRegularExpression path(QStringLiteral("“([^“”→]+) → ([^“”→]+)”"));
        QStringList faults;
        int paths = 0;
        for (auto it = path.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            ++paths;
            // An unknown menu gives an empty list, so a wrong menu name and a wrong item name are
            // both reported, with the whole quoted path.
            if (!shown.value(m.captured(1)).contains(m.captured(2)))
                faults << m.captured(0);
        }
        TestEnv env;
        TFormmain main;
        QStringList buttons;
        // The main window is not shown in this test, and isVisible would then be false for all its
        // buttons; isHidden tells apart those that were hidden on purpose.
        for (QToolButton* b : main.findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("spSkinSpeedButton")) && !b->isHidden())
                buttons << b->text();
        static const QRegularExpression button(QStringLiteral("快捷按钮“([^“”]+)”"));
        int named = 0;
        for (auto it = button.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            ++named;
            if (!buttons.contains(m.captured(1)))
                faults << m.captured(0);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // These minimums keep the test from passing for nothing: if the document were empty or its
        // quoting changed, the patterns would match nothing and the list of faults would stay
        // empty.
        QVERIFY(paths > 20);
        QVERIFY(named >= 3);
        // 提前天数 is set where the help says: the organisation settings dialog.
        QVERIFY(text.contains(QStringLiteral("“帮助 → 使用单位名称设置”打开设置窗口")));
    }

    // F1 without a program for the document says where it is.
    void f1WithoutAViewerSaysWhere() {
        TestEnv env;
        Desktop::setNoProgram(true);
        OpenHelpDocument();
        // Reset before the checks, because a failed check returns at once and cleanup() does not
        // restore this setting.
        Desktop::setNoProgram(false);
        // The attempt is recorded although no program took the document, which shows that the
        // program tried the right file before it fell back on the message.
        QCOMPARE(Desktop::opened(), QStringList{env.dir() + kDocName});
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("本机没有能打开帮助文档的程序，帮助文档在：\n") +
                                                  QDir::toNativeSeparators(env.dir() + kDocName)});
        // Without this, the message from the first call would still be there and the check that a
        // normal F1 stays silent would fail.
        env.prompts.clear();
        OpenHelpDocument();
        QVERIFY(env.prompts.texts().isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstHelpChapters)
#include "helpchapters_test.moc"
