#include "zhqkcx.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/kit/columns.h"
#include "core/kit/gridwheel.h"
#include "core/kit/search.h"
#include "dcts.h"
#include "gjcx.h"
#include "masterdata/dckhkwt.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "statwindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormzhqkcx* Formzhqkcx = nullptr;

namespace {
const QString ListSql = u"select * from cl_zhqkb order by zgbm,dwmc,cphm,iid "_s;
const QString VehicleOrder = u" order by zgbm,dwmc ,cphm "_s;

// One row of a source, read while it is current; a missing source reads as
// the empty text, 0 or no date as the working table wants.
struct Source {
    db::Query* q = nullptr; // null: no such row
    QVariant text(const QString& f) const { return q ? q->FieldByName(f).AsString() : QString(); }
    QVariant number(const QString& f) const { return q ? q->FieldByName(f).AsFloat() : 0.0; }
    QVariant date(const QString& f) const {
        if (!q || q->FieldByName(f).IsNull())
            return QVariant(QMetaType(QMetaType::QDateTime));
        const QDateTime d = q->FieldByName(f).AsDateTime();
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    // A policy amount: null without a policy.
    QVariant amount(const QString& f) const { return q ? number(f) : QVariant(QMetaType(QMetaType::Double)); }
};

void openOn(db::Query* q, const QString& sql, const QVariantMap& values) {
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q->ParamByName(it.key()).setValue(it.value());
    q->Open();
}

// The tick columns of the vehicle types; any other type goes to cllx5.
void typeTicks(QVariantMap& row, const QString& type) {
    static const QList<QPair<QString, QString>> kinds = {
        {u"轿车"_s, u"Cllx"_s}, {u"越野车"_s, u"cllx2"_s}, {u"商务车"_s, u"cllx3"_s}, {u"救护车"_s, u"cllx4"_s}};
    QString ticked = u"cllx5"_s;
    for (const auto& [name, column] : kinds)
        if (type == name)
            ticked = column;
    for (const QString& c : {u"Cllx"_s, u"cllx2"_s, u"cllx3"_s, u"cllx4"_s, u"cllx5"_s})
        row.insert(c, c == ticked ? u"√"_s : QString());
    row.insert(u"cllxc"_s, type);
}
} // namespace

void LookUpInstitution(QWidget* owner, QLineEdit* into, QWidget* onNone, QWidget* button) {
    db::Query* q = dbhouse->qkhcx;
    const QString contained = u"%"_s + Search::likePrefix(into->text());
    openOn(q,
           Search::escapeLikes(u"select * from jf_dwmcb where   dwmc like :dwmc or pyzjh like :pyzjh order by dwmc "_s),
           {{u"dwmc"_s, contained}, {u"pyzjh"_s, contained}});
    bool take = false;
    if (q->IsEmpty()) {
        if (onNone)
            onNone->setFocus();
    } else if (q->RecordCount() == 1) {
        take = true;
    } else {
        // A choice needs a row: an emptied chooser list picks nothing.
        take = ShowInstitutionChooser(owner) == Prompt::mrYes && q->Active() && !q->IsEmpty();
    }
    if (take)
        into->setText(q->FieldByName(u"dwmc"_s).AsString());
    if (button)
        button->hide();
    q->Close();
}

TFormzhqkcx::TFormzhqkcx() {
    setWindowTitle(u"综合情况查询"_s);
    auto* body = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(u"输入车牌号码"_s, this));
    Edit1 = make<QLineEdit>(this, "Edit1");
    row->addWidget(Edit1);
    row->addWidget(new QLabel(u"车辆使用单位"_s, this));
    Edit2 = make<QLineEdit>(this, "Edit2");
    row->addWidget(Edit2);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u">>>"_s);
    row->addWidget(BitBtn2);
    BitBtn1 = make<QPushButton>(this, "BitBtn1");
    BitBtn3 = make<QPushButton>(this, "BitBtn3");
    BitBtn1->hide();
    BitBtn3->hide();
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", u"查询"_s);
    spSkinButton3 = make<QPushButton>(this, "spSkinButton3", u"高级查询"_s);
    spSkinButton6 = make<QPushButton>(this, "spSkinButton6", u"导出Excel"_s);
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", u"返回"_s);
    for (QPushButton* b : {BitBtn2, spSkinButton1, spSkinButton3, spSkinButton6, spSkinButton2}) {
        b->setAutoDefault(false);
        if (b != BitBtn2)
            row->addWidget(b);
    }
    row->addStretch();
    body->addLayout(row);
    auto* row2 = new QHBoxLayout();
    Label3 = make<QLabel>(this, "Label3", u"提示：请先点击“查询”按钮！"_s);
    row2->addWidget(Label3);
    pg1 = make<QProgressBar>(this, "pg1");
    pg1->setValue(0);
    row2->addWidget(pg1, 1);
    body->addLayout(row2);

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(dbhouse->qzhcx, GridColumns(Cols{{u"zgbm"_s, u"车辆所属单位"_s, 120},
                                                   {u"dwmc"_s, u"车辆使用单位"_s, 120},
                                                   {u"zrs"_s, u"核定人数合计"_s, 90},
                                                   {u"cjrs"_s, u"县处级领导人数"_s, 100},
                                                   {u"kjrs"_s, u"乡科级领导人数"_s, 100},
                                                   {u"gzrs"_s, u"工作人员数"_s, 80},
                                                   {u"cls"_s, u"核定车辆数"_s, 80},
                                                   {u"sycls"_s, u"实有车辆数"_s, 80},
                                                   {u"cphm"_s, u"车牌号码"_s, 90},
                                                   {u"Clpp"_s, u"车辆品牌"_s, 90},
                                                   {u"Clys"_s, u"车辆颜色"_s, 70},
                                                   {u"Cllx"_s, u"轿车"_s, 40},
                                                   {u"cllx2"_s, u"越野车"_s, 50},
                                                   {u"cllx3"_s, u"商务车"_s, 50},
                                                   {u"cllx4"_s, u"救护车"_s, 50},
                                                   {u"cllx5"_s, u"其他车辆"_s, 60},
                                                   {u"Gmjg"_s, u"购买价格"_s, 80},
                                                   {u"Gmrq"_s, u"购买日期"_s, 90, true, u"yyyy-MM-dd"_s},
                                                   {u"Dqzt"_s, u"当前状态"_s, 70},
                                                   {u"tbrq"_s, u"投保日期"_s, 90, true, u"yyyy-MM-dd"_s},
                                                   {u"bxdqrq"_s, u"保险到期日期"_s, 90, true, u"yyyy-MM-dd"_s},
                                                   {u"bsgs"_s, u"保险公司"_s, 110},
                                                   {u"tbje"_s, u"保险合计金额"_s, 90},
                                                   {u"qzje"_s, u"交强险"_s, 70},
                                                   {u"cxje"_s, u"车损险"_s, 70},
                                                   {u"jsyje"_s, u"车上人员责任险(驾驶员)"_s, 150},
                                                   {u"ckje"_s, u"车上人员责任险(乘客)"_s, 140},
                                                   {u"dsje"_s, u"第三责任险"_s, 80},
                                                   {u"zrje"_s, u"自燃损失险"_s, 80},
                                                   {u"qtje"_s, u"其他险种"_s, 70},
                                                   {u"ccje"_s, u"车船使用税"_s, 80},
                                                   {u"njrq"_s, u"年检日期"_s, 90, true, u"yyyy-MM-dd"_s},
                                                   {u"njdqrq"_s, u"年检到期日期"_s, 90, true, u"yyyy-MM-dd"_s},
                                                   {u"Bz"_s, u"备注"_s, 160}}));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridWheelToKeys(DBGrid1);
    body->addWidget(DBGrid1, 1);

    ButtonFollowsFocus(this, Edit2, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { LookUpInstitution(this, Edit2, Edit1, BitBtn2); });
    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormzhqkcx::BitBtn1Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormzhqkcx::spSkinButton3Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormzhqkcx::BitBtn3Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormzhqkcx::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

