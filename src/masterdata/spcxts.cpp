/*
 * Builds a one-line search prompt whose answer reaches the opener as the dialog's result code,
 * while the typed text stays readable in Edit1 afterwards.
 */
#include "spcxts.h"

#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormspcxts::TFormspcxts(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("提示"));
    Label1 = make<QLabel>(this, "Label1");
    Edit1 = make<QLineEdit>(this, "Edit1");
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("取消"));
    BitBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    v->addLayout(buttons);
    // Esc and the title bar's close button end in QDialog's own reject(), not here, so an opener
    // should test for mrYes.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::mrYes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
}
