/*
 * Builds the support window and passes its buttons and links on to other code. Links and chat
 * buttons end in Desktop::open, and the rights button hands over to RepairSuperUserRights. The
 * upgrade button just plays a timed progress display, blocking the window between steps through
 * the replaceable Pause function.
 */
#include "zxbz.h"

#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "yhsqgl.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

TFormzxbz* Formzxbz = nullptr;

namespace {
// The address in href is what linkActivated later passes to LinkClick. Giving both values to one
// arg call replaces them in a single pass, so a percent sign in the address is not taken for a
// placeholder.
QString link(const char* address, const QString& caption) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QLatin1String(address), caption);
}
} // namespace

TFormzxbz::TFormzxbz(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));
    // Closing deletes the object, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    Label1 = make<QLabel>(this, "Label1",
                          QStringLiteral("技术支持：工作日 8:30-17:30\n"
                                         "使用中遇到问题，请先查看帮助菜单中的操作说明；\n"
                                         "仍不能解决的，请通过下面的按钮联系技术支持人员。\n"
                                         "菜单没有权限时，请用admin登录后点击“解决全部没有权限功能”。"));
    v->addWidget(Label1);

    auto* contact = new QHBoxLayout;
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("QQ联系"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("QQ联系"));
    contact->addWidget(BitBtn1);
    contact->addWidget(BitBtn2);
    contact->addStretch();
    v->addLayout(contact);

    LinkLabel1 = make<QLabel>(this, "LinkLabel1", link(SupportAddress::Website, QStringLiteral("进入开发商网站")));
    v->addWidget(LinkLabel1);

    ProgressBar1 = make<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    v->addWidget(ProgressBar1);

    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    auto* g = new QVBoxLayout(GroupBox1);
    LinkLabel2 = make<QLabel>(GroupBox1, "LinkLabel2", link(SupportAddress::Manual, QStringLiteral("在线操作手册")));
    LinkLabel3 = make<QLabel>(GroupBox1, "LinkLabel3", link(SupportAddress::Faq, QStringLiteral("常见问题解答")));
    g->addWidget(LinkLabel2);
    g->addWidget(LinkLabel3);
    GroupBox1->setVisible(false);
    v->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    BitBtn3 = make<QPushButton>(this, "BitBtn3", QStringLiteral("自动升级"));
    BitBtn4 = make<QPushButton>(this, "BitBtn4", QStringLiteral("解决全部没有权限功能"));
    BitBtn5 = make<QPushButton>(this, "BitBtn5", QStringLiteral("返回"));
    buttons->addStretch();
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    v->addStretch();

    // The links open through the desktop seam, never by Qt on its own.
    for (QLabel* l : {LinkLabel1, LinkLabel2, LinkLabel3}) {
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // If this were true, QLabel would open the address itself and not emit linkActivated, so
        // LinkClick would not run.
        l->setOpenExternalLinks(false);
        connect(l, &QLabel::linkActivated, this, &TFormzxbz::LinkClick);
    }

    // The sleep blocks the event loop, so a pending paint would not be drawn until it ends;
    // repaint draws at once. Clicks made meanwhile wait in the queue.
    Pause = [this](int ms) {
        repaint();
        QThread::msleep(ms);
    };

    connect(BitBtn1, &QPushButton::clicked, this, &TFormzxbz::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormzxbz::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormzxbz::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormzxbz::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormzxbz::BitBtn5Click);
}

TFormzxbz::~TFormzxbz() {
    // A newer window may already own the pointer, since deletion follows closing with a delay; the
    // test leaves that one alone.
    if (Formzxbz == this)
        Formzxbz = nullptr;
}

void TFormzxbz::closeEvent(QCloseEvent* e) {
    if (Formzxbz == this)
        Formzxbz = nullptr;
    QWidget::closeEvent(e);
}

void TFormzxbz::LinkClick(const QString& address) {
    Desktop::open(address);
}

void TFormzxbz::BitBtn1Click() {
    Desktop::open(QLatin1String(SupportAddress::Chat1));
}

void TFormzxbz::BitBtn2Click() {
    Desktop::open(QLatin1String(SupportAddress::Chat2));
}

void TFormzxbz::BitBtn3Click() {
    // Shows the steps of an upgrade; nothing is fetched, installed or changed.
    ProgressBar1->setValue(0);
    // The value was set back to 0 while the bar was hidden, so a second run does not flash the 100
    // of the first.
    ProgressBar1->setVisible(true);
    static const struct {
        int wait;
        int value;
    } steps[] = {{2000, 30}, {1000, 60}, {700, 100}};
    // Each wait comes before its value: the bar stands at 0 for 2 s, at 30 for 1 s, at 60 for 0.7
    // s and at 100 for the final 0.5 s, 4.2 s in all.
    for (const auto& s : steps) {
        Pause(s.wait);
        ProgressBar1->setValue(s.value);
    }
    Pause(500);
    ProgressBar1->setVisible(false);
    repaint();
    Prompt::ShowMessage(QStringLiteral("已升级完成！"));
}

void TFormzxbz::BitBtn4Click() {
    // The button is open to every operator; the login and password checks are made inside the
    // call.
    RepairSuperUserRights(this);
}

void TFormzxbz::BitBtn5Click() {
    close();
}
