/*
 * Prompts for the admin password and reports only which button closed the box. The typed text is
 * not checked here; it stays in Edit1 for the caller to read.
 */
#include "mmts.h"

#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormmmts::TFormmmts(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Formmmts"));
    setWindowTitle(QStringLiteral("输入密码"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("输入admin操作员密码"));
    Edit1 = make<QLineEdit>(this, "Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("确定"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("取消"));
    v->addWidget(Label1);
    v->addWidget(Edit1);
    auto *h = new QHBoxLayout;
    h->addWidget(BitBtn1);
    h->addWidget(BitBtn2);
    v->addLayout(h);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormmmts::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormmmts::BitBtn2Click);
}

void TFormmmts::BitBtn1Click() {
    // Closes with mrYes instead of QDialog's own Accepted. Esc goes through reject() and gives 0,
    // which is neither mrYes nor mrNo, so a caller should test for mrYes.
    done(Prompt::mrYes);
}
void TFormmmts::BitBtn2Click() {
    done(Prompt::mrNo);
}
