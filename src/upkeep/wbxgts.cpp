/*
 * Asks for the new maintenance cost of one order. The caller fills in the plate and the present
 * cost, runs the dialog and reads Edit2 back. The text is neither checked nor stored here; that is
 * left to the caller.
 */
#include "wbxgts.h"
#include "core/kit/editor.h"

#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormwbxgts::TFormwbxgts(QWidget* owner) : QDialog(owner) {
    setObjectName(u"Formwbxgts"_s);
    setWindowTitle(u"维保费修改"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(u"车牌号"_s, this), 0, 0);
    Edit1 = make<QLineEdit>(this, "Edit1");
    Edit1->setReadOnly(true);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new QLabel(u"维保费用"_s, this), 1, 0);
    Edit2 = make<QLineEdit>(this, "Edit2");
    g->addWidget(Edit2, 1, 1);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", u"确定"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u"取消"_s);
    g->addWidget(BitBtn1, 2, 0);
    g->addWidget(BitBtn2, 2, 1);
    // Ends with Prompt codes instead of accept and reject, because the caller compares with mrYes.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
    FitFieldsToContent(this); // each field as wide as what it holds
}
