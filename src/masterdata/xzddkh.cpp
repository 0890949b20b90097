#include "xzddkh.h"

#include "core/dbware.h"
#include "core/pinyin.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Whole-number fields: an empty one is saved as 0.
const char* const NumberFields[] = {"Edit3", "Edit4", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12"};
} // namespace

TFormxzddkh::TFormxzddkh(QWidget* owner)
    : Editor(owner, InstitutionEditMode ? Mode::Change : Mode::Add, u"编辑单位资料"_s) {
    text("Edit2", u"车辆使用单位"_s, "dwmc").required(u"单位名称不能为空！"_s);
    combo("cbzg", u"车辆所属单位"_s, "zgbm");
    text("Edit3", u"核定总人数"_s, "rs");
    text("Edit8", u"县处级领导人数"_s, "cjrs");
    text("Edit9", u"乡科级领导人数"_s, "kjrs");
    text("Edit10", u"工作人员数"_s, "gzrs");
    // The vehicle file takes no more vehicles of the institution than this.
    text("Edit4", u"核定车辆数"_s, "cls").hint(u"(本单位最多可登记的车辆数，为 0 时不能登记车辆)"_s);
    // Recounted by every vehicle add, and nothing else: after a change of the
    // vehicle file or an import the office types the count here. A change
    // writes it like its other columns, so a count recounted at another
    // workstation since the form was filled refuses the save.
    text("Edit11", u"实有车辆数"_s, "sycls");
    text("Edit5", u"单位地址"_s, "dwdz");
    text("Edit6", u"联系人"_s, "lxr");
    text("Edit7", u"联系电话"_s, "lxdh");
    text("Edit1", u"备注说明"_s, "bzsm");
    text("Edit12", u"副厅级领导人数"_s, "ftjrs").hidden();
    text("edwdjh", u"单据号"_s, "dwdjh").hidden().keepOnClear();
    enterMoves(false);

    cbzg = findChild<QComboBox*>(u"cbzg"_s);
    cbzg->setMaxVisibleItems(22);
    cbzg->setToolTip(u"(没有的可以直接输入)"_s);
    edwdjh = edit(u"edwdjh"_s);
    Label13 = make<QLabel>(this, "Label13", u"类别名称："_s);
    lblNodeCaption = make<QLabel>(this, "lblNodeCaption");
    lblNodeIndex = make<QLabel>(this, "lblNodeIndex");
    lblParentIndex = make<QLabel>(this, "lblParentIndex");
    lblParentCaption = make<QLabel>(this, "lblParentCaption");
    for (QLabel* l : {lblNodeIndex, lblParentIndex, lblParentCaption})
        l->hide();
    if (auto* row = qobject_cast<QBoxLayout*>(layout())) {
        auto* category = new QHBoxLayout;
        category->addWidget(Label13);
        category->addWidget(lblNodeCaption, 1);
        row->insertLayout(0, category);
    }
    ini = make<QPushButton>(this, "ini", u"ini"_s);
    ini->hide();
    connect(ini, &QPushButton::clicked, this, &TFormxzddkh::iniClick);

    // Numbers are bound as whole numbers, converted by extraChecks beforehand.
    for (const char* f : {"rs", "cls", "cjrs", "kjrs", "gzrs", "sycls", "ftjrs"})
        param(QLatin1String(f), [this, f] { return number(f); });
    if (mode() == Mode::Add) {
        param(u"pyzjh"_s, [this] { return PinyinInitials(edit(u"Edit2"_s)->text()); });
        param(u"lb"_s, [this] { return lblNodeCaption->text(); });
        param(u"jiid"_s, [this] { return lblNodeIndex->text().toInt(); });
        param(u"fid"_s, [this] { return lblParentIndex->text().toInt(); });
        for (int i = 1; i < 8; ++i)
            param(u"fid%1"_s.arg(i + 1), [this, i] { return chain_[i]; });
        writeSql(u"insert into jf_dwmcb(dwmc,pyzjh,rs,cls,dwdz,lxr,lxdh,bzsm,lb,jiid,fid,fid2,fid3,fid4,fid5,fid6,"
                 "fid7,fid8,zgbm,cjrs,kjrs,gzrs,sycls,dwdjh,ftjrs) values(:dwmc,:pyzjh,:rs,:cls,:dwdz,:lxr,:lxdh,"
                 ":bzsm,:lb,:jiid,:fid,:fid2,:fid3,:fid4,:fid5,:fid6,:fid7,:fid8,:zgbm,:cjrs,:kjrs,:gzrs,:sycls,"
                 ":dwdjh,:ftjrs)"_s);
    } else {
        Label13->hide();
        lblNodeCaption->hide();
        param(u"dwlxdh"_s, [this] { return edit(u"Edit7"_s)->text(); });
        param(u"zrs"_s, [this] { return number("rs"); });
        writeSql(u"update jf_dwmcb  set lxr= :lxr,lxdh= :lxdh  ,bzsm= :bzsm,dwdz= :dwdz,rs= :rs,cls= :cls,dwmc= "
                 ":dwmc,zgbm= :zgbm,cjrs= :cjrs,kjrs= :kjrs,gzrs= :gzrs,sycls= :sycls,ftjrs= :ftjrs where iid= :iid "
                 "and dwdjh= :dwdjh  "_s);
        // An institution deleted on another workstation is not changed, nor are its vehicles.
        changesRecordOf(u"jf_dwmcb"_s);
    }
    // The opener's list, with its current filter, shows the new or changed row.
    reloadAfter(dbhouse->qkhcx);
}

