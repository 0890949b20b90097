/*
 * Asks for the password of one operator code in a modal dialog. AdminKit::passwordKeys filters
 * what is typed, and Enter and the confirm button both end in BitBtn1Click, which accepts only
 * text that passes AdminKit::isPasswordText. Callers run the dialog and then read password(),
 * which is empty unless it was accepted.
 */
#include "Dialog.h"

#include "adminkit.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialogfm::TDialogfm(const QString &code, QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Dialogfm"));
    setWindowTitle(QStringLiteral("对话输入框"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("用户代号：") + code);
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("请输入密码"));
    Edit1 = make<QLineEdit>(this, "Edit1");
    Label3 = make<QLabel>(this, "Label3", QStringLiteral("提示：密码为数字,且最长不超过7位！"));
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("确定"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("取消"));
    // QDialog would otherwise let Enter press a button by itself; here Enter belongs to the key
    // rule set below.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    v->addWidget(Label1);
    v->addWidget(Label2);
    v->addWidget(Edit1);
    v->addWidget(Label3);
    auto *h = new QHBoxLayout;
    h->addWidget(BitBtn1);
    h->addWidget(BitBtn2);
    v->addLayout(h);

    // Enter on an empty field does nothing, while the button itself brings up the warning.
    AdminKit::passwordKeys(Edit1, [this] {
        if (!Edit1->text().isEmpty())
            BitBtn1->click();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TDialogfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TDialogfm::BitBtn2Click);
}

void TDialogfm::BitBtn1Click() {
    // No operator is stored without a password it can log in with.
    if (!AdminKit::isPasswordText(Edit1->text())) {
        Prompt::Box(QStringLiteral("请输入密码！密码为数字,且最长不超过7位！"), QStringLiteral("提示"),
                    Prompt::Buttons::Ok, Prompt::Icon::Information);
        // Returning without accept() keeps the dialog open for another try.
        Edit1->setFocus();
        return;
    }
    accept();
}

void TDialogfm::BitBtn2Click() {
    reject();
}

// result() also reads as rejected before any answer, so text that was typed but not confirmed is
// not handed out.
QString TDialogfm::password() const {
    return result() == QDialog::Accepted ? Edit1->text() : QString();
}
