/*
 * Tests the approval window for vehicle requests and the sheet printed from it. Approve opens the
 * window from the request list and runs a test's body while the dialog is up; the test then reads
 * the stored row to see what the save wrote. Agreement is the central state: it controls the
 * approver's name, the print button, the stamp and whether a save approves or withdraws. The sheet
 * is checked by filling it directly, through the print preview, and on its own without a window.
 */
#include "platform/report/reportpreview.h"
#include "requests_fixtures.h"
#include "vehicleuse/spbb.h"
#include "vehicleuse/ycsp.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {
// Opens "领导审批" for a request of the list and runs body in the window.
void Approve(TestEnv& env, int sqdh, std::function<void(TFormycsp*)> body) {
    // Reuses the list window if one is open, so a test can call this more than once.
    TFormycsqcx* w = Formycsqcx ? Formycsqcx : OpenRequestList();
    // The request is selected first, since the menu action opens the window for the current row.
    ClickRequest(w, sqdh);
    // body is captured by reference, which holds because the handler runs inside trigger() below,
    // before Approve returns.
    Modal::intercept(u"TFormycsp"_s, [&body](QDialog* d) {
        auto* a = static_cast<TFormycsp*>(d);
        // The bodies check isVisible(), which is true only if the window itself is shown.
        ShowActive(a);
        body(a);
    });
    w->N1->trigger();
    // Passing the text as the message makes a failure say what was unexpected.
    QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
}
} // namespace

