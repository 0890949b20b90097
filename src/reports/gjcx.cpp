/*
 * Collects the criteria of an advanced vehicle search and turns the filled ones into SQL
 * conditions with bound values. The constructor lays out one row per criterion, with a picker
 * button where the value can be chosen from a list or calendar. The dialog runs no query itself:
 * it closes with a Yes or No result, and criteria() reads the edits as they stand when it is
 * called.
 */
#include "gjcx.h"
#include "core/kit/editor.h"

#include "core/kit/search.h"
#include "core/pickdate.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcfzxx.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "statwindow.h"
#include "zhqkcx.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormgjcx* Formgjcx = nullptr;

TFormgjcx::TFormgjcx(QWidget* owner) : QDialog(owner) {
    setWindowTitle(u"高级查询"_s);
    auto* g = new QGridLayout(this);
    int row = 0;
    // Builds one grid row and moves on to the next, so the rows appear in the order of the calls
    // below. Returns the edit and its picker; the picker is null for a row without one, and those
    // calls drop it with std::ignore.
    auto line = [&](const char* name, const QString& label, const char* button) {
        g->addWidget(new QLabel(label, this), row, 0);
        auto* e = make<QLineEdit>(this, name);
        g->addWidget(e, row, 1);
        QPushButton* b = nullptr;
        if (button) {
            b = make<QPushButton>(this, button, u">>>"_s);
            // Push buttons in a QDialog are auto-default, so without this Enter in an edit could
            // press a picker instead of 确定.
            b->setAutoDefault(false);
            g->addWidget(b, row, 2);
            ButtonFollowsFocus(this, e, b);
        }
        ++row;
        return std::pair{e, b};
    };
    std::tie(Edit4, std::ignore) = line("Edit4", u"所属单位"_s, nullptr);
    std::tie(Edit7, BitBtn4) = line("Edit7", u"车辆使用单位"_s, "BitBtn4");
    std::tie(Edit8, std::ignore) = line("Edit8", u"车牌号码"_s, nullptr);
    std::tie(Edit2, BitBtn2) = line("Edit2", u"车辆品牌"_s, "BitBtn2");
    std::tie(Edit5, BitBtn5) = line("Edit5", u"车辆颜色"_s, "BitBtn5");
    std::tie(Edit11, BitBtn11) = line("Edit11", u"车辆类型"_s, "BitBtn11");
    std::tie(Edit1, BitBtn1) = line("Edit1", u"保险公司名称"_s, "BitBtn1");
    std::tie(Edit3, BitBtn3) = line("Edit3", u"投保日期从"_s, "BitBtn3");
    std::tie(Edit6, BitBtn6) = line("Edit6", u"到"_s, "BitBtn6");
    std::tie(Edit9, BitBtn9) = line("Edit9", u"年检日期从"_s, "BitBtn9");
    std::tie(Edit10, BitBtn10) = line("Edit10", u"到"_s, "BitBtn10");
    BitBtn7 = make<QPushButton>(this, "BitBtn7", u"确定"_s);
    BitBtn8 = make<QPushButton>(this, "BitBtn8", u"返回"_s);
    g->addWidget(BitBtn7, row, 0);
    g->addWidget(BitBtn8, row, 1);
    // Fixed after the last row is in, since the size hint depends on the whole grid.
    setFixedSize(sizeHint());

    connect(BitBtn4, &QPushButton::clicked, this, [this] { LookUpInstitution(this, Edit7, nullptr, BitBtn4); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickAuxValue(this, u"车辆品牌"_s, Edit2); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { PickAuxValue(this, u"车辆颜色"_s, Edit5); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { PickAuxValue(this, u"车辆类型"_s, Edit11); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickPartner(this, Edit1); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, Edit6, BitBtn3); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { PickDateInto(Edit6, nullptr, BitBtn6); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { PickDateInto(Edit9, Edit10, BitBtn9); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { PickDateInto(Edit10, nullptr, BitBtn10); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    FitFieldsToContent(this); // each field as wide as what it holds
}

TFormgjcx::Criteria TFormgjcx::criteria() const {
    Criteria c;
    // The column name serves as placeholder and as key of the value: text in Edit5 adds " and clys
    // like :clys " and binds clys. An empty edit adds neither, so SQL and values stay in step.
    auto prefix = [&](QLineEdit* e, const QString& column) {
        if (e->text().isEmpty())
            return;
        c.sql += u" and "_s + column + u" like :"_s + column + u" "_s;
        c.values.insert(column, Search::likePrefix(e->text()));
    };
    // Takes the parameter name separately because two bounds share one column: tbrq is compared
    // with tb0 and tb1, and a common name would let the second value overwrite the first.
    auto bound = [&](QLineEdit* e, const QString& condition, const QString& param) {
        if (e->text().isEmpty())
            return;
        c.sql += condition;
        c.values.insert(param, StrToDateTime(e->text()));
    };
    // Bound without a line of SQL, and also for an empty edit: the caller's statement has to
    // contain the :clpp condition itself, ahead of the lines in c.sql.
    c.values.insert(u"clpp"_s, Search::likePrefix(Edit2->text()));
    prefix(Edit5, u"clys"_s);
    prefix(Edit1, u"bsgs"_s);
    bound(Edit3, u" and tbrq>= :tb0 "_s, u"tb0"_s);
    bound(Edit6, u" and tbrq<= :tb1 "_s, u"tb1"_s);
    prefix(Edit4, u"zgbm"_s);
    prefix(Edit7, u"dwmc"_s);
    prefix(Edit8, u"cphm"_s);
    bound(Edit9, u" and njrq>= :nj0 "_s, u"nj0"_s);
    bound(Edit10, u" and njrq<= :nj1 "_s, u"nj1"_s);
    prefix(Edit11, u"cllxc"_s);
    return c;
}
