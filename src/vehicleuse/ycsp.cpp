#include "ycsp.h"

#include "core/dbware.h"
#include "core/kit/editor.h"
#include "core/storedrecord.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/spbb.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormycsp::TFormycsp(QWidget* owner) : RequestEditor(owner, Mode::Change, u"用车审批"_s, false) {
    enterMoves(true);
    auto agree = check("cbb2", QString(), nullptr);
    agree.field().caption->setText(u"领导人同意"_s);
    cbb2 = agree.field().check;
    text("Edit12", u"领导姓名:"_s);
    text("Edit11", u"领导备注"_s);
    text("Edit13", u"申请日期"_s).hidden();
    cb1 = check("cb1", u"给申请人回复短信"_s, nullptr).hidden().field().check;

    // The stamp beside the agreement box, shown while the request is agreed.
    Panel1 = make<QFrame>(this, "Panel1");
    Image1 = make<QLabel>(Panel1, "Image1");
    Image1->setPixmap(QPixmap::fromImage(ApprovalStamp()));
    (new QHBoxLayout(Panel1))->addWidget(Image1);
    Panel1->hide();
    // The stamp's place is kept while it is hidden: ticking 领导人同意 neither
    // grows the dialog nor moves the fields under the operator's hands.
    QSizePolicy keep = Panel1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Panel1->setSizePolicy(keep);
    for (int r = 0; r < fieldGrid()->rowCount(); ++r)
        if (QLayoutItem* it = fieldGrid()->itemAtPosition(r, 1); it && it->widget() == cbb2)
            fieldGrid()->addWidget(Panel1, r, 2, 1, 2);

    auto* hint = make<QLabel>(this, "Label14", u"提示：制单人和领导姓名是用户登录本软件的用户名称！"_s);
    hint->setStyleSheet(u"color: blue; font-weight: bold;"_s);
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->count() - 1, hint);
    sp3 = addButton("sp3", u"打印单据"_s);

    param(u"sqdh"_s, [this] { return QVariant(requestNumber()); });
    param(u"ycsj"_s, [this] { return QVariant(useTime()); });
    param(u"scrs"_s, [this] { return QVariant(persons()); });
    param(u"ldbz"_s, [this] { return QVariant(edit(u"Edit11"_s)->text()); });
    param(u"dqzt"_s, [this] { return QVariant(cbb2->isChecked() ? u"已审批"_s : u"申请单"_s); });
    param(u"t0"_s, [this] { return QVariant(cb1->isChecked() ? u"是"_s : u"否"_s); });
    param(u"t1"_s, [this] { return QVariant(cbb2->isChecked() ? edit(u"Edit12"_s)->text() : QString()); });
    param(u"t2"_s, [this] { return QVariant(cbb2->isChecked() ? u"是"_s : u"否"_s); });

    disconnect(BitBtn1, &QPushButton::clicked, this, &Editor::save);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormycsp::SaveClick);
    connect(sp3, &QPushButton::clicked, this, &TFormycsp::sp3Click);
    connect(cbb2, &QCheckBox::toggled, this, &TFormycsp::cbb2Click);
}

void TFormycsp::fillFrom(const db::Query& row) {
    rowState_ = row.FieldByName(u"dqzt"_s).AsString();
    rowClosed_ = row.FieldByName(u"sfgb"_s).AsString();
    const bool agreed = row.FieldByName(u"Ldtyf"_s).AsString() == u"是"_s;
    fillRequest(row);
    seen_ = seenStored();
    const QDateTime filed = row.FieldByName(u"drq"_s).AsDateTime();
    edit(u"Edit13"_s)->setText(filed.isValid() ? DateTimeToStr(filed) : QString());
    // An approved request shows its stored approver and remark, so that saving
    // it again (or printing its sheet) keeps them; a filed one starts without.
    edit(u"Edit12"_s)->setText(row.FieldByName(u"ldxm"_s).AsString());
    edit(u"Edit11"_s)->setText(agreed ? row.FieldByName(u"Ldbz"_s).AsString() : QString());
    cb1->setChecked(false);
    {
        // Only the operator's tick makes the current operator the approver.
        const QSignalBlocker quiet(cbb2);
        cbb2->setChecked(agreed);
    }
    Panel1->setVisible(agreed);
    sp3->setEnabled(agreed || rowState_ == u"已审批"_s);
}

