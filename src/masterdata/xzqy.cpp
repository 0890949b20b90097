/*
 * Asks for the caption of a tree node in a small dialog. The base class builds the caption field
 * and both buttons; TFormxzqy adds two labels above the field to show where the new node belongs.
 */
#include "xzqy.h"

#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NodeCaptionDialog::NodeCaptionDialog(QWidget *parent, const QString &caption, const QString &fieldLabel)
    : QDialog(parent) {
    setWindowTitle(caption);
    form = new QFormLayout;
    Edit1 = make<QLineEdit>(this, "Edit1");
    form->addRow(fieldLabel, Edit1);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("确定"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("返回"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &NodeCaptionDialog::BitBtn1Click);
    // Esc closes through QDialog's own reject instead, so mrYes is the only result that stands for
    // an accepted caption.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
}

// Only the test trims: " A " is accepted and stays in Edit1 with its blanks.
void NodeCaptionDialog::BitBtn1Click() {
    // A node without a caption cannot be told apart in the tree.
    if (Edit1->text().trimmed().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("类别名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    done(Prompt::mrYes);
}

TFormxzqy::TFormxzqy(QWidget *parent) : NodeCaptionDialog(parent, QStringLiteral("设置"), QStringLiteral("类别名称")) {
    Label3 = make<QLabel>(this, "Label3");
    Label4 = make<QLabel>(this, "Label4");
    // Inserting at rows 0 and 1 pushes the caption field of the base class down to row 2.
    form->insertRow(0, QStringLiteral("同级目录名称："), Label3);
    form->insertRow(1, QStringLiteral("上级目级名称："), Label4);
}
