/*
 * Lists the rows of x_qttxb by plate, date range, item name and unit, and opens the dialog that
 * adds or changes one. BitBtn3Click builds the list query both for the first showing and for the
 * query button, which reaches it through a hidden button. Modify and delete work on the current
 * row of q_ and return at once when the list is closed or empty. Delete passes its statements to
 * Stored::Act and then reopens the list.
 */
#include "qtgl.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/xzqt.h"
#include "vehicleuse/dcclkwt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormqtgl* Formqtgl = nullptr;

SkinButtons NameSkinButtons(QPushButton* query, QPushButton* close, QPushButton* add, QPushButton* modify,
                            QPushButton* del, QPushButton* exp) {
    // Numbers follow the order of this array and the returned struct is filled by position, so the
    // arguments, the array and the members of SkinButtons have to stay in step.
    QPushButton* const all[] = {query, close, add, modify, del, exp};
    int n = 1;
    for (QPushButton* b : all)
        b->setObjectName(u"spSkinButton"_s + QString::number(n++));
    return {query, close, add, modify, del, exp};
}

TFormqtgl::TFormqtgl() : ListWindow(u"其它项目提醒管理"_s, dbhouse->qtcx) {
    // Inserting at count() - 1 keeps the panel's last item last: with 4 items the new widget takes
    // index 3 and the old last one moves to 4.
    auto place = [this](QWidget* w) { topPanel()->insertWidget(topPanel()->count() - 1, w); };
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", u"日期从"_s);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u">>>"_s);
    place(BitBtn1);
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    place(BitBtn2);
    ComboBox1 = filterCombo("ComboBox1", u"项目名称"_s, {u"所有"_s, u"二级维护"_s, u"一级评定"_s, u"罐体检测"_s});
    ComboBox1->setEditable(true);
    ComboBox1->setCurrentIndex(0);
    edwmc = filter("edwmc", u"单位名称"_s);
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u">>>"_s);
    place(BitBtn4);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4}) {
        b->setMaximumWidth(40);
        b->setAutoDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });
    connect(BitBtn4, &QPushButton::clicked, this, &TFormqtgl::BitBtn4Click);

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    // All six pointers are dereferenced without a null test, so this has to follow buttons().
    const SkinButtons sb =
        NameSkinButtons(QueryButton, CloseButton, AddButton, ModifyButton, DeleteButton, ExportButton);
    spSkinButton1 = sb.query;
    spSkinButton2 = sb.close;
    spSkinButton3 = sb.add;
    spSkinButton4 = sb.modify;
    spSkinButton5 = sb.del;
    spSkinButton6 = sb.exp;
    BitBtn3 = make<QPushButton>(this, "BitBtn3", u"查询"_s);
    // click() works on a hidden button as long as it is enabled, and QueryClick relies on that.
    BitBtn3->hide();
    connect(BitBtn3, &QPushButton::clicked, this, &TFormqtgl::BitBtn3Click);
    Label5 = make<QLabel>(this, "Label5", u"提示：请先点击新增按钮！"_s);
    Label5->setStyleSheet(u"color: red"_s);
    // Index 1 makes the hint the second item of the window's layout. The cast is unchecked and
    // requires that layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, Label5);

    columns({{u"sscd"_s, u"单位名称"_s, 120},
             {u"Cphm"_s, u"车牌号"_s, 90},
             {u"xmmc"_s, u"项目名称"_s, 100},
             {u"blrq"_s, u"办理日期"_s, 90},
             {u"bzsm"_s, u"备注说明"_s, 160},
             {u"dqrq"_s, u"到期日期"_s, 90},
             {u"czy"_s, u"操作员"_s, 80}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TFormqtgl::FormShow() {
    // The dates go in before the query because BitBtn3Click reads them from the boxes. On 31
    // December of a 365-day year the range starts on 5 January.
    Edit2->setText(DateToStr(Clock::today().addDays(-360)));
    Edit3->setText(DateToStr(Clock::today()));
    BitBtn3Click();
}

void TFormqtgl::QueryClick() {
    BitBtn3->click();
}

void TFormqtgl::BitBtn3Click() {
    // Dates convert before the list is touched: a wrong date leaves it as it was.
    QString sql = u"select * from x_qttxb where cphm like :cphm "_s;
    QVariantMap values{{u"cphm"_s, Search::likePrefix(Edit1->text())}};
    // An empty date box drops its bound, so with both empty no date is filtered. The bounds are
    // inclusive, and a row with a null blrq drops out as soon as either is set.
    if (!Edit2->text().isEmpty()) {
        sql += u" and blrq>= :rq0 "_s;
        values.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        sql += u" and blrq<= :rq1 "_s;
        values.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    if (ComboBox1->currentText() != u"所有"_s) {
        sql += u" and xmmc= :xmmc "_s;
        values.insert(u"xmmc"_s, ComboBox1->currentText());
    }
    if (!edwmc->text().isEmpty()) {
        sql += u" and sscd like :sscd "_s;
        values.insert(u"sscd"_s, u"%"_s + Search::likePrefix(edwmc->text()));
    }
    q_->OpenWith(Search::escapeLikes(sql + u" order by djh "_s), values);
    showCount();
}

void TFormqtgl::BitBtn4Click() {
    ChooseUnitAndVehicle(this, {edwmc});
}

void TFormqtgl::AddClick() {
    TFormxzqt d(this);
    // The global points at a dialog on the stack, so it is cleared after exec(), before d is
    // destroyed.
    Formxzqt = &d;
    d.iniClick();
    Modal::exec(&d);
    Formxzqt = nullptr;
}

void TFormqtgl::ModifyClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    TFormxzqt d(this);
    Formxzqt = &d;
    // Runs before the row is copied in, so whatever it puts into these fields gives way to the
    // row's values.
    d.iniClick();
    d.Edit1->setText(q_->FieldByName(u"cphm"_s).AsString());
    d.setRowIid(q_->FieldByName(u"iid"_s).AsInteger());
    d.Edit20->setText(q_->FieldByName(u"sscd"_s).AsString());
    d.ComboBox1->setCurrentText(q_->FieldByName(u"xmmc"_s).AsString());
    d.Edit3->setText(DateTimeToStr(q_->FieldByName(u"blrq"_s).AsDateTime()));
    const db::Field due = q_->FieldByName(u"dqrq"_s);
    // A null due date becomes an empty box instead of being converted.
    d.Edit2->setText(due.IsNull() ? QString() : DateTimeToStr(due.AsDateTime()));
    d.Edit7->setText(q_->FieldByName(u"jsr"_s).AsString());
    d.Edit9->setText(q_->FieldByName(u"bzsm"_s).AsString());
    d.edjh->setText(q_->FieldByName(u"djh"_s).AsString());
    // The save replaces the whole item: every column it had is compared.
    d.rememberStored(*q_, ColumnsOf(*q_, {u"iid"_s}));
    Modal::exec(&d);
    Formxzqt = nullptr;
}

void TFormqtgl::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"cphm"_s).AsString() + u"记录吗？"_s))
        return;
    const int iid = q_->FieldByName(u"iid"_s).AsInteger();
    // The item found by its number: a number issued again names another item.
    Stored::Record rec(u"x_qttxb"_s, iid, u"删除"_s);
    rec.by(u"djh"_s, q_->FieldByName(u"djh"_s).AsString());
    rec.by(u"cphm"_s, q_->FieldByName(u"cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [iid](Stored::Record& r) {
        dbhouse->qup->ExecWith(u"delete from x_qttxb where iid= :iid "_s, {{u"iid"_s, iid}});
        // Runs in the same callback as the delete above and finds the due rows by the item's djh,
        // not by iid.
        DueRows::deleteOther(r.text(u"djh"_s));
    });
    Reopen(q_);
    showCount();
}
