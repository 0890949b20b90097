/*
 * Fills cl_zhqkb with one status row per vehicle by a single insert-select and lists those rows in
 * the grid. Both searches take their input from a dialog first and then go through rebuild(),
 * which clears the window's previous rows, inserts new ones under a fresh key, opens the grid on
 * that key and commits. runKey_ links one run to the next: it names the rows to clear and moves on
 * only after the commit. The institution look-up for the unit edit works on a query of its own and
 * touches none of this.
 */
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
#include "workrun.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

TFormzhqkcx* Formzhqkcx = nullptr;

namespace {
// The key keeps the rows of other runs out of the list. iid comes last so that rows equal in unit
// and plate still have a fixed order.
const QString ListSql = u"select * from cl_zhqkb where runid= :runid order by zgbm,dwmc,cphm,iid "_s;
} // namespace

// One row per vehicle in one statement. Per vehicle: the first institution of
// its dwdjh, the latest (or earliest) policy dated in the window and the
// inspection entered last. A missing source reads as the empty text, 0, no date,
// or (policy amounts) no value; a found empty number reads 0 and an empty date
// no date. The vehicle type becomes a tick in one of five columns.
QString StatusRowsSql(const QString& vehicleFilter, bool latestPolicy) {
    // iid settles policies of the same date. If policies 7 and 9 both carry the last date in the
    // window, the descending order takes 9; if both carry the first date, the ascending order
    // takes 7.
    const QString policyOrder = latestPolicy ? u"Tbrq desc, iid desc"_s : u"Tbrq, iid"_s;
    auto text = [](const QString& e) { return u"ifnull("_s + e + u",'')"_s; };
    auto num = [](const QString& e) { return u"ifnull(cast("_s + e + u" as real),0)"_s; };
    auto date = [](const QString& e) { return u"storeddatetime("_s + e + u")"_s; };
    // The test is on the joined policy's iid, not on the amount, because a left join without a
    // match leaves iid null. No policy therefore gives null, while a policy whose amount is null
    // gives 0.
    auto amount = [&num](const QString& e) {
        return u"case when p.iid is null then null else "_s + num(e) + u" end"_s;
    };
    // The type is pasted into the statement between quotes, so it must be a fixed word without a
    // quote in it. The four words used here must stay the same as those in the list for cllx5:
    // that column ticks whatever they leave over, a blank type included, so each vehicle gets
    // exactly one tick.
    auto tick = [](const QString& type) {
        return u"case when ifnull(x.Cllx,'')='"_s + type + u"' then '√' else '' end"_s;
    };
    // Each pair is a target column and the expression that fills it. In the expressions x is the
    // vehicle, i its institution, p the policy and n the inspection. Some columns get a constant
    // (Zzd, Zws, Sfty, pid), and some sources fill two columns: i.lb goes to lb and caption2,
    // i.zgbm to zgbm and Sscd. The type is stored twice as well, as ticks and as plain text in
    // cllxc.
    const QList<QPair<QString, QString>> cols = {
        {u"runid"_s, u":runid"_s},
        {u"Cphm"_s, text(u"x.Cphm"_s)},
        {u"Clpp"_s, text(u"x.Clpp"_s)},
        {u"Clxh"_s, text(u"x.Clxh"_s)},
        {u"Clys"_s, text(u"x.Clys"_s)},
        {u"Cllx"_s, tick(u"轿车"_s)},
        {u"cllx2"_s, tick(u"越野车"_s)},
        {u"cllx3"_s, tick(u"商务车"_s)},
        {u"cllx4"_s, tick(u"救护车"_s)},
        {u"cllx5"_s, u"case when ifnull(x.Cllx,'') in ('轿车','越野车','商务车','救护车') then '' else '√' end"_s},
        {u"cllxc"_s, text(u"x.Cllx"_s)},
        {u"Zzd"_s, u"0.0"_s},
        {u"Zws"_s, u"0.0"_s},
        {u"Clyh"_s, num(u"x.Clyh"_s)},
        {u"Cslc"_s, num(u"x.Cslc"_s)},
        {u"Gmjg"_s, num(u"x.Gmjg"_s)},
        {u"sclc"_s, num(u"x.sclc"_s)},
        {u"Fdjh"_s, text(u"x.Fdjh"_s)},
        {u"Cjh"_s, text(u"x.Cjh"_s)},
        {u"Gysmc"_s, text(u"x.Gysmc"_s)},
        {u"Jsyxm"_s, text(u"x.Jsyxm"_s)},
        {u"Ssbm"_s, text(u"x.Ssbm"_s)},
        {u"Dqzt"_s, text(u"x.Dqzt"_s)},
        {u"Sscz"_s, text(u"x.Sscz"_s)},
        {u"Czsjhm"_s, text(u"x.Czsjhm"_s)},
        {u"Ykbh"_s, text(u"x.Ykbh"_s)},
        {u"Bz"_s, text(u"x.Bz"_s)},
        {u"Gmrq"_s, date(u"x.Gmrq"_s)},
        {u"Sfty"_s, u"'否'"_s},
        {u"ftjrs"_s, num(u"x.ftjrs"_s)},
        {u"lb"_s, text(u"i.lb"_s)},
        {u"caption2"_s, text(u"i.lb"_s)},
        {u"id"_s, num(u"i.id"_s)},
        {u"jiid"_s, num(u"i.jiid"_s)},
        {u"fid"_s, num(u"i.fid"_s)},
        {u"fid2"_s, num(u"i.fid2"_s)},
        {u"fid3"_s, num(u"i.fid3"_s)},
        {u"fid4"_s, num(u"i.fid4"_s)},
        {u"fid5"_s, num(u"i.fid5"_s)},
        {u"fid6"_s, num(u"i.fid6"_s)},
        {u"fid7"_s, num(u"i.fid7"_s)},
        {u"fid8"_s, num(u"i.fid8"_s)},
        {u"pid"_s, u"null"_s},
        {u"dwmc"_s, text(u"i.dwmc"_s)},
        {u"zgbm"_s, text(u"i.zgbm"_s)},
        {u"dwdjh"_s, text(u"i.dwdjh"_s)},
        {u"Sscd"_s, text(u"i.zgbm"_s)},
        {u"zrs"_s, num(u"i.rs"_s)},
        {u"cjrs"_s, num(u"i.cjrs"_s)},
        {u"kjrs"_s, num(u"i.kjrs"_s)},
        {u"gzrs"_s, num(u"i.gzrs"_s)},
        {u"cls"_s, num(u"i.cls"_s)},
        {u"sycls"_s, num(u"i.sycls"_s)},
        {u"dwlxdh"_s, text(u"i.lxdh"_s)},
        {u"bdhm"_s, text(u"p.Bsdh"_s)},
        {u"tbrq"_s, date(u"p.Tbrq"_s)},
        {u"bxzl"_s, text(u"p.Bszl"_s)},
        {u"bsgs"_s, text(u"p.Bsgsmc"_s)},
        {u"tbje"_s, amount(u"p.Tbje"_s)},
        {u"bxdqrq"_s, date(u"p.Dqrq"_s)},
        {u"qzje"_s, amount(u"p.qzje"_s)},
        {u"cxje"_s, amount(u"p.cxje"_s)},
        {u"jsyje"_s, amount(u"p.jsyje"_s)},
        {u"ckje"_s, amount(u"p.ckje"_s)},
        {u"dsje"_s, amount(u"p.dsje"_s)},
        {u"zrje"_s, amount(u"p.zrje"_s)},
        {u"qtje"_s, amount(u"p.qtje"_s)},
        {u"ccje"_s, amount(u"p.ccje"_s)},
        {u"njrq"_s, date(u"n.Njrq"_s)},
        {u"njje"_s, num(u"n.Njfy"_s)},
        {u"njdqrq"_s, date(u"n.Dqrq"_s)},
    };
    // An insert matches names and values by position only. Filling both lists in one pass over the
    // pairs keeps them in step when a column is added or moved.
    QStringList names, values;
    for (const auto& [name, value] : cols) {
        names << name;
        values << value;
    }
    // The inner select first picks one iid per source, and the outer joins then fetch just that
    // row. Joining the policies by plate instead would turn a vehicle with three policies into
    // three rows. Where nothing is found the picked iid is null, and the left join still keeps the
    // vehicle. The filter stands right after cl_cldab, so its column names mean the vehicle's own
    // columns.
    return u"insert into cl_zhqkb("_s + names.join(u","_s) + u") select "_s + values.join(u","_s) +
           u" from (select v.*,"
           u" (select min(iid) from jf_dwmcb where dwdjh=ifnull(v.dwdjh,'')) as zq_inst,"
           u" (select iid from cl_bxjlb where Cphm=ifnull(v.Cphm,'') and Tbrq>= :rq0 and Tbrq<= :rq1 order by "_s +
           policyOrder +
           u" limit 1) as zq_pol,"
           u" (select max(iid) from cl_yjjlb where Cphm=ifnull(v.Cphm,'')) as zq_insp"
           u" from cl_cldab v "_s +
           vehicleFilter +
           u") x left join jf_dwmcb i on i.iid=x.zq_inst left join cl_bxjlb p on p.iid=x.zq_pol"
           u" left join cl_yjjlb n on n.iid=x.zq_insp order by x.zgbm,x.dwmc,x.cphm"_s;
}

