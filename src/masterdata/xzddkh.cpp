#include "xzddkh.h"

#include "core/dbware.h"
#include "core/pinyin.h"
#include "core/temp.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzddkh::TFormxzddkh(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("编辑单位资料"));
    auto *form = new QFormLayout;
    Edit2 = make<QLineEdit>(this, "Edit2");
    cbzg = make<QComboBox>(this, "cbzg");
    cbzg->setEditable(true);
    cbzg->setMaxVisibleItems(22);
    cbzg->setInsertPolicy(QComboBox::NoInsert);
    Edit3 = make<QLineEdit>(this, "Edit3");
    Edit8 = make<QLineEdit>(this, "Edit8");
    Edit9 = make<QLineEdit>(this, "Edit9");
    Edit10 = make<QLineEdit>(this, "Edit10");
    Edit4 = make<QLineEdit>(this, "Edit4");
    Edit11 = make<QLineEdit>(this, "Edit11");
    Edit5 = make<QLineEdit>(this, "Edit5");
    Edit6 = make<QLineEdit>(this, "Edit6");
    Edit7 = make<QLineEdit>(this, "Edit7");
    Edit1 = make<QLineEdit>(this, "Edit1");
    Edit12 = make<QLineEdit>(this, "Edit12");
    edwdjh = make<QLineEdit>(this, "edwdjh");
    Label13 = make<QLabel>(this, "Label13", QStringLiteral("类别名称："));
    lblNodeCaption = make<QLabel>(this, "lblNodeCaption");
    lblNodeIndex = make<QLabel>(this, "lblNodeIndex");
    lblParentIndex = make<QLabel>(this, "lblParentIndex");
    lblParentCaption = make<QLabel>(this, "lblParentCaption");
    for (QWidget *w : std::initializer_list<QWidget *>{Edit12, edwdjh, lblNodeIndex, lblParentIndex, lblParentCaption})
        w->hide();

    form->addRow(Label13, lblNodeCaption);
    form->addRow(QStringLiteral("车辆使用单位"), Edit2);
    auto *zg = new QHBoxLayout;
    zg->addWidget(cbzg, 1);
    zg->addWidget(new QLabel(QStringLiteral("(没有的可以直接输入)"), this));
    form->addRow(QStringLiteral("车辆所属单位"), zg);
    form->addRow(QStringLiteral("核定总人数"), Edit3);
    form->addRow(QStringLiteral("县处级领导人数"), Edit8);
    form->addRow(QStringLiteral("乡科级领导人数"), Edit9);
    form->addRow(QStringLiteral("工作人员数"), Edit10);
    form->addRow(QStringLiteral("核定车辆数"), Edit4);
    form->addRow(QStringLiteral("实有车辆数"), Edit11);
    form->addRow(QStringLiteral("单位地址"), Edit5);
    form->addRow(QStringLiteral("联系人"), Edit6);
    form->addRow(QStringLiteral("联系电话"), Edit7);
    form->addRow(QStringLiteral("备注说明"), Edit1);

    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", QStringLiteral("保存"));
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", QStringLiteral("返回"));
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("保存"));
    ini = make<QPushButton>(this, "ini", QStringLiteral("ini"));
    BitBtn1->hide();
    ini->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(spSkinButton1);
    buttons->addWidget(spSkinButton2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);

    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzddkh::BitBtn1Click);
    connect(ini, &QPushButton::clicked, this, &TFormxzddkh::iniClick);
}

void TFormxzddkh::iniClick() {
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12})
        e->clear();
    db::Query *q = dbhouse->qcx;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select distinct zgbm from jf_dwmcb order by zgbm "));
    q->Open();
    cbzg->clear();
    for (q->First(); !q->Eof(); q->Next())
        cbzg->addItem(q->FieldByName(QStringLiteral("zgbm")).AsString());
    q->Close();
    cbzg->setEditText(QString());
    edwdjh->setText(NextInstitutionNo());
}