// Qt Test runs each private slot as a test, except that refusals_data supplies the rows for
// refusals.
class RequestApprovalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A filed request opens unagreed: no approver, no print; agreeing fills
    // the approver and shows the stamp; saving approves it.
    void approve() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"lead1"_s);
        // The values after the filing date are the closed flag, the agreement, the approver and
        // the remark, as the column checks below show.
        StoreRequest(env, {4, u"张三"_s, u"申请单"_s, QDate(2024, 6, 3), u"否"_s, QString(), QString(), u"旧备注"_s});
        Approve(env, 4, [&env](TFormycsp* a) {
            QCOMPARE(a->windowTitle(), u"用车审批"_s);
            QCOMPARE(a->lsqdh->text(), u"4"_s);
            QCOMPARE(Field(a, "Edit1")->text(), u"张三"_s);
            QCOMPARE(Field(a, "Edit2")->text(), u"2024-06-12"_s);
            QCOMPARE(a->dtp1->time(), QTime(8, 30));
            // This is the operator stored with the request, not lead1, who is logged in now.
            QCOMPARE(Field(a, "Edit9")->text(), u"op1"_s);
            QVERIFY(Field(a, "Edit9")->isReadOnly());
            // The filing date is filled in although its field is hidden.
            QCOMPARE(Field(a, "Edit13")->text(), u"2024-06-03"_s);
            QVERIFY(Field(a, "Edit13")->isHidden());
            QVERIFY(Field(a, "Edit11")->text().isEmpty()); // the stored remark is not shown
            QVERIFY(Field(a, "Edit12")->text().isEmpty());
            QVERIFY(!a->cbb2->isChecked());
            QVERIFY(!a->sp3->isEnabled());
            QVERIFY(a->Panel1->isHidden());
            QVERIFY(a->cb1->isHidden());
            QVERIFY(!child<QPushButton>(a, "Edit10Button"));
            // The first click agrees and the second takes it back, so name, print button and stamp
            // must follow in both directions.
            a->cbb2->click();
            QCOMPARE(Field(a, "Edit12")->text(), u"lead1"_s);
            QVERIFY(a->sp3->isEnabled());
            QVERIFY(a->Panel1->isVisible());
            a->cbb2->click();
            QVERIFY(Field(a, "Edit12")->text().isEmpty());
            QVERIFY(!a->sp3->isEnabled());
            QVERIFY(a->Panel1->isHidden());
            a->cbb2->click();
            // The typed name replaces lead1, which the agreement filled in, and is the one stored
            // in ldxm.
            Field(a, "Edit12")->setText(u"lead2"_s); // the approver's name can be typed
            Field(a, "Edit11")->setText(u"同意，注意安全"_s);
            Field(a, "Edit7")->setText(u"越野车"_s);
            // An empty passenger count is saved as 0, the seventh value in the stored text below.
            Field(a, "Edit5")->clear();
            a->SaveButton->click();
            // Comparing the whole list also shows that toggling the agreement raised no prompt.
            QCOMPARE(env.prompts.texts(), QStringList{u"审批成功！"_s});
            // A successful save closes the window by itself, so no click on CloseButton is needed
            // here.
            QVERIFY(!a->isVisible());
        });
        // Joining the columns with bars lets one comparison cover them all; a shifted or missing
        // value shows up in the text.
        QCOMPARE(Column(env, 4,
                        u"Dqzt||'|'||ldtyf||'|'||ldxm||'|'||Ldbz||'|'||sendxxsqr||'|'||Sqcx||'|'||scrs||'|'||czy||'|'||"
                        "Drq"_s),
                 u"已审批|是|lead2|同意，注意安全|否|越野车|0|op1|2024-06-03 00:00:00"_s);
        // The list's own query already shows the new state, without the list being reopened.
        QCOMPARE(dbhouse->qsqcx->FieldByName(u"dqzt"_s).AsString(), u"已审批"_s);
    }

    // Saving without agreement withdraws: back to filed, approver cleared, the
    // other columns as stored.
    void withdraw() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"lead1"_s);
        // The approver stored here is lead0 while lead1 is logged in, so the window must show the
        // stored name and not the user's.
        StoreRequest(env, {2, u"李四"_s, u"已审批"_s, RequestDay, u"否"_s, u"是"_s, u"lead0"_s, u"可以"_s});
        Approve(env, 2, [&env](TFormycsp* a) {
            // An agreed request opens with its stored approver and remark and the print enabled.
            QVERIFY(a->cbb2->isChecked());
            QCOMPARE(Field(a, "Edit12")->text(), u"lead0"_s);
            QCOMPARE(Field(a, "Edit11")->text(), u"可以"_s);
            QVERIFY(a->sp3->isEnabled());
            QVERIFY(a->Panel1->isVisible());
            a->cbb2->click();
            // Edited together with the withdrawal, yet Ycsy still reads 开会 afterwards: a
            // withdrawal does not save the other fields.
            Field(a, "Edit4")->setText(u"改了事由"_s);
            a->SaveButton->click();
            QCOMPARE(env.prompts.texts(), QStringList{u"取消成功！"_s});
        });
        // The approver is emptied, but the remark 可以 stays in Ldbz.
        QCOMPARE(Column(env, 2, u"Dqzt||'|'||ldtyf||'|'||ldxm||'|'||Ldbz||'|'||sendxxsqr||'|'||Ycsy"_s),
                 u"申请单|否||可以|否|开会"_s);
    }

    void refusals_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("message");
        // Each data row has one reason for refusal: this one is dispatched but not closed, the
        // next closed but still only filed.
        QTest::newRow("dispatched") << u"已出车"_s << u"否"_s << u"此条记录为已出车状态，不能再审批了,可以打印单据！"_s;
        QTest::newRow("closed") << u"申请单"_s << u"是"_s << u"此条记录为关闭状态，不能再审批了,可以打印单据！"_s;
    }
    // A dispatched or closed request cannot be approved or withdrawn; a
    // dispatched, agreed one still opens with the print enabled.
    void refusals() {
        QFETCH(QString, state);
        QFETCH(QString, closed);
        QFETCH(QString, message);
        TestEnv env;
        PinRequestClock();
        StoreRequest(env, {3, u"王五"_s, state, RequestDay, closed, u"是"_s, u"lead0"_s});
        Approve(env, 3, [&](TFormycsp* a) {
            QVERIFY(a->sp3->isEnabled());
            // With the agreement set the save would approve, without it withdraw; both must give
            // the same refusal.
            for (bool agree : {true, false}) {
                a->cbb2->setChecked(agree);
                a->SaveButton->click();
                QCOMPARE(env.prompts.last(), message);
            }
            // The required fields come first.
            Field(a, "Edit1")->clear();
            a->SaveButton->click();
            // The request's state alone would refuse the save, so this message shows that the
            // empty field is checked before the state.
            QCOMPARE(env.prompts.last(), u"用车人不能为空！"_s);
            // A refused save leaves the window open, so the test closes it to let the modal call
            // end.
            a->CloseButton->click();
        });
        // State, agreement, approver and closed flag are as seeded, so none of the refused saves
        // wrote to them.
        QCOMPARE(Column(env, 3, u"Dqzt||ldtyf||ldxm||sfgb"_s), state + u"是lead0"_s + closed);
    }

    // The sheet carries the window's current fields, saved or not; the stamp
    // while agreed, "不同意" otherwise.
    void approvalSheetContent() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"lead1"_s);
        // The organisation name is a global that the sheet takes over, so it is set before
        // fillSheet is called.
        StartupOrganisationName = u"某某市机关事务管理局"_s;
        StoreRequest(env, {6, u"赵六"_s, u"已审批"_s, QDate(2024, 6, 3), u"否"_s, u"是"_s, u"lead0"_s});
        Approve(env, 6, [&env](TFormycsp* a) {
            // These edits are never saved; finding them on the sheet shows that it reads the
            // fields and not the database.
            Field(a, "Edit11")->setText(u"早去早回"_s);
            Field(a, "Edit6")->setText(u"省城"_s);
            a->dtp1->setTime(QTime(7, 5, 0));
            TFormspbb sheet;
            a->fillSheet(sheet);
            // The order here must match the expected list below, value for value.
            const QStringList got = {sheet.organisation, sheet.printer, sheet.printDate, sheet.sqdh,
                                     sheet.ycbm,         sheet.ycr,     sheet.ycsj,      sheet.gjys,
                                     sheet.ycsy,         sheet.scrs,    sheet.ycxl,      sheet.sqrq,
                                     sheet.sqcx,         sheet.ycbz,    sheet.ldty,      sheet.ldbz};
            // The hour is printed without a leading zero, 7:05:00. The agreement text is empty
            // because the stamp takes its place.
            QCOMPARE(got, (QStringList{u"某某市机关事务管理局"_s, u"打印人：lead1"_s, u"打印日期：2024-06-10"_s, u"6"_s,
                                       u"办公室"_s, u"赵六"_s, u"2024-06-12 7:05:00"_s, u"半天"_s, u"开会"_s, u"2"_s,
                                       u"省城"_s, u"2024-06-03"_s, u"轿车"_s, u"带材料"_s, QString(), u"早去早回"_s}));
            QCOMPARE(sheet.Image1, ApprovalStamp());
            // Only the agreement changes between the two sheets, so the text and the missing
            // picture follow from it alone.
            a->cbb2->setChecked(false);
            TFormspbb refused;
            a->fillSheet(refused);
            QCOMPARE(refused.ldty, u"不同意"_s);
            QVERIFY(refused.Image1.isNull());
            // Printing needs the required fields.
            a->cbb2->setChecked(true);
            Field(a, "Edit4")->clear();
            // The empty reason stops the print at the prompt, before a preview opens.
            a->sp3->click();
            QCOMPARE(env.prompts.last(), u"用车事由不能为空！"_s);
            a->CloseButton->click();
        });
    }

    // "打印单据" previews the sheet: one A4 page, the organisation and title
    // over the ruled table, the stamp in the agreement cell.
    void approvalSheetPrinted() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"lead1"_s);
        StartupOrganisationName = u"某某市机关事务管理局"_s;
        StoreRequest(env, {6, u"赵六"_s, u"已审批"_s, QDate(2024, 6, 3), u"否"_s, u"是"_s, u"lead0"_s});
        // Declared outside the handlers because the preview dialog is gone by the time the
        // document is checked.
        report::Document shown;
        Approve(env, 6, [&](TFormycsp* a) {
            Field(a, "Edit11")->setText(u"{page} 早去早回"_s); // typed braces are printed as typed
            // This handler is set while the approval window is already running, as the preview
            // opens on top of it.
            Modal::intercept(u"TReportPreview"_s,
                             [&shown](QDialog* d) { shown = static_cast<TReportPreview*>(d)->document(); });
            a->sp3->click();
            a->CloseButton->click();
        });
        QCOMPARE(shown.pages.size(), 1);
        QCOMPARE(shown.paper, report::Paper::A4);
        QCOMPARE(shown.orientation, report::Orientation::Portrait);
        const QStringList texts = shown.pages[0].texts();
        // Four heading texts come first, then label and value in turn. The value after 领导同意否 is an
        // empty text, since the agreement is shown as a picture.
        QCOMPARE(texts, (QStringList{u"某某市机关事务管理局"_s,
                                     u"用车申请单"_s,
                                     u"打印人：lead1"_s,
                                     u"打印日期：2024-06-10"_s,
                                     u"申请单号"_s,
                                     u"6"_s,
                                     u"用车部门"_s,
                                     u"办公室"_s,
                                     u"用车人"_s,
                                     u"赵六"_s,
                                     u"用车时间"_s,
                                     u"2024-06-12 8:30:00"_s,
                                     u"估计用时"_s,
                                     u"半天"_s,
                                     u"用车事由"_s,
                                     u"开会"_s,
                                     u"随车人数"_s,
                                     u"2"_s,
                                     u"用车路线"_s,
                                     u"市政府"_s,
                                     u"申请日期"_s,
                                     u"2024-06-03"_s,
                                     u"申请车型"_s,
                                     u"轿车"_s,
                                     u"用车备注"_s,
                                     u"带材料"_s,
                                     u"领导同意否"_s,
                                     QString(),
                                     u"领导备注"_s,
                                     u"{page} 早去早回"_s}));
        QList<const report::PageItem*> images;
        for (const report::PageItem& it : shown.pages[0].items)
            if (it.kind == report::ItemKind::Image)
                images << &it;
        // The page holds a single picture, so the stamp appears only in the agreement cell.
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0]->image, ApprovalStamp());
        // The value cells of the remarks run to the right edge of the table.
        for (const report::PageItem& it : shown.pages[0].items)
            if (it.name == u"ycbz"_s || it.name == u"ldbz"_s)
                QCOMPARE(it.rect.right(), 200.0);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Without agreement the cell says "不同意" and holds no picture.
    void approvalSheetRefused() {
        // A sheet can build its document without a window or database; the fields not set here
        // stay empty.
        TFormspbb sheet;
        sheet.ldty = u"不同意"_s;
        const report::Document doc = sheet.document();
        QCOMPARE(doc.texts(u"ldty"_s), QStringList{u"不同意"_s});
        // A picture item may still be on the page, as long as it holds no image.
        for (const report::PageItem& it : doc.pages[0].items)
            if (it.kind == report::ItemKind::Image)
                QVERIFY(it.image.isNull());
    }

    // Checks the drawn stamp by its size, colour depth and pixels, since other tests only compare
    // it with itself.
    void stampPicture() {
        const QImage s = ApprovalStamp();
        QCOMPARE(s.size(), QSize(59, 26));
        QCOMPARE(s.depth(), 24);
        QCOMPARE(s.pixelColor(0, 0), QColor(255, 255, 0));
        // Counts the pixels that are exactly dark red; blended pixels at the edges of the strokes
        // are left out.
        int red = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                red += s.pixelColor(x, y) == QColor(139, 0, 0);
        // The picture has 59 * 26 = 1534 pixels, so a low limit proves that something was drawn
        // without tying the test to one font.
        QVERIFY(red > 40); // the characters are drawn
    }
};

MARVOLT_TEST(RequestApprovalTest)
#include "requests_approval_test.moc"
