/*
 * Shows institutions beside a region tree and ends with Yes or No. A tree click and the text
 * search both refill the shared query qkhcx, which the grid shows and from which the caller reads
 * the chosen row. Button, double click and Enter all end in BitBtn1, so choosing has a single
 * path.
 */
#include "dckhkwt.h"

#include "core/dbware.h"
#include "core/kit/columns.h"
#include "core/kit/search.h"
#include "core/treeutils.h"
#include "khgl.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QVector<GridColumn> &ChooserColumns() {
    static const QVector<GridColumn> cols = GridColumns({
        {"zgbm", QStringLiteral("车辆所属单位"), 120},
        {"dwmc", QStringLiteral("车辆使用单位"), 160},
        {"dwdz", QStringLiteral("单位地址"), 160},
        {"lxr", QStringLiteral("联系人"), 80},
        {"lxdh", QStringLiteral("联系电话"), 100},
        {"rs", QStringLiteral("总人数"), 60},
        {"cls", QStringLiteral("核定车辆数"), 80},
        {"bzsm", QStringLiteral("备注说明"), 140},
        {"pyzjh", QStringLiteral("拼音助记符"), 90},
    });
    return cols;
}
} // namespace

TFormdckhkwt::TFormdckhkwt(QWidget *parent) : QDialog(parent), Side(this, [this] { tree1Click(); }) {
    setWindowTitle(QStringLiteral("单位资料查询"));
    resize(900, 560);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("选择"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("取消"));
    Edit1 = make<QLineEdit>(this, "Edit1");
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", QStringLiteral("查询"));
    BitBtn3 = make<QPushButton>(this, "BitBtn3", QStringLiteral("新增"));
    BitBtn4 = make<QPushButton>(this, "BitBtn4", QStringLiteral("修改"));
    BitBtn5 = make<QPushButton>(this, "BitBtn5", QStringLiteral("返回"));
    // These stay hidden, yet BitBtn3 and BitBtn5 are still connected below, so showing them is
    // enough to make them work; BitBtn4 has no handler.
    for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn5})
        b->hide();
    dbgrid3 = RegionTree::institutionGrid(this, ChooserColumns());

    auto *bar = new QHBoxLayout;
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addWidget(make<QLabel>(this, "Label1", QStringLiteral("输入单位名称或助记符")));
    bar->addWidget(Edit1);
    bar->addWidget(spSkinButton1);
    bar->addStretch();
    RegionTree::layOut(this, bar, tree1, dbgrid3);

    // The caller tells a choice from a cancel by these results alone, so each way out has to set
    // one of them.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormdckhkwt::spSkinButton1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormdckhkwt::BitBtn3Click);
    connect(dbgrid3, &DBGrid::rowDoubleClicked, BitBtn1, &QPushButton::click);
    // The grid has the focus and gets key presses before the dialog does, so Enter has to be
    // caught on the grid itself.
    dbgrid3->installEventFilter(this);
}

bool TFormdckhkwt::eventFilter(QObject *o, QEvent *e) {
    if (o == dbgrid3 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1->click();
            // Returning true ends the handling here; otherwise the grid and then the dialog could
            // act on the same Enter.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFormdckhkwt::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // A show event comes each time the window is shown again, but the tree and the focus are set
    // up only the first time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormdckhkwt::FormShow() {
    regions.show();
    dbgrid3->setFocus();
}

void TFormdckhkwt::tree1Click() {
    const int id = regions.clickedNode(false);
    // A negative id means there is no node to list, and the rows already in qkhcx stay as they
    // are.
    if (id >= 0)
        RegionTree::listInstitutions(dbhouse->qkhcx, id, QStringLiteral("dwmc,iid"));
}

void TFormdckhkwt::spSkinButton1Click() {
    db::Query* q = dbhouse->qkhcx;
    // Containment of the typed text, matched as text.
    const QString text = QStringLiteral("%") + Search::likePrefix(Edit1->text());
    // One pattern is bound three times, so a hit in name, mnemonic or phone is enough: typing 138
    // looks for %138% in each. escapeLikes has to go with likePrefix, so that a typed % or _
    // counts as an ordinary character.
    q->OpenWith(
        Search::escapeLikes(QStringLiteral(
            "select * from jf_dwmcb where  dwmc like :dwmc or pyzjh like :pyzjh  or lxdh like :lxdh  order by dwmc ")),
        {{QStringLiteral("dwmc"), text}, {QStringLiteral("pyzjh"), text}, {QStringLiteral("lxdh"), text}});
}

void TFormdckhkwt::BitBtn3Click() {
    regions.addInstitution(this);
}

int ShowInstitutionChooser(QWidget *owner) {
    // The dialog is gone on return, but qkhcx belongs to dbhouse, so its current row is still
    // there for the caller.
    TFormdckhkwt dlg(owner);
    return Modal::exec(&dlg);
}