TFormzhqkcx::~TFormzhqkcx() {
    if (clearInstance_)
        clearInstance_();
}

void TFormzhqkcx::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    dbhouse->qzhcx->Close();
    if (clearInstance_) {
        clearInstance_();
        clearInstance_ = nullptr;
    }
}

void TFormzhqkcx::rebuild(const QString& vehiclesSql, const QVariantMap& values, const QDateTime& d0,
                          const QDateTime& d1, bool latestPolicy) {
    db::Transaction t;
    db::Query* qin = dbhouse->qin;
    qin->Close();
    qin->SQL.Clear();
    qin->SQL.Add(u"delete from cl_zhqkb  "_s);
    qin->ExecSQL();
    db::Query* qcx = dbhouse->qcx;
    openOn(qcx, Search::escapeLikes(vehiclesSql + VehicleOrder), values);
    pg1->setMaximum(std::max(1, qcx->RecordCount()));
    pg1->setValue(0);
    db::Query* qy = dbhouse->qy;
    db::Query* qinst = dbhouse->qfzcx; // a second look-up query, so all three rows stay readable
    db::Query* qpol = dbhouse->qty;
    for (qcx->First(); !qcx->Eof(); qcx->Next()) {
        pg1->setValue(pg1->value() + 1);
        pg1->repaint();
        const Source v{qcx};
        openOn(qinst, u"select * from jf_dwmcb where dwdjh= :dwdjh "_s, {{u"dwdjh"_s, v.text(u"dwdjh"_s)}});
        const Source inst{qinst->IsEmpty() ? nullptr : qinst};
        openOn(qpol, u"select * from cl_bxjlb where cphm= :cphm and tbrq>= :rq0 and tbrq<= :rq1 order by tbrq,iid "_s,
               {{u"cphm"_s, v.text(u"cphm"_s)}, {u"rq0"_s, d0}, {u"rq1"_s, d1}});
        latestPolicy ? qpol->Last() : qpol->First();
        const Source pol{qpol->IsEmpty() ? nullptr : qpol};
        openOn(qy, u"select * from cl_yjjlb where cphm= :cphm  order by iid "_s, {{u"cphm"_s, v.text(u"cphm"_s)}});
        qy->Last();
        const Source insp{qy->IsEmpty() ? nullptr : qy};

        QVariantMap row;
        for (const QString& f : {u"Cphm"_s, u"Clpp"_s, u"Clxh"_s, u"Clys"_s, u"Fdjh"_s, u"Cjh"_s, u"Gysmc"_s,
                                 u"Jsyxm"_s, u"Ssbm"_s, u"Dqzt"_s, u"Sscz"_s, u"Czsjhm"_s, u"Ykbh"_s, u"Bz"_s})
            row.insert(f, v.text(f));
        for (const QString& f : {u"Clyh"_s, u"Cslc"_s, u"Gmjg"_s, u"sclc"_s, u"ftjrs"_s})
            row.insert(f, v.number(f));
        row.insert(u"Gmrq"_s, v.date(u"Gmrq"_s));
        row.insert(u"Zzd"_s, 0.0);
        row.insert(u"Zws"_s, 0.0);
        row.insert(u"Sfty"_s, u"否"_s);
        typeTicks(row, v.text(u"Cllx"_s).toString());

        for (const QString& f : {u"lb"_s, u"dwmc"_s, u"zgbm"_s, u"dwdjh"_s})
            row.insert(f, inst.text(f));
        row.insert(u"caption2"_s, inst.text(u"lb"_s));
        row.insert(u"Sscd"_s, inst.text(u"zgbm"_s));
        row.insert(u"dwlxdh"_s, inst.text(u"lxdh"_s));
        for (const QString& f : {u"id"_s, u"jiid"_s, u"fid"_s, u"fid2"_s, u"fid3"_s, u"fid4"_s, u"fid5"_s, u"fid6"_s,
                                 u"fid7"_s, u"fid8"_s, u"cjrs"_s, u"kjrs"_s, u"gzrs"_s, u"cls"_s, u"sycls"_s})
            row.insert(f, inst.number(f));
        row.insert(u"zrs"_s, inst.number(u"rs"_s));
        row.insert(u"pid"_s, QVariant(QMetaType(QMetaType::Double)));

        row.insert(u"bdhm"_s, pol.text(u"Bsdh"_s));
        row.insert(u"bxzl"_s, pol.text(u"Bszl"_s));
        row.insert(u"bsgs"_s, pol.text(u"Bsgsmc"_s));
        row.insert(u"tbrq"_s, pol.date(u"Tbrq"_s));
        row.insert(u"bxdqrq"_s, pol.date(u"Dqrq"_s));
        row.insert(u"tbje"_s, pol.amount(u"Tbje"_s));
        for (const QString& f :
             {u"qzje"_s, u"cxje"_s, u"jsyje"_s, u"ckje"_s, u"dsje"_s, u"zrje"_s, u"qtje"_s, u"ccje"_s})
            row.insert(f, pol.amount(f));

        row.insert(u"njrq"_s, insp.date(u"Njrq"_s));
        row.insert(u"njdqrq"_s, insp.date(u"Dqrq"_s));
        row.insert(u"njje"_s, insp.number(u"Njfy"_s));

        const QStringList cols = row.keys();
        qin->Close();
        qin->SQL.Clear();
        qin->SQL.Add(u"insert into cl_zhqkb("_s + cols.join(u","_s) + u") values(:"_s + cols.join(u",:"_s) + u")"_s);
        for (const QString& c : cols)
            qin->ParamByName(c).setValue(row.value(c));
        qin->ExecSQL();
    }
    qin->Close();
    qcx->Close();
    qy->Close();
    qinst->Close();
    qpol->Close();
    t.commit();
    pg1->setValue(0);
}