int TFormxzddkh::number(const char* column) const {
    for (const Field& f : fields())
        if (f.column == QLatin1String(column))
            return f.edit->text().toInt();
    return 0;
}

void TFormxzddkh::iniClick() {
    clearFields();
}

void TFormxzddkh::clearFields() {
    Editor::clearFields();
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select distinct zgbm from jf_dwmcb order by zgbm "_s);
    cbzg->clear();
    for (q->First(); !q->Eof(); q->Next())
        cbzg->addItem(q->FieldByName(u"zgbm"_s).AsString());
    q->Close();
    cbzg->setCurrentText(QString());
    ShowNumberPreview(edwdjh, NextInstitutionNo());
    if (added_) {
        added_ = false;
        Prompt::ShowMessage(u"新增成功！"_s);
    }
}

int TFormxzddkh::ancestorOf(int id) {
    // Above the root the chain stays 0; a missing row gives 0 as well.
    if (id == 0)
        return 0;
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from jf_qyb where id= :id "_s, {{u"id"_s, id}});
    const int pid = q->IsEmpty() ? 0 : q->FieldByName(u"PID"_s).AsInteger();
    q->Close();
    return pid;
}

bool TFormxzddkh::extraChecks() {
    for (const char* name : NumberFields) {
        QLineEdit* e = edit(QLatin1String(name));
        if (e->text().isEmpty())
            e->setText(u"0"_s);
    }
    // A text that is not a whole number stops the save before anything is written.
    for (const char* name : NumberFields)
        StrToInt(edit(QLatin1String(name))->text());
    if (mode() == Mode::Add) {
        chain_[0] = ancestorOf(lblNodeIndex->text().toInt());
        for (int i = 1; i < 8; ++i)
            chain_[i] = ancestorOf(chain_[i - 1]);
    }
    return true;
}

// Under the write lock a new institution claims its number, so two windows
// open at once never store the same one.
QString TFormxzddkh::refusalUnderLock() {
    if (mode() == Mode::Add)
        ClaimShownNumber(edwdjh);
    return {};
}

void TFormxzddkh::afterWrite() {
    if (mode() == Mode::Add) {
        added_ = true;
        return;
    }
    // The vehicles of the institution carry copies of its figures, and follow
    // only a change the institution row itself took.
    db::Query changed;
    changed.OpenWith(u"select changes() as n"_s);
    if (changed.Fields(0).AsInteger() != 1)
        Stored::refuse(Stored::goneMessage(u"修改"_s));
    const QString sql = u"update cl_cldab set dwmc= :dwmc,zgbm= :zgbm,cjrs= :cjrs,kjrs= :kjrs,gzrs= :gzrs,"
                        "sycls= :sycls,dwlxdh= :dwlxdh,zrs= :zrs,ftjrs= :ftjrs where dwdjh= :dwdjh "_s;
    dbhouse->qup->ExecWith(sql, paramValues(sql));
}
