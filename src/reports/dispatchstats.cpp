/*
 * Carries what the dispatch statistics have in common: it fills the optional department combo,
 * lets the derived window list its opening rows and runs the prefix search. A derived window
 * passes the SQL up to the LIKE and the part after the filters; query() closes the list, reads the
 * filters, binds the prefix and runs the joined text on kind_.list.
 */
#include "dispatchstats.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/db/query.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <stdexcept>

using namespace Qt::StringLiterals;

DispatchStats::DispatchStats(const Kind& kind, const QString& edit1Label, const QStringList& panels, bool departments)
    : StatsWindow(kind) {
    setEdit1Label(edit1Label);
    setPanels(panels);
    // ComboBox2 stays null in the other windows, and listDefault relies on that to skip the
    // department list.
    if (!departments)
        return;
    ComboBox2 = make<QComboBox>(GroupBox1, "ComboBox2");
    ComboBox2->setEditable(true);
    ComboBox2->setMinimumWidth(120);
    // Both inserts use index 0, so the label, added second, ends up left of the combo.
    filterRow->insertWidget(0, ComboBox2);
    filterRow->insertWidget(0, new QLabel(u"用车部门"_s, static_cast<QWidget*>(GroupBox1)));
}

void DispatchStats::listDefault() {
    if (ComboBox2) {
        ComboBox2->clear();
        db::Query* q = dbhouse->qcx;
        q->OpenWith(u"select * from cl_bmb order by iid "_s);
        for (q->First(); !q->Eof(); q->Next())
            ComboBox2->addItem(q->FieldByName(u"bmmc"_s).AsString());
        q->Close();
        // Adding the first item to an empty combo selects it; resetting index and text opens the
        // window with no department chosen.
        ComboBox2->setCurrentIndex(-1);
        ComboBox2->setEditText(QString());
    }
    listOpening();
}

std::optional<StatsWindow::Filter> DispatchStats::query(const QString& head, const QString& column,
                                                        const QString& typed, const QString& tail,
                                                        const QString& empty) {
    db::Query* q = kind_.list;
    // Closed first, so that after a refused date no rows of an earlier search remain beside the
    // new input.
    q->Close();
    Filter f;
    try {
        f = filters(u"drq"_s);
    } catch (const std::invalid_argument& e) {
        conversionError(e);
        return std::nullopt;
    }
    // The key must equal the parameter name in head, such as cphm for :cphm; the other values come
    // from filters().
    f.values.insert(column, Search::likePrefix(typed));
    run(q, head + f.sql + tail, f.values);
    if (q->IsEmpty() && !empty.isEmpty())
        Prompt::ShowMessage(empty);
    return f;
}

void DispatchStats::listAllByPlate() {
    // Both bounds are inclusive, and defaultRange() has to supply them as rq0 and rq1.
    run(kind_.list, u"select * from cl_ccdjb where drq>= :rq0 and drq<= :rq1  order by cphm"_s, defaultRange());
    showCount();
}

Cols DispatchDetailColumns() {
    return {{u"cphm"_s, u"车牌号"_s, 80},    {u"Ycbm"_s, u"用车部门"_s, 90},        {u"Ccsj"_s, u"出车时间"_s, 130},
            {u"Ycrxm"_s, u"用车人"_s, 70},   {u"Sxry"_s, u"随行人员"_s, 90},        {u"Jsrxm"_s, u"驾驶员"_s, 70},
            {u"Toaddr"_s, u"目的地"_s, 100}, {u"wldw"_s, u"往来单位"_s, 100},       {u"Ccyy"_s, u"出车原因"_s, 100},
            {u"Cclc"_s, u"出车里程"_s, 70},  {u"Yjhcsj"_s, u"预计回车时间"_s, 130}, {u"Ccbz"_s, u"备注"_s, 100},
            {u"sscd"_s, u"所属车队"_s, 80},  {u"Hcsj"_s, u"回车时间"_s, 130},       {u"Hclc"_s, u"回车里程"_s, 70},
            {u"Bcxc"_s, u"本次行程"_s, 70},  {u"Ccts"_s, u"出车天数"_s, 70},        {u"Yfsr"_s, u"运费收入"_s, 70},
            {u"Btbz"_s, u"补贴标准"_s, 70},  {u"Glbt"_s, u"公里补贴"_s, 70},        {u"Clbt"_s, u"差旅补贴"_s, 70},
            {u"Jbbt"_s, u"加班补贴"_s, 70},  {u"Glf"_s, u"过路费"_s, 70},           {u"Xcf"_s, u"洗车费"_s, 70},
            {u"Tcf"_s, u"停车费"_s, 70},     {u"Jsf"_s, u"加水费"_s, 70},           {u"Qtfy"_s, u"其它费用"_s, 70},
            {u"Hcbz"_s, u"回车备注"_s, 100}, {u"Tcwz"_s, u"停车位置"_s, 100}};
}
