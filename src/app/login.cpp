/*
 * Asks for an operator code and password, checks them against the userk table and leaves the
 * result in globals: LoginOk, the current operator's fields and the remembered code. Each show
 * goes through FormShow, which prepares the fields; a click or Enter then ends in BitBtn1Click,
 * which accepts, rejects or leaves the dialog open. Every accept or reject passes through done(),
 * where the closing work hangs.
 */
#include "login.h"

#include "commands.h"
#include "core/dbware.h"
#include "core/global.h"
#include "mainform.h"
#include "platform/db/clock.h"
#include "platform/db/secrets.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

Tloginfm::Tloginfm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked back, so
    // there is no close button; Escape still rejects the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    // FormCreate
    failed_ = 0;
    LoginOk = false;

    auto* g = new QGridLayout(this);
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("用户代码："));
    Edit1 = make<QLineEdit>(this, "Edit1");
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("口    令:"));
    Edit2 = make<QLineEdit>(this, "Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    lts = make<QLabel>(this, "lts", QStringLiteral("提示：admin用户仍在使用出厂默认密码，请尽快修改！"));
    lts->setStyleSheet(QStringLiteral("color: red"));
    lts->setVisible(false);
    spSkinButton3 = make<QPushButton>(this, "spSkinButton3", QStringLiteral("登录"));
    spSkinButton1 = make<QPushButton>(this, "spSkinButton1", QStringLiteral("退出"));
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("登陆"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("退出"));
    BitBtn1->setVisible(false);
    BitBtn2->setVisible(false);
    // An auto-default button in a QDialog is pressed by Enter. With that off on all four buttons,
    // eventFilter alone decides what Enter does in the two fields.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    spSkinButton3->setAutoDefault(false);
    spSkinButton1->setAutoDefault(false);
    g->addWidget(Label1, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(lts, 2, 0, 1, 2);
    auto* h = new QHBoxLayout;
    h->addWidget(spSkinButton3);
    h->addWidget(spSkinButton1);
    g->addLayout(h, 3, 0, 1, 2);

    // The visible buttons only forward to the hidden ones, which carry the handlers. Enter in the
    // password field clicks BitBtn1 as well, so mouse and keyboard share one path.
    connect(spSkinButton3, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton1, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tloginfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tloginfm::BitBtn2Click);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    Timer1 = make<QTimer>(this, "Timer1");
    Timer1->setInterval(500);
    // The timer repeats by default; stopping it in its first tick makes this a single focus
    // change, half a second after construction.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Edit1->setFocus();
    });
    Timer1->start();
    // The stand-in hash for unknown codes is ready before the first attempt.
    PasswordHash::prepare();
}

void Tloginfm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void Tloginfm::FormShow() {
    db::Query* q1 = dbhouse->q1;
    q1->OpenWith(QStringLiteral("select * from userk where dm=:dm"), {{QStringLiteral("dm"), QStringLiteral("admin")}});
    // The administrator still has the factory password: compared through the hash.
    const QString factory = Secrets::adminFactoryPassword();
    // The order matters: the field is read only when the row exists, and an empty factory password
    // never reaches the hash check.
    lts->setVisible(!q1->IsEmpty() && !factory.isEmpty() &&
                    PasswordHash::verify(q1->FieldByName(QStringLiteral("pd")).AsString(), factory));
    q1->Close();
    // Cleared at every show, whereas failed_ keeps counting for the life of the dialog object.
    loginAttempted_ = false;
    Edit1->setText(GlobalSettings->StrJczy);
    Edit1->setFocus();
}

bool Tloginfm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == Edit1 && !Edit1->text().isEmpty()) {
                Edit2->setFocus();
                return true;
            }
            if (o == Edit2 && !Edit2->text().isEmpty() && !Edit1->text().isEmpty()) {
                BitBtn1->click();
                return true;
            }
            // Enter is swallowed even when it leads nowhere, for example in an empty field, so the
            // dialog never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tloginfm::BitBtn1Click() {
    if (Edit2->text().isEmpty() || Edit1->text().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请输和用户名和密码"));
        Edit1->setFocus();
        return;
    }
    // The conversion serves only as a test; the text as typed is what the hash check gets.
    // Returning here, or for an empty field above, leaves failed_ and loginAttempted_ untouched,
    // so such input does not use up a try.
    if (!TryStrToInt(Edit2->text())) {
        Prompt::Box(QStringLiteral("密码必须为数字值！"), QStringLiteral("提示"), Prompt::Buttons::Ok);
        Edit2->setFocus();
        return;
    }
    CurrentOperatorName.clear();
    LoginOk = false;
    loginAttempted_ = true;
    bool failed = false;

    db::Query* userk = dbhouse->userk;
    userk->OpenWith(QStringLiteral("select * from userk where dm=:tj1 "), {{QStringLiteral("tj1"), Edit1->text()}});
    if (userk->IsEmpty()) {
        // An unknown code costs the same work as a wrong password.
        PasswordHash::verifyNothing(Edit2->text());
        Prompt::ShowMessage(QStringLiteral("用户或密码输入不对！"));
        userk->Close();
        failed = true;
    } else {
        CurrentOperatorCode = userk->FieldByName(QStringLiteral("dm")).AsString();
        CurrentUserId = userk->FieldByName(QStringLiteral("userid")).AsString();
        CurrentOperatorName = userk->FieldByName(QStringLiteral("loginuser")).AsString();
        if (!PasswordHash::verify(userk->FieldByName(QStringLiteral("pd")).AsString(), Edit2->text())) {
            Prompt::ShowMessage(QStringLiteral("口令错误!,请核对后重新输入！"));
            failed = true;
        }
    }
    if (failed)
        ++failed_;
    if (Formmain)
        ApplyRights(Formmain);

    // Steps of every counted attempt: remember the code, fill the status bar.
    // Only a convenience (the code offered at the next login): a failed save is not worth a box.
    GlobalSettings->SaveSetting(&TGlobal::StrJczy, Edit1->text());
    if (Formmain) {
        // Panels 0 and 2 hold the fixed captions for operator and date; 1 and 3 beside them take
        // the values.
        Formmain->setPanelText(1, CurrentOperatorCode);
        Formmain->setPanelText(3, DateTimeToStr(QDateTime(Clock::today(), QTime(0, 0))));
    }
    // After a first or second failure neither branch runs and the dialog stays open for another
    // try. The third brings failed_ to 3, which is above 2, and rejects.
    if (!failed) {
        LoginOk = true;
        accept();
    } else if (failed_ > 2) {
        LoginOk = false;
        reject();
    }
}

void Tloginfm::BitBtn2Click() {
    // This runs done() and so FormClose before the program is told to end; with no attempt made,
    // the main window is closed on the way.
    reject();
    Shell::terminate();
}

void Tloginfm::done(int r) {
    // The flag is set before FormClose runs, so a nested or repeated done() cannot run the closing
    // work twice.
    if (!closing_) {
        closing_ = true;
        FormClose();
    }
    QDialog::done(r);
}

void Tloginfm::FormClose() {
    // Closing without any attempt abandons the program.
    if (!loginAttempted_ && Formmain)
        Formmain->close();
    // An attempt that found the code leaves this query open, for a wrong password as well as a
    // right one; it is released here however the dialog ends.
    dbhouse->userk->Close();
}