void TFormxzddkh::fillFrom(const db::Query *q) {
    Label13->hide();
    lblNodeCaption->hide();
    auto text = [q](const char *f) { return q->FieldByName(QLatin1String(f)).AsString(); };
    auto number = [q](const char *f) { return QString::number(q->FieldByName(QLatin1String(f)).AsInteger()); };
    Edit2->setText(text("dwmc"));
    Edit3->setText(number("rs"));
    Edit4->setText(number("cls"));
    Edit5->setText(text("dwdz"));
    Edit6->setText(text("lxr"));
    Edit7->setText(text("lxdh"));
    Edit1->setText(text("bzsm"));
    cbzg->setEditText(text("zgbm"));
    Edit8->setText(number("cjrs"));
    Edit9->setText(number("kjrs"));
    Edit10->setText(number("gzrs"));
    Edit11->setText(number("sycls"));
    edwdjh->setText(text("dwdjh"));
    Edit12->setText(number("ftjrs"));
}

int TFormxzddkh::ancestorOf(int id) {
    // Above the root the chain stays 0; a missing row gives 0 as well.
    if (id == 0)
        return 0;
    db::Query *q = dbhouse->qcx;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from jf_qyb where id= :id "));
    q->ParamByName(QStringLiteral("id")).setValue(id);
    q->Open();
    const int pid = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("PID")).AsInteger();
    q->Close();
    return pid;
}

