/*
 * Asks for the old password and twice for the new one, and hands both back to the caller. The key
 * callbacks lead from box to box and end in BitBtn1Click, which stores the two texts only after
 * its checks pass and then accepts; leaving through N1 rejects. Whether the old password is right
 * is not tested here: the caller does that with oldPassword().
 */
#include "mmlr1fm.h"

#include "adminkit.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

Tmmlr1_fm::Tmmlr1_fm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("mmlr1_fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    setModal(true);
    auto *g = new QGridLayout(this);
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("请输入你的旧密码:"));
    Edit1 = make<QLineEdit>(this, "Edit1");
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("请确认你的新密码:"));
    Edit2 = make<QLineEdit>(this, "Edit2");
    Label3 = make<QLabel>(this, "Label3", QStringLiteral("请确认你的新密码:"));
    Edit3 = make<QLineEdit>(this, "Edit3");
    Label4 = make<QLabel>(this, "Label4", QStringLiteral("提示：密码为数字,且最长不超过7位！"));
    // The factory password itself is a secret and is not shown.
    Label5 = make<QLabel>(this, "Label5", QStringLiteral("注：未修改过密码的admin用户，密码为系统出厂密码！"));
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("确定"));
    // Keeps Enter in a box from pressing the button through QDialog's default-button handling; the
    // key callbacks below decide what follows.
    BitBtn1->setAutoDefault(false);
    StatusBar1 = make<QStatusBar>(this, "StatusBar1");
    g->addWidget(Label1, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(Label3, 2, 0);
    g->addWidget(Edit3, 2, 1);
    g->addWidget(Label4, 3, 0, 1, 2);
    g->addWidget(Label5, 4, 0, 1, 2);
    g->addWidget(BitBtn1, 5, 1);
    g->addWidget(StatusBar1, 6, 0, 1, 2);

    N1 = new QAction(QStringLiteral("退出"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Esc works while the dialog or one of its boxes has the focus, and runs N1Click like the menu
    // entry.
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(N1);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The callback moves on only from a box that holds text, so an empty old password keeps the
    // focus where it is.
    AdminKit::passwordKeys(Edit1, [this] {
        if (!Edit1->text().isEmpty())
            Edit2->setFocus();
    });
    AdminKit::passwordKeys(Edit2, [this] {
        if (!Edit2->text().isEmpty())
            Edit3->setFocus();
    });
    AdminKit::numericPasswordKeys(Edit3, [this] { BitBtn1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tmmlr1_fm::BitBtn1Click);
    connect(N1, &QAction::triggered, this, &Tmmlr1_fm::N1Click);
}

// The result is false in every case; the callers here ignore it and return by themselves.
bool Tmmlr1_fm::refuse(const QString &text, QLineEdit *focus) {
    Prompt::Box(text, QStringLiteral("系统"), Prompt::Buttons::Ok, Prompt::Icon::Information);
    focus->setFocus();
    return false;
}

void Tmmlr1_fm::BitBtn1Click() {
    if (Edit1->text().isEmpty()) {
        refuse(QStringLiteral("请重输新密码！"), Edit1);
        return;
    }
    if (Edit2->text().isEmpty()) {
        refuse(QStringLiteral("请输入新确认密码！"), Edit2);
        return;
    }
    if (Edit3->text().isEmpty()) {
        refuse(QStringLiteral("请重输确认密码！"), Edit3);
        return;
    }
    // With "123" and "124" the dialog stays open and the focus goes to the confirmation, leaving
    // both texts for correction.
    if (Edit2->text() != Edit3->text()) {
        refuse(QStringLiteral("新密码与确认密码不相符,请重输！"), Edit3);
        return;
    }
    // Taken before accept() ends the dialog. After a rejection both stay empty, so the caller must
    // look at the result of exec first. The digit and length rule of Label4 is not applied here;
    // Tuserfm::BitBtn6Click tests it.
    old_ = Edit1->text();
    new_ = Edit3->text();
    accept();
}

void Tmmlr1_fm::N1Click() {
    reject();
}
