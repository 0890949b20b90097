/*
 * Works out what customers still owe for a date range and shows it in a grid with a row count and
 * a sum. A run replaces this window's rows in x_khqkb with one insert-select, reads them back
 * through the shared query qqktj and only then commits. The rows carry runKey_, which is made once
 * per window, so a rerun deletes just its own earlier result, and closing the window deletes the
 * last one. The first run starts from FormShow, later ones from the query button.
 */
#include "qktj.h"

#include "core/dbware.h"
#include "core/export.h"
#include "core/kit/columns.h"
#include "core/kit/gridwheel.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "debts.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/widgets.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormqktj* Formqktj = nullptr;

// The statistics' rebuild: `range` holds the registration-date conditions (on
// djrq) that apply to debts and repayments alike.
QString TFormqktj::RebuildSql(const QString& range) {
    // The same conditions serve x_hkb inside the subquery, with its alias added: "and djrq>= :rq0"
    // becomes "and h.djrq>= :rq0". The parameter names stay the same, so one set of bounds is
    // enough for both.
    QString repaidRange = range;
    repaidRange.replace(u"djrq"_s, u"h.djrq"_s);
    // Debts of 500 and 300 less repayments of 200 give 600. Without the coalesce around the
    // repayments, a customer who has none would get null instead of the full debt. The rows come
    // from the debts, so a customer with repayments but no debt in the range is not listed.
    return u"insert into x_khqkb(runid,khmc,lxdh,yqkje) select :runid, k.khmc, k.lxdh, "
           "k.expr1001 - coalesce((select sum(h.hkje) from x_hkb h where h.khmc= k.khmc and h.lxdh= k.lxdh "_s +
           repaidRange +
           u"), 0) from (select khmc,lxdh, coalesce(sum(qkje), 0) as expr1001 from x_khqkmxb where khmc like :khmc "_s +
           range + u" group by khmc,lxdh order by khmc ) k"_s;
}

TFormqktj::TFormqktj() : StatsFrame(dbhouse->qqktj), runKey_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setWindowTitle(u"欠款统计"_s);
    auto* body = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(u"客户名称"_s, this));
    Edit1 = make<QLineEdit>(this, "Edit1");
    row->addWidget(Edit1);
    row->addWidget(new QLabel(u"登记日期从"_s, this));
    Edit2 = make<QLineEdit>(this, "Edit2");
    row->addWidget(Edit2);
    row->addWidget(new QLabel(u"到"_s, this));
    Edit3 = make<QLineEdit>(this, "Edit3");
    row->addWidget(Edit3);
    BitBtn3 = make<QPushButton>(this, "BitBtn3", u"查询"_s);
    // Kept hidden: the visible query button and FormShow both click it, so their runs pass through
    // the same Guarded call.
    BitBtn3->hide();
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", u"查询"_s);
    spSkinButton6 = make<QPushButton>(this, "spSkinButton6", u"导出Excel"_s);
    spSkinButton2 = make<QPushButton>(this, "spSkinButton2", u"返回"_s);
    for (QPushButton* b : {spSkinButton1, spSkinButton6, spSkinButton2}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    body->addLayout(row);
    pg1 = make<QProgressBar>(this, "pg1");
    pg1->setValue(0);
    body->addWidget(pg1);

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->bind(dbhouse->qqktj, GridColumns(Cols{{u"khmc"_s, u"客户名称"_s, 160},
                                                   {u"lxdh"_s, u"联系电话"_s, 120},
                                                   {u"yqkje"_s, u"总欠款金额"_s, 100}}));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridWheelToKeys(DBGrid1);
    body->addWidget(DBGrid1, 1);
    sb1 = make<QStatusBar>(this, "sb1");
    // Captions sit at 0 and 2, their values at 1 and 3. BitBtn3Click writes to those two
    // positions, so a new panel must go to the end.
    for (const QString& t : {u"总记录数："_s, QString(), u"总欠金额："_s, QString()}) {
        auto* l = make<QLabel>(sb1, QStringLiteral("Panel%1").arg(panels_.size()).toLatin1().constData(), t);
        sb1->addWidget(l);
        panels_ << l;
    }
    body->addWidget(sb1);

    connect(spSkinButton1, &QPushButton::clicked, BitBtn3, &QPushButton::click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Debts::Guarded([this] { BitBtn3Click(); }); });
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormqktj::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, [this] {
        // Inside an MDI area the surrounding sub-window has to go. Closing it closes this widget
        // too, so closeEvent still runs and the rows are deleted.
        if (auto* sub = qobject_cast<QWidget*>(parentWidget()); sub && sub->inherits("QMdiSubWindow"))
            sub->close();
        else
            close();
    });
}

QString TFormqktj::panelText(int i) const {
    return i >= 0 && i < panels_.size() ? panels_[i]->text() : QString();
}

// The dates must be set before the click, because the run reads them from the edits: the last 180
// days up to today.
void TFormqktj::FormShow() {
    Edit1->clear();
    Edit2->setText(DateToStr(Clock::today().addDays(-180)));
    Edit3->setText(DateToStr(Clock::today()));
    BitBtn3->click();
}

void TFormqktj::BitBtn3Click() {
    // The dates convert before anything is emptied: a slip keeps the last result.
    QString range;
    QVariantMap bounds;
    // An empty date drops its condition and its value together, so the range is open on that side.
    if (!Edit2->text().isEmpty()) {
        range += u" and djrq>= :rq0 "_s;
        bounds.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
    }
    if (!Edit3->text().isEmpty()) {
        range += u" and djrq<= :rq1 "_s;
        bounds.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
    }
    const QVariantMap mine{{u"runid"_s, runKey_}};
    pg1->setRange(0, 100);
    pg1->setValue(0);
    runLong([&] {
        // The bar stands at 0 again once the statistics are done (or failed).
        const auto rest = qScopeGuard([this] { pg1->setValue(0); });
        // The whole rebuild lands at once, or the last result stays (also when
        // stopped while the list is read back). One statement for every customer:
        // the debts per name and telephone less the repayments of the same name
        // and telephone in the range (none when the telephone is empty).
        db::Transaction t;
        dbhouse->qup->ExecWith(u"delete from x_khqkb where runid= :runid "_s, mine);
        QVariantMap values = bounds;
        values.insert(u"runid"_s, runKey_);
        values.insert(u"khmc"_s, Search::likePrefix(Edit1->text()));
        dbhouse->qup->ExecWith(Search::escapeLikes(RebuildSql(range)), values);
        pg1->setValue(50);
        dbhouse->qqktj->OpenWith(u"select * from x_khqkb where runid= :runid order by iid "_s, mine);
        const double total = Debts::Scalar(u"select sum(yqkje) as expr1001 from x_khqkb where runid= :runid "_s, mine);
        t.commit();
        pg1->setValue(100);
        panels_[1]->setText(QString::number(dbhouse->qqktj->RecordCount()));
        panels_[3]->setText(FloatToStr(total));
    });
}

void TFormqktj::spSkinButton6Click() {
    db::Query* q = dbhouse->qqktj;
    if (q->Active() && !q->IsEmpty())
        ExportGridToExcel(DBGrid1);
}

// The outcome of Guarded is ignored, so closing goes on even if the delete fails.
void TFormqktj::dropRows() {
    // The result belongs to this window only: it goes with it.
    Debts::Guarded([this] {
        dbhouse->qup->ExecWith(u"delete from x_khqkb where runid= :runid "_s, {{u"runid"_s, runKey_}});
    });
}

void TFormqktj::closeEvent(QCloseEvent* e) {
    dropRows();
    StatsFrame::closeEvent(e);
}
