// The approval window keeps what a leader stored and what the operator sees:
// the stored approver and remark of an approved request survive a second save
// and reach the sheet, and ticking the agreement moves no field.
#include "platform/report/reportpreview.h"
#include "requests_fixtures.h"
#include "vehicleuse/ycsp.h"

#include <QCheckBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
void OpenApproval(TestEnv& env, int sqdh, const std::function<void(TFormycsp*)>& body) {
    TFormycsqcx* w = OpenRequestList();
    ClickRequest(w, sqdh);
    Modal::intercept(u"TFormycsp"_s, [&body](QDialog* d) {
        auto* a = static_cast<TFormycsp*>(d);
        ShowActive(a);
        body(a);
    });
    w->N1->trigger();
    QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
}

// Where a widget stands in its dialog.
QRect InDialog(QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}
} // namespace

class ApprovalKeepsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Another leader opens an approved request: the stored approver and remark
    // are shown, printed on the sheet and stored again unchanged.
    void approvedRequestKeepsApproverAndRemark() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"lead1"_s);
        StoreRequest(env, {5, u"张三"_s, u"已审批"_s, RequestDay, u"否"_s, u"是"_s, u"lead0"_s, u"路上注意安全"_s});
        report::Document sheet;
        OpenApproval(env, 5, [&](TFormycsp* a) {
            QVERIFY(a->cbb2->isChecked());
            QVERIFY(a->Panel1->isVisible());
            QCOMPARE(Field(a, "Edit12")->text(), u"lead0"_s);
            QCOMPARE(Field(a, "Edit11")->text(), u"路上注意安全"_s);
            Modal::intercept(u"TReportPreview"_s,
                             [&sheet](QDialog* d) { sheet = static_cast<TReportPreview*>(d)->document(); });
            a->sp3->click();
            a->SaveButton->click();
            QCOMPARE(env.prompts.texts(), QStringList{u"审批成功！"_s});
        });
        QCOMPARE(sheet.texts(u"ldbz"_s), QStringList{u"路上注意安全"_s});
        QCOMPARE(Column(env, 5, u"Dqzt||'|'||ldtyf||'|'||ldxm||'|'||Ldbz"_s), u"已审批|是|lead0|路上注意安全"_s);
    }

    // Ticking 领导人同意 shows the stamp in its kept place: the dialog keeps its
    // size, 领导姓名 and 保存 stay where the operator's hands are.
    void tickingKeepsTheLayout() {
        TestEnv env;
        PinRequestClock();
        env.loginAs(u"lead1"_s);
        StoreRequest(env, {4, u"李四"_s});
        OpenApproval(env, 4, [&](TFormycsp* a) {
            QCoreApplication::processEvents();
            const QSize size = a->size();
            const QRect name = InDialog(Field(a, "Edit12"));
            const QRect remark = InDialog(Field(a, "Edit11"));
            const QRect save = InDialog(a->SaveButton);
            for (int tick = 0; tick < 2; ++tick) {
                a->cbb2->click();
                QCoreApplication::processEvents();
                QCOMPARE(a->Panel1->isVisible(), tick == 0);
                QCOMPARE(a->size(), size);
                QCOMPARE(InDialog(Field(a, "Edit12")), name);
                QCOMPARE(InDialog(Field(a, "Edit11")), remark);
                QCOMPARE(InDialog(a->SaveButton), save);
            }
            a->CloseButton->click();
        });
    }
};

MARVOLT_TEST(ApprovalKeepsTest)
#include "approval_keeps_test.moc"
