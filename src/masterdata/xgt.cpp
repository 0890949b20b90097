#include "xgt.h"

#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgt::TFormxgt(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("修改"));
    auto *Label1 = make<QLabel>(this, "Label1", QStringLiteral("输入修改内容"));
    Edit1 = make<QLineEdit>(this, "Edit1");
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("确定"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("返回"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    v->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxgt::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::mrNo); });
}

void TFormxgt::BitBtn1Click() {
    if (Edit1->text().trimmed().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("类别名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    done(Prompt::mrYes);
}