void TFormxzddkh::BitBtn1Click() {
    if (Edit2->text().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("单位名称不能为空！"));
        return;
    }
    for (QLineEdit *e : {Edit3, Edit4, Edit8, Edit9, Edit10, Edit11, Edit12})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    // Every number is converted before anything is written.
    const int rs = StrToInt(Edit3->text()), cls = StrToInt(Edit4->text()), cjrs = StrToInt(Edit8->text()),
              kjrs = StrToInt(Edit9->text()), gzrs = StrToInt(Edit10->text()), sycls = StrToInt(Edit11->text()),
              ftjrs = StrToInt(Edit12->text());
    const QString zgbm = cbzg->currentText();

    if (!InstitutionEditMode) {
        const int nodeId = lblNodeIndex->text().toInt();
        int chain[8];
        chain[0] = ancestorOf(nodeId);
        for (int i = 1; i < 8; ++i)
            chain[i] = ancestorOf(chain[i - 1]);
        db::Query *q = dbhouse->qin;
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("insert into "
                                  "jf_dwmcb(dwmc,pyzjh,rs,cls,dwdz,lxr,lxdh,bzsm,lb,jiid,fid,fid2,fid3,fid4,fid5,fid6,"
                                  "fid7,fid8,zgbm,cjrs,kjrs,gzrs,sycls,dwdjh,ftjrs)"));
        q->SQL.Add(
            QStringLiteral("values(:dwmc,:pyzjh,:rs,:cls,:dwdz,:lxr,:lxdh,:bzsm,:lb,:jiid,:fid,:fid2,:fid3,:fid4,"
                           ":fid5,:fid6,:fid7,:fid8,:zgbm,:cjrs,:kjrs,:gzrs,:sycls,:dwdjh,:ftjrs)"));
        q->ParamByName(QStringLiteral("dwmc")).setValue(Edit2->text());
        q->ParamByName(QStringLiteral("pyzjh")).setValue(PinyinInitials(Edit2->text()));
        q->ParamByName(QStringLiteral("rs")).setValue(rs);
        q->ParamByName(QStringLiteral("cls")).setValue(cls);
        q->ParamByName(QStringLiteral("dwdz")).setValue(Edit5->text());
        q->ParamByName(QStringLiteral("lxr")).setValue(Edit6->text());
        q->ParamByName(QStringLiteral("lxdh")).setValue(Edit7->text());
        q->ParamByName(QStringLiteral("bzsm")).setValue(Edit1->text());
        q->ParamByName(QStringLiteral("lb")).setValue(lblNodeCaption->text());
        q->ParamByName(QStringLiteral("jiid")).setValue(nodeId);
        q->ParamByName(QStringLiteral("fid")).setValue(lblParentIndex->text().toInt());
        for (int i = 1; i < 8; ++i)
            q->ParamByName(QStringLiteral("fid%1").arg(i + 1)).setValue(chain[i]);
        q->ParamByName(QStringLiteral("zgbm")).setValue(zgbm);
        q->ParamByName(QStringLiteral("cjrs")).setValue(cjrs);
        q->ParamByName(QStringLiteral("kjrs")).setValue(kjrs);
        q->ParamByName(QStringLiteral("gzrs")).setValue(gzrs);
        q->ParamByName(QStringLiteral("sycls")).setValue(sycls);
        q->ParamByName(QStringLiteral("dwdjh")).setValue(edwdjh->text());
        q->ParamByName(QStringLiteral("ftjrs")).setValue(ftjrs);
        q->ExecSQL();
    } else {
        db::Transaction t;
        db::Query *q = dbhouse->qin;
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("update jf_dwmcb  set lxr= :lxr,lxdh= :lxdh  "));
        q->SQL.Add(QStringLiteral(",bzsm= :bzsm,dwdz= :dwdz,rs= :rs,cls= :cls,dwmc= :dwmc,zgbm= :zgbm,cjrs= :cjrs,"
                                  "kjrs= :kjrs,gzrs= :gzrs,sycls= :sycls,ftjrs= :ftjrs where dwdjh= :dwdjh  "));
        q->ParamByName(QStringLiteral("lxr")).setValue(Edit6->text());
        q->ParamByName(QStringLiteral("lxdh")).setValue(Edit7->text());
        q->ParamByName(QStringLiteral("bzsm")).setValue(Edit1->text());
        q->ParamByName(QStringLiteral("dwdz")).setValue(Edit5->text());
        q->ParamByName(QStringLiteral("rs")).setValue(rs);
        q->ParamByName(QStringLiteral("cls")).setValue(cls);
        q->ParamByName(QStringLiteral("dwmc")).setValue(Edit2->text());
        q->ParamByName(QStringLiteral("zgbm")).setValue(zgbm);
        q->ParamByName(QStringLiteral("cjrs")).setValue(cjrs);
        q->ParamByName(QStringLiteral("kjrs")).setValue(kjrs);
        q->ParamByName(QStringLiteral("gzrs")).setValue(gzrs);
        q->ParamByName(QStringLiteral("sycls")).setValue(sycls);
        q->ParamByName(QStringLiteral("ftjrs")).setValue(ftjrs);
        q->ParamByName(QStringLiteral("dwdjh")).setValue(edwdjh->text());
        q->ExecSQL();

        db::Query *up = dbhouse->qup;
        up->Close();
        up->SQL.Clear();
        up->SQL.Add(QStringLiteral("update cl_cldab set dwmc= :dwmc,zgbm= :zgbm,cjrs= :cjrs,kjrs= :kjrs,gzrs= :gzrs,"
                                   "sycls= :sycls,dwlxdh= :dwlxdh,zrs= :zrs,ftjrs= :ftjrs where dwdjh= :dwdjh "));
        up->ParamByName(QStringLiteral("dwmc")).setValue(Edit2->text());
        up->ParamByName(QStringLiteral("zgbm")).setValue(zgbm);
        up->ParamByName(QStringLiteral("cjrs")).setValue(cjrs);
        up->ParamByName(QStringLiteral("kjrs")).setValue(kjrs);
        up->ParamByName(QStringLiteral("gzrs")).setValue(gzrs);
        up->ParamByName(QStringLiteral("sycls")).setValue(sycls);
        up->ParamByName(QStringLiteral("dwlxdh")).setValue(Edit7->text());
        up->ParamByName(QStringLiteral("zrs")).setValue(rs);
        up->ParamByName(QStringLiteral("ftjrs")).setValue(ftjrs);
        up->ParamByName(QStringLiteral("dwdjh")).setValue(edwdjh->text());
        up->ExecSQL();
        t.commit();
    }

    // The opener's list, with its current filter, shows the change.
    try {
        dbhouse->qkhcx->Close();
        dbhouse->qkhcx->Open();
    } catch (const std::exception &) {
    }
    if (!InstitutionEditMode) {
        iniClick();
        Prompt::ShowMessage(QStringLiteral("新增成功！"));
        Edit2->setFocus();
    } else {
        Prompt::ShowMessage(QStringLiteral("修改成功！"));
        done(Prompt::mrOk);
    }
}
