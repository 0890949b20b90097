/*
 * Lets the user pick a caption from a fixed table and type a text to go with it. It runs no query:
 * the buttons just end the dialog with mrYes or mrNo, and column() turns the chosen position into
 * a column name.
 */
#include "zhcxtj.h"
#include "core/kit/editor.h"

#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
struct Condition {
    const char* caption;
    const char* column;
};
// The conditions in the order of the list, each with the column it searches.
const Condition Conditions[] = {{"车辆品牌", "clpp"}, {"车辆型号", "clxh"},  {"车辆类型", "cllx"}, {"发动机号", "fdjh"},
                                {"车架号", "cjh"},    {"供应商", "gysmc"},   {"单位名称", "sscd"}, {"驾驶员", "jsyxm"},
                                {"所属车主", "sscz"}, {"车主手机", "czsjhm"}};
} // namespace

TFormzhcxtj::TFormzhcxtj(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u"高级查询条件"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(u"条件选择"_s, this), 0, 0);
    ComboBox1 = make<QComboBox>(this, "ComboBox1");
    for (const Condition& c : Conditions)
        ComboBox1->addItem(QString::fromUtf8(c.caption));
    // The blank entry must stay behind the table's entries, because list positions double as table
    // indexes: 0 to 9 are conditions, 10 is the blank, selected at the start.
    ComboBox1->addItem(QString());
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(new QLabel(u"指定内容"_s, this), 1, 0);
    Edit1 = make<QLineEdit>(this, "Edit1");
    g->addWidget(Edit1, 1, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u"确定"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u"取消"_s);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    g->addLayout(buttons, 2, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    // Escape does not come through here; QDialog then ends with Rejected.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    FitFieldsToContent(this); // each field as wide as what it holds
}

QString TFormzhcxtj::column() const {
    const int i = ComboBox1->currentIndex();
    // Covers both -1, when nothing is selected, and the blank entry at 10, which would read past
    // the table.
    if (i < 0 || i >= int(std::size(Conditions)))
        return {};
    return QLatin1String(Conditions[i].column);
}