void TFormycsp::cbb2Click(bool checked) {
    edit(u"Edit12"_s)->setText(checked ? CurrentOperatorCode : QString());
    sp3->setEnabled(checked);
    Panel1->setVisible(checked);
}

void TFormycsp::SaveClick() {
    if (!requiredFilled())
        return;
    if (rowState_ == u"已出车"_s) {
        Prompt::ShowMessage(u"此条记录为已出车状态，不能再审批了,可以打印单据！"_s);
        return;
    }
    if (rowClosed_ == u"是"_s) {
        Prompt::ShowMessage(u"此条记录为关闭状态，不能再审批了,可以打印单据！"_s);
        return;
    }
    bool valid = false;
    if (!Prompt::Guarded([&] { valid = requestFieldsValid(); }) || !valid)
        return;
    const bool agree = cbb2->isChecked();
    // The decision is taken on the request as stored now: one dispatched,
    // closed, approved or withdrawn at another workstation since the list was
    // read is refused, and nothing is written. Every column the decision
    // writes (the time of use and the persons typed by hand, the leader's
    // fields) must still be stored as the window got it.
    Stored::Record rec(u"cl_ycsqb"_s, rowIid(), u"审批"_s);
    rec.by(u"sqdh"_s, requestNumber());
    const bool done = Stored::Change(rec, seen_, [&](Stored::Record& r) {
        if (r.text(u"sfgb"_s).trimmed() == u"是"_s)
            Stored::refuse(Stored::changedMessage(u"该申请单已关闭"_s));
        const QString state = r.text(u"dqzt"_s).trimmed();
        if (state != rowState_.trimmed())
            Stored::refuse(RequestChangedMessage(state));
        const QString sql =
            agree ? u"update cl_ycsqb set Ycbm= :ycbm,Ycrxm= :ycrxm,Ycsj= :ycsj,Gjys= :gjys,Ycsy= :ycsy,scrs= :scrs,"
                    "Todf= :todf,Sqcx= :sqcx,Ycbz= :ycbz,czy= :czy,Ldbz= :ldbz,Dqzt= :dqzt,sendxxsqr= :t0,ldxm= :t1,"
                    "ldtyf= :t2  where iid= :iid "_s
                  : u"update cl_ycsqb set Dqzt= :dqzt,sendxxsqr= :t0,ldxm= :t1,ldtyf= :t2  where iid= :iid "_s;
        (agree ? dbhouse->qins : dbhouse->qup)->ExecWith(sql, paramValues(sql));
    });
    if (!done) {
        Prompt::Guarded([] { Reopen(dbhouse->qsqcx); }); // the list shows what is stored now
        return;
    }
    Prompt::ShowMessage(agree ? u"审批成功！"_s : u"取消成功！"_s);
    Prompt::Guarded([] { Reopen(dbhouse->qsqcx); });
    accept();
}

void TFormycsp::fillSheet(TFormspbb& sheet) const {
    auto text = [this](const char* name) { return edit(QLatin1String(name))->text(); };
    sheet.organisation = StartupOrganisationName;
    sheet.printer = u"打印人："_s + CurrentOperatorCode;
    sheet.ycsj = text("Edit2") + u" "_s + dtp1->time().toString(u"H:mm:ss"_s);
    sheet.sqdh = lsqdh->text();
    sheet.scrs = text("Edit5");
    sheet.sqcx = text("Edit7");
    sheet.ycbm = text("Edit10");
    sheet.gjys = text("Edit3");
    sheet.ycxl = text("Edit6");
    sheet.ycbz = text("Edit8");
    sheet.ldbz = text("Edit11");
    sheet.ycr = text("Edit1");
    sheet.ycsy = text("Edit4");
    sheet.sqrq = text("Edit13");
    if (!Panel1->isHidden()) {
        sheet.Image1 = ApprovalStamp();
        sheet.ldty.clear();
    } else {
        sheet.Image1 = QImage();
        sheet.ldty = u"不同意"_s;
    }
}

void TFormycsp::sp3Click() {
    if (!requiredFilled())
        return;
    TFormspbb sheet;
    fillSheet(sheet);
    sheet.Preview(this);
}