void TFormzhqkcx::BitBtn1Click() {
    auto* dlg = new TFormdcts(this);
    Formdcts = dlg;
    const int r = Modal::exec(dlg);
    const QString from = dlg->Edit1->text(), to = dlg->Edit2->text();
    delete dlg;
    Formdcts = nullptr;
    if (r != Prompt::mrYes)
        return;
    QDateTime d0, d1;
    // The dates are checked before the working table is touched, so a typing
    // slip loses neither the table nor the grid.
    try {
        d0 = StrToDateTime(from);
        d1 = StrToDateTime(to);
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    QString sql = u"select * from cl_cldab where cphm like :cphm "_s;
    QVariantMap values{{u"cphm"_s, u"%"_s + Search::likePrefix(Edit1->text())}};
    if (!Edit2->text().isEmpty()) {
        sql += u" and dwmc like :dwmc "_s;
        values.insert(u"dwmc"_s, u"%"_s + Search::likePrefix(Edit2->text()));
    }
    rebuild(sql, values, d0, d1, true);
    openOn(dbhouse->qzhcx, ListSql, {});
}

void TFormzhqkcx::spSkinButton3Click() {
    auto* dlg = new TFormgjcx(this);
    Formgjcx = dlg;
    const int r = Modal::exec(dlg);
    TFormgjcx::Criteria c;
    QString error;
    try {
        c = dlg->criteria();
    } catch (const std::invalid_argument& e) {
        error = QString::fromUtf8(e.what());
    }
    delete dlg;
    Formgjcx = nullptr;
    if (r != Prompt::mrYes)
        return;
    if (!error.isEmpty()) {
        dbhouse->qzhcx->Close();
        Prompt::ErrorBox(error);
        return;
    }
    BitBtn3->click();
    openOn(dbhouse->qzhcx,
           Search::escapeLikes(u"select * from cl_zhqkb where clpp like :clpp  "_s + c.sql +
                               u" order by zgbm,dwmc,cphm,iid "_s),
           c.values);
}

void TFormzhqkcx::BitBtn3Click() {
    rebuild(u"select * from cl_cldab  "_s, {}, QDateTime(Clock::today().addDays(-410), QTime(0, 0)),
            QDateTime(Clock::today(), QTime(0, 0)), false);
}

void TFormzhqkcx::spSkinButton6Click() {
    db::Query* q = dbhouse->qzhcx;
    if (q->Active() && !q->IsEmpty())
        ExportDataSetToXlsFileSkipFirstColumn(q, DBGrid1);
}
