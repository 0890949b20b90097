/*
 * Lists the drivers of cl_jsyb on the shared query dbhouse->qjsycx, with search, editors, export
 * and a window for their photos. The constructor hands ListWindow the declarations it works with
 * and adds the picture button to the top panel. Photos and licence reminders belong to a driver by
 * licence number, not by iid, so deleting a driver also has to decide what happens to them.
 */
#include "jsycx.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/kit/rows.h"
#include "masterdata/jsytp.h"
#include "masterdata/jsyxg.h"
#include "masterdata/storedlist.h"
#include "masterdata/xzjsy.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFormjsycx* Formjsycx = nullptr;

TFormjsycx::TFormjsycx() : ListWindow(QStringLiteral("驾驶员信息管理"), dbhouse->qjsycx) {
    filter("Edit1", QStringLiteral("输入助记\n符或姓名查询"));
    filter("Edit2", QStringLiteral("输入电话或手\n手机号码查询"));
    columns({{QStringLiteral("Pyzjh"), QStringLiteral("拼音助记符"), 80, true, {}},
             {QStringLiteral("Ygxm"), QStringLiteral("员工姓名"), 80, true, {}},
             {QStringLiteral("Bmmc"), QStringLiteral("部门名称"), 100, true, {}},
             {QStringLiteral("zw"), QStringLiteral("职务"), 80, true, {}},
             {QStringLiteral("Xb"), QStringLiteral("性别"), 40, true, {}},
             {QStringLiteral("Csrq"), QStringLiteral("出生日期"), 80, true, {}},
             {QStringLiteral("Mz"), QStringLiteral("民族"), 60, true, {}},
             {QStringLiteral("jg"), QStringLiteral("籍贯"), 80, true, {}},
             {QStringLiteral("Sfzh"), QStringLiteral("身份证号"), 140, true, {}},
             {QStringLiteral("Xl"), QStringLiteral("学历"), 60, true, {}},
             {QStringLiteral("Byxx"), QStringLiteral("毕业院校"), 100, true, {}},
             {QStringLiteral("Tell"), QStringLiteral("电话"), 90, true, {}},
             {QStringLiteral("Sjhm"), QStringLiteral("手机号码"), 100, true, {}},
             {QStringLiteral("Email"), QStringLiteral("邮箱"), 120, true, {}},
             {QStringLiteral("Addr"), QStringLiteral("地址"), 140, true, {}},
             {QStringLiteral("Rzrq"), QStringLiteral("入职日期"), 80, true, {}},
             {QStringLiteral("Sfty"), QStringLiteral("是否停用"), 60, true, {}},
             {QStringLiteral("jsyzh"), QStringLiteral("驾驶证号"), 140, true, {}},
             {QStringLiteral("Fzrq"), QStringLiteral("发证日期"), 80, true, {}},
             {QStringLiteral("Yxqx"), QStringLiteral("有效期限"), 60, true, {}},
             {QStringLiteral("Zjcx"), QStringLiteral("准驾车型"), 60, true, {}},
             {QStringLiteral("Fzjg"), QStringLiteral("发证机关"), 100, true, {}},
             {QStringLiteral("Jl"), QStringLiteral("驾龄"), 40, true, {}},
             {QStringLiteral("Nsdq"), QStringLiteral("年审到期"), 80, true, {}},
             {QStringLiteral("bz"), QStringLiteral("备注"), 120, true, {}}});
    startSql(QStringLiteral("select * from cl_jsyb  order by iid "));
    // Each filter matches one of two columns. The true condition 1<>0 lets either fragment start
    // with "and", also when the other one is absent.
    searchSql(QStringLiteral("select * from cl_jsyb where 1<>0 "),
              {{"Edit1", QStringLiteral(" and (pyzjh like :t0 or ygxm like :t1)")},
               {"Edit2", QStringLiteral(" and (tell like :t2 or sjhm like :t3)")}},
              QStringLiteral(" order by iid "));
    addOpens([this] {
        auto* d = new TFormxzjsy(this);
        Modal::exec(d);
        delete d;
    });
    modifyOpens([this] { return new TFormjsyxg(this); });
    buttons(Query | Add | Modify | Delete | Export, QStringLiteral("退出"));
    countLabel(QStringLiteral("记录数："));
    PictureButton = make<QPushButton>(this, "PictureButton", QStringLiteral("图片信息管理"));
    topPanel()->addWidget(PictureButton);
    connect(PictureButton, &QPushButton::clicked, this, &TFormjsycx::PictureClick);
}

void TFormjsycx::DeleteClick() {
    // The driver of the current row, by its iid: never every driver that holds
    // the same licence number.
    DeleteListedRecord(q_, QStringLiteral("cl_jsyb"), QStringLiteral("ygxm"), [](Stored::Record& driver) {
        // Taken from the record passed to the callback, not from the list's current row.
        const QString jsyzh = driver.text(QStringLiteral("jsyzh"));
        db::Query* q = dbhouse->qup;
        // Counts the other holders of the number; iid<> leaves this driver out, so the result does
        // not depend on whether his own row is still there. Example: rows 5 and 9 share a number.
        // Deleting 5 counts 1 and the photos stay; deleting 9 later counts 0 and they go.
        q->OpenWith(QStringLiteral("select count(*) from cl_jsyb where jsyzh= :jsyzh and iid<> :iid "),
                    {{QStringLiteral("jsyzh"), jsyzh}, {QStringLiteral("iid"), driver.iid()}});
        const bool shared = q->Fields(0).AsInteger() > 0;
        q->Close();
        // Photos and the open licence reminder are linked by the licence number:
        // while another driver holds it they may be his, and stay.
        if (shared || jsyzh.isEmpty())
            return;
        // Removes every photo filed under the number, which is why an empty number has to return
        // above: it would match the photos of any driver stored without one.
        q->ExecWith(QStringLiteral("delete from cl_jsytpb where jsyzh= :jsyzh "), {{QStringLiteral("jsyzh"), jsyzh}});
        DueRows::deleteOpenLicence(jsyzh);
    });
    showCount();
}

// Opens the photo window for the current driver. The licence number has to be in editcp before the
// window runs, since that field tells it whose photos are meant; with a closed or empty list it is
// blank.
void TFormjsycx::PictureClick() {
    auto* d = new TFormjsytp(this);
    d->editcp->setText(q_->Active() && !q_->IsEmpty() ? q_->FieldByName(QStringLiteral("jsyzh")).AsString()
                                                      : QString());
    Modal::exec(d);
    // The list window is the dialog's parent and would otherwise keep each closed picture window
    // until it is destroyed itself.
    delete d;
}