void LookUpInstitution(QWidget* owner, QLineEdit* into, QWidget* onNone, QWidget* button) {
    db::Query* q = dbhouse->qkhcx;
    // The leading % lets the match begin anywhere in the name or mnemonic, not just at its start.
    const QString contained = u"%"_s + Search::likePrefix(into->text());
    q->OpenWith(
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
    // The name is read from the query's current row, which is the single hit or the row on which
    // the chooser was left. This has to happen before the query is closed below.
    if (take)
        into->setText(q->FieldByName(u"dwmc"_s).AsString());
    // The button goes away on every path, also after no match or a cancelled choice, when the edit
    // keeps its text.
    if (button)
        button->hide();
    q->Close();
}

TFormzhqkcx::TFormzhqkcx() : StatsFrame(dbhouse->qzhcx) {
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
    // These two buttons get no place in a layout and stay hidden. They exist to be clicked from
    // code: each has its own slot, connected below.
    BitBtn1 = make<QPushButton>(this, "BitBtn1");
    BitBtn3 = make<QPushButton>(this, "BitBtn3");
    BitBtn1->hide();
    BitBtn3->hide();
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", u"查询"_s);
    spSkinButton3 = make<QPushButton>(this, "spSkinButton3", u"高级查询"_s);
    spSkinButton6 = make<QPushButton>(this, "spSkinButton6", u"导出Excel"_s);
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", u"返回"_s);
    // In a dialog an auto-default button can be pressed by Enter while an edit has the focus, so
    // this is switched off for the visible buttons. BitBtn2 is in the loop for that setting alone,
    // since it already stands beside its edit.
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
    // The columns from Cllx to cllx5 show the ticks made by StatusRowsSql, so their titles must
    // follow the order of the types there. The date columns use a pattern without the time.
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
    // When no institution matches, the focus goes to the plate edit.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { LookUpInstitution(this, Edit2, Edit1, BitBtn2); });
    // The visible button passes its click on to BitBtn1, whose slot does the search. click() also
    // works on a hidden button, but does nothing on a disabled one.
    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormzhqkcx::BitBtn1Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormzhqkcx::spSkinButton3Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormzhqkcx::BitBtn3Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormzhqkcx::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

// The order of steps matters: the old rows are cleared by the old key, the new ones are inserted,
// the grid is opened on them, and only then is the work committed.
void TFormzhqkcx::rebuild(const QString& vehicleFilter, const QVariantMap& values, const QDateTime& d0,
                          const QDateTime& d1, bool latestPolicy, const std::function<void(qint64 key)>& list) {
    pg1->setRange(0, 3);
    pg1->setValue(0);
    // The bar shows the steps while they run and stands at 0 again afterwards,
    // also when a step fails.
    const auto rest = qScopeGuard([this] { pg1->setValue(0); });
    // The new key stays in a local until the commit, because runKey_ must still name the old rows
    // for the clear below.
    const qint64 key = WorkRun::newKey();
    db::Transaction t;
    db::Query* qin = dbhouse->qin;
    WorkRun::clear(qin, u"cl_zhqkb"_s, runKey_);
    pg1->setValue(1);
    // The caller's values are copied so that three more can be added. insert() replaces an entry
    // of the same name, so a filter must not use runid, rq0 or rq1 for values of its own.
    QVariantMap v = values;
    v.insert(u"runid"_s, key);
    v.insert(u"rq0"_s, d0);
    v.insert(u"rq1"_s, d1);
    qin->ExecWith(Search::escapeLikes(StatusRowsSql(vehicleFilter, latestPolicy)), v);
    qin->Close();
    pg1->setValue(2);
    // An empty function tests as false, and the table is then filled without reopening the grid.
    if (list)
        list(key);
    t.commit();
    // Set only after the commit. If an earlier step throws, this line is not reached and the key
    // still names the rows that the next run has to clear.
    runKey_ = key;
    pg1->setValue(3);
    Label3->hide(); // the hint has been followed
}

void TFormzhqkcx::BitBtn1Click() {
    auto* dlg = new TFormdcts(this);
    Formdcts = dlg;
    const int r = Modal::exec(dlg);
    // The texts are copied out because the edits are destroyed with the dialog. The answer is
    // checked only after the delete, so a cancelled dialog is freed too and the global pointer
    // never outlives it.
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
    // The plate condition is there even when its edit is empty, so the unit condition can simply
    // begin with "and".
    QString sql = u" where cphm like :cphm "_s;
    QVariantMap values{{u"cphm"_s, u"%"_s + Search::likePrefix(Edit1->text())}};
    // This dwmc is the unit name stored with the vehicle, as the filter runs inside the select on
    // cl_cldab. The dwmc shown in the grid is taken from the institution's row.
    if (!Edit2->text().isEmpty()) {
        sql += u" and dwmc like :dwmc "_s;
        values.insert(u"dwmc"_s, u"%"_s + Search::likePrefix(Edit2->text()));
    }
    // The lambda borrows the filter, values and dates by reference, so they must live until the
    // run has ended. The value true asks for the latest policy in the window.
    runLong([&] {
        rebuild(sql, values, d0, d1, true, [](qint64 key) { dbhouse->qzhcx->OpenWith(ListSql, {{u"runid"_s, key}}); });
    });
}

void TFormzhqkcx::spSkinButton3Click() {
    auto* dlg = new TFormgjcx(this);
    Formgjcx = dlg;
    const int r = Modal::exec(dlg);
    TFormgjcx::Criteria c;
    QString error;
    // The criteria must be read while the dialog still exists, before it is known here whether it
    // was confirmed. An error is therefore only kept at this point: a cancelled dialog with a bad
    // entry shows no message.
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
        // A confirmed but unreadable entry leaves the grid closed, unlike in the plain search. The
        // rows in cl_zhqkb and their key are not touched.
        dbhouse->qzhcx->Close();
        Prompt::ErrorBox(error);
        return;
    }
    runLong([&] {
        // The criteria do not limit which vehicles are assembled. All rows are built first, and
        // the select then narrows them, so conditions can also use columns that exist only in
        // cl_zhqkb, such as the ticks. The clpp condition is always in the statement, so the
        // criteria's values must include clpp, even for a search on something else.
        rebuildAll([&c](qint64 key) {
            QVariantMap values = c.values;
            values.insert(u"runid"_s, key);
            dbhouse->qzhcx->OpenWith(
                Search::escapeLikes(u"select * from cl_zhqkb where runid= :runid and clpp like :clpp  "_s + c.sql +
                                    u" order by zgbm,dwmc,cphm,iid "_s),
                values);
        });
    });
}

void TFormzhqkcx::rebuildAll(const std::function<void(qint64 key)>& list) {
    // The blank filter adds no where clause to the inner select, and so it needs no values.
    rebuild(u"  "_s, {}, WallClock(Clock::today().addDays(-410)), WallClock(Clock::today()), false, list);
}

void TFormzhqkcx::BitBtn3Click() {
    // The braces make an empty function: the rows are built anew under a new key, but the grid's
    // query is not reopened on them.
    runLong([this] { rebuildAll({}); });
}

void TFormzhqkcx::spSkinButton6Click() {
    db::Query* q = dbhouse->qzhcx;
    // A closed or empty list exports nothing. Whether the query is open is tested first, so
    // IsEmpty() is asked only of an open one.
    if (q->Active() && !q->IsEmpty())
        ExportDataSetToXlsFileSkipFirstColumn(q, DBGrid1);
}
