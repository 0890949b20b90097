/*
 * Lets the operator pick one ETC card and copies columns of its row into edits of the calling
 * window. PickEtcCard runs the search first and builds the dialog only if something was found. The
 * dialog's grid is bound to the same shared query, qdcetc, so a search from inside the dialog
 * replaces the rows the caller reads afterwards. The query must therefore stay open until the
 * fields have been copied.
 */
#include "dcetc.h"

#include "core/dbware.h"
#include "core/kit/columns.h"
#include "core/kit/search.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Card numbers are matched from their start, plates anywhere.
QVariantMap CardPatterns(const QString& typed) {
    return {{u"etcbh"_s, Search::likePrefix(typed)}, {u"cphm"_s, u"%"_s + Search::likePrefix(typed)}};
}
} // namespace

TFormdcetc::TFormdcetc(QWidget* owner) : QDialog(owner) {
    setObjectName(u"Formdcetc"_s);
    setWindowTitle(u"信息查询"_s);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Edit1 = make<QLineEdit>(this, "Edit1");
    Edit1->setPlaceholderText(u"请输入ETC编号或车牌号"_s);
    Edit1->setToolTip(u"请输入ETC编号或车牌号"_s);
    BitBtn3 = make<QPushButton>(this, "BitBtn3", u"查询"_s);
    top->addWidget(Edit1, 1);
    top->addWidget(BitBtn3);
    v->addLayout(top);
    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->bind(dbhouse->qdcetc, GridColumns({{u"etcbh"_s, u"ETC编号"_s, 140}, {u"cphm"_s, u"车牌号码"_s, 100}}));
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u"确定"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u"取消"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return would press
    // one. Here Return confirms through the grid's event filter instead.
    for (QPushButton* b : {BitBtn3, BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    v->addLayout(row);
    resize(360, 380);

    connect(BitBtn3, &QPushButton::clicked, this, &TFormdcetc::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    connect(DBGrid1, &DBGrid::rowDoubleClicked, BitBtn1, &QPushButton::click);
}

void TFormdcetc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Edit1 comes first in the tab order; moving the focus to the grid lets Enter take the current
    // row at once.
    DBGrid1->setFocus();
}

bool TFormdcetc::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// A search without a match leaves the dialog open with an empty list, unlike the first search in
// PickEtcCard, which reports it and stops.
void TFormdcetc::BitBtn3Click() {
    dbhouse->qdcetc->OpenWith(
        Search::escapeLikes(u"select * from x_etcb where etcbh like :etcbh or cphm like :cphm  order by djh  "_s),
        CardPatterns(Edit1->text()));
}

bool PickEtcCard(QWidget* owner, const QString& search, const QList<EtcCardTake>& takes) {
    db::Query* q = dbhouse->qdcetc;
    q->OpenWith(Search::escapeLikes(u"select * from x_etcb where etcbh like :etcbh or cphm like :cphm order by djh "_s),
                CardPatterns(search));
    if (q->IsEmpty()) {
        q->Close();
        Prompt::ShowMessage(u"没有查询到您需要的记录！"_s);
        return false;
    }
    TFormdcetc dlg(owner);
    if (Modal::exec(&dlg) != Prompt::mrYes)
        return false;
    // Checked after the dialog closes, because a search inside it may have emptied the list. Yes
    // then clears the target edits and still returns true.
    const bool row = q->Active() && !q->IsEmpty();
    for (const EtcCardTake& t : takes) {
        if (!row) {
            t.into->clear();
            continue;
        }
        const db::Field f = q->FieldByName(QLatin1String(t.column));
        // The balance is shown as a plain number.
        t.into->setText(QLatin1String(t.column) == u"ye"_s ? FloatToStr(f.AsFloat()) : f.AsString());
    }
    return true;
}
