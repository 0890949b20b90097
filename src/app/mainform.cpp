#include "mainform.h"

#include "admin/workrows.h"
#include "commands.h"
#include "copywait.h"
#include "core/dbware.h"
#include "core/forms.h"
#include "core/global.h"
#include "core/leave.h"
#include "core/paths.h"
#include "login.h"
#include "menudesign.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/dberror.h"
#include "platform/db/filefault.h"
#include "platform/db/installation.h"
#include "platform/db/instancelock.h"
#include "platform/db/planstats.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/db/wholefile.h"
#include "platform/ui/longwork.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "upgradewindow.h"

#include <QAction>
#include <QBrush>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
TFormmain* Formmain = nullptr;

namespace {
// What works before a login: exit and the two help items.
bool alwaysOpen(const QString& item) {
    return item == QLatin1String("s_tc") || item == QLatin1String("N9") || item == QLatin1String("N4");
}

struct ButtonDesign {
    int number;
    const char* caption;
    bool visible;
};
// Shortcut bar from top to bottom: the visible buttons, then the hidden ones.
const ButtonDesign kButtons[] = {
    {1, "车辆状态图", true},       {13, "车辆档案管理", true}, {14, "综合情况查询", true}, {4, "保险记录", true},
    {5, "年检记录", true},         {3, "违章记录", true},      {12, "ETC管理", true},      {6, "保险记录", true},
    {7, "到期提醒", true},         {2, "申请单管理", false},   {8, "车辆费用明细", false}, {9, "车辆利润统计", false},
    {10, "驾驶员出车明细", false}, {11, "二保记录", false},
};
} // namespace

TFormmain::TFormmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Formmain"));
    Formmain = this;
    // FormCreate: the program keeps its own date and time text forms
    // ("yyyy-MM-dd", "H:mm:ss"); the user's regional settings stay untouched.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildMenu();

    auto* central = new QWidget(this);
    auto* lay = new QHBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    spSkinPanel1 = make<QFrame>(central, "spSkinPanel1");
    spSkinPanel1->setFixedWidth(140);
    lay->addWidget(spSkinPanel1);
    mdi = make<QMdiArea>(central, "sbimg");
    lay->addWidget(mdi, 1);
    // The background picture, stretched over the work area as it resizes.
    background_ = QImage(ProgramDir::path() + QStringLiteral("backpic/背景.png"));
    mdi->viewport()->installEventFilter(this);
    setWindowIcon(ProgramIcon());
    setCentralWidget(central);
    MdiHost::setArea(mdi);
    buildShortcutBar();
    buildStatusBar();

    Timer1 = make<QTimer>(this, "Timer1");
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFormmain::Timer1Timer);
    tgb = make<QTimer>(this, "tgb");
    tgb->setInterval(3000);
    tgb->setSingleShot(true);
    connect(tgb, &QTimer::timeout, this, &TFormmain::tgbTimer);
    CreateAlertComponents(this);

    InstallMainCommands(this);
    open_ = LoginOk;
    applyLock();
}

void TFormmain::openForOperator() {
    open_ = true;
    applyLock();
}

void TFormmain::applyLock() {
    for (auto it = items_.begin(); it != items_.end(); ++it)
        it.value()->setEnabled(alwaysOpen(it.key()) || (open_ && it.value()->property("Enabled").toBool()));
    for (QToolButton* b : spSkinSpeedButton)
        if (b)
            b->setEnabled(open_);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        b->setEnabled(open_);
}

bool TFormmain::eventFilter(QObject* o, QEvent* e) {
    if (mdi && o == mdi->viewport() && e->type() == QEvent::Resize && !background_.isNull()) {
        const QSize size = mdi->viewport()->size();
        if (!size.isEmpty())
            mdi->setBackground(
                QBrush(QPixmap::fromImage(background_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    }
    return QMainWindow::eventFilter(o, e);
}

QIcon ProgramIcon() {
    // A small car on a blue tile, drawn at the sizes window managers ask for.
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 128}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(s / 64.0, s / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 84, 150));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        p.setBrush(QColor(255, 255, 255));
        QPainterPath body;
        body.moveTo(10, 40);
        body.lineTo(14, 30);
        body.lineTo(22, 28);
        body.lineTo(28, 20);
        body.lineTo(44, 20);
        body.lineTo(50, 28);
        body.lineTo(55, 30);
        body.lineTo(55, 40);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(28, 84, 150));
        p.drawRect(QRectF(30, 23, 6, 5));
        p.drawRect(QRectF(38, 23, 7, 5));
        p.setBrush(QColor(255, 196, 40));
        p.drawEllipse(QPointF(20, 42), 6, 6);
        p.drawEllipse(QPointF(45, 42), 6, 6);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

TFormmain::~TFormmain() {
    if (Formmain == this)
        Formmain = nullptr;
    MdiHost::setArea(nullptr);
}

void TFormmain::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const TopMenuDesign& top : MainMenuDesign()) {
        QMenu* m = bar->addMenu(QString::fromUtf8(top.caption));
        m->setObjectName(QLatin1String(top.name));
        m->menuAction()->setObjectName(QLatin1String(top.name));
        tops_.insert(QLatin1String(top.name), m);
        topOrder_ << QLatin1String(top.name);
        QStringList order;
        for (const MenuItemDesign& it : top.items) {
            QAction* a;
            if (QString::fromUtf8(it.caption) == QLatin1String("-")) {
                a = m->addSeparator();
            } else {
                a = m->addAction(QString::fromUtf8(it.caption));
            }
            a->setObjectName(QLatin1String(it.name));
            a->setVisible(it.visible);
            a->setProperty("Enabled", it.enabled);
            a->setEnabled(it.enabled);
            items_.insert(QLatin1String(it.name), a);
            order << QLatin1String(it.name);
        }
        itemOrder_.insert(QLatin1String(top.name), order);
    }
    menuItem(QStringLiteral("N9"))->setShortcut(QKeySequence(Qt::Key_F1));
}

void TFormmain::buildShortcutBar() {
    auto* v = new QVBoxLayout(spSkinPanel1);
    v->setContentsMargins(9, 6, 9, 6);
    for (const ButtonDesign& b : kButtons) {
        const QByteArray name = "spSkinSpeedButton" + QByteArray::number(b.number);
        auto* btn = make<QToolButton>(spSkinPanel1, name.constData(), QString::fromUtf8(b.caption));
        btn->setFixedSize(121, 33);
        btn->setToolButtonStyle(Qt::ToolButtonTextOnly);
        btn->setVisible(b.visible);
        spSkinSpeedButton[b.number] = btn;
        v->addWidget(btn);
    }
    BitBtn1 = make<QPushButton>(spSkinPanel1, "BitBtn1");
    BitBtn2 = make<QPushButton>(spSkinPanel1, "BitBtn2");
    BitBtn3 = make<QPushButton>(spSkinPanel1, "BitBtn3");
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        b->setVisible(false);
    v->addStretch(1);
}

void TFormmain::buildStatusBar() {
    sb1 = make<QStatusBar>(this, "sb1");
    setStatusBar(sb1);
    const char* texts[4] = {"当前操作员：", "", "日期：", ""};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(QString::fromUtf8(texts[i]), sb1);
        panels_[i]->setObjectName(QStringLiteral("sb1_panel%1").arg(i));
        panels_[i]->setFixedWidth(160);
        if (i == 0 || i == 2)
            panels_[i]->setAlignment(Qt::AlignCenter);
        sb1->addWidget(panels_[i]);
    }
}

bool TFormmain::itemEnabled(const QString& name) const {
    QAction* a = menuItem(name);
    return a && a->property("Enabled").toBool();
}

void TFormmain::setItemEnabled(const QString& name, bool on) {
    if (QAction* a = menuItem(name)) {
        a->setProperty("Enabled", on);
        a->setEnabled(on || alwaysOpen(name));
    }
}

QString TFormmain::panelText(int i) const {
    return (i >= 0 && i < 4) ? panels_[i]->text() : QString();
}
void TFormmain::setPanelText(int i, const QString& t) {
    if (i >= 0 && i < 4)
        panels_[i]->setText(t);
}

void TFormmain::setCommand(const QString& item, std::function<void()> cmd) {
    QAction* a = menuItem(item);
    if (!a)
        return;
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [cmd] { cmd(); });
}

void TFormmain::gatedButton(QToolButton* b, const QString& item, std::function<void()> cmd) {
    connect(b, &QToolButton::clicked, this, [this, item, cmd] {
        if (!item.isEmpty()) {
            if (!itemEnabled(item)) {
                Prompt::ShowMessage(QStringLiteral("您没有此权限，请和管理员联系！"));
                return;
            }
        }
        cmd();
    });
}

void TFormmain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

namespace {
// Why the database did not open, as far as the program can tell.
QString dataErrorText(int code) {
    const QString secrets = ProgramDir::secretsFile();
    if (qEnvironmentVariableIsEmpty("MARVOLT_DB_PASSWORD") && QFileInfo(secrets).isFile() &&
        !Secrets::fileIsPrivate(secrets))
        return QStringLiteral(
                   "密钥文件“%1”可被其他用户读取，程序为安全起见不使用其中的数据库密钥，所以不能打开数据文件。\n"
                   "请执行 chmod 600 %1 使它只有所有者可以读写，然后重新启动程序；"
                   "其中的密钥可能已被他人看到，建议随后执行 scripts/setup rekey 更换密钥。")
            .arg(QDir::toNativeSeparators(secrets));
    if (QFileInfo::exists(Installation::pendingSecretsFile(ProgramDir::path())))
        return QStringLiteral("上次更换数据库密钥（scripts/setup rekey）没有完成，数据文件不能用现在的密钥打开。\n"
                              "请再次执行 scripts/setup rekey，它会完成或撤销上次的更换，然后重新启动程序。");
    if (!QFileInfo::exists(ProgramDir::databaseFile()))
        return QStringLiteral(
                   "data error\n原因：数据文件“%1”不存在。\n请把数据文件（或它的备份）放回原处后重新启动程序。")
            .arg(QDir::toNativeSeparators(ProgramDir::databaseFile()));
    return QStringLiteral("data error") +
           FileFault::reason(FileFault::classify(code, ProgramDir::path() + QStringLiteral("dat")));
}

// What start-up sweeps: partial files of saves and copies that killed runs left,
// in the folders the program writes; never one that a live program holds.
void sweepPartialFiles() {
    const QString dir = ProgramDir::path();
    for (const QString& folder : {dir, dir + QStringLiteral("dat"), dir + QStringLiteral("report")})
        WholeFile::sweep(folder);
}

// The automatic backup folder: a partial exit copy there is one the operator
// hears of. Swept only by a start-up that got this far, just before it tells,
// so a start-up that ends early leaves the notice to the next one.
QStringList sweepKilledExitCopies() {
    QString backup = GlobalSettings->StrAutoPath;
    if (backup.isEmpty())
        backup = ProgramDir::path() + QStringLiteral("backup");
    static const QRegularExpression exitCopy(QStringLiteral("^\\d{10}derozir\\.ivi$"));
    QStringList killed;
    for (const QString& name : WholeFile::sweep(backup))
        if (exitCopy.match(WholeFile::partialTarget(name)).hasMatch())
            killed << QDir(backup).filePath(name);
    return killed;
}

bool isBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Runs `step` once no copy of the database is under way. A copy that began
// after the wait keeps the step's commit out for longer than the engine waits:
// the step is undone, so it waits for the copy and runs again. False when a
// copy held the file for more than a minute.
bool afterCopies(const std::function<void()>& step) {
    const QString file = ProgramDir::databaseFile();
    for (;;) {
        if (!CopyWait::untilFree(file))
            return false;
        try {
            step();
            return true;
        } catch (const db::DbError& e) {
            if (!isBusy(e.code()) || !db::DbCopy::copyUnderWay(file))
                throw;
            // Whatever the step began is undone before it runs again.
            db::Connection& con = db::Connection::main();
            if (con.isOpen() && !con.autocommit())
                sqlite3_exec(con.handle(), "rollback", nullptr, nullptr, nullptr);
        }
    }
}

// What keeps an upgrade from writing, and what to do about it. The file calls
// of its safety copy tell a full disk from a folder that cannot be written.
QString upgradeFailureCause(int code) {
    if ((code & 0xff) == 8) // SQLITE_READONLY
        return QStringLiteral(
            "数据文件（或它所在的文件夹）是只读的，不能写入升级的内容。请让它可以写入后重新启动程序。");
    const FileFault::Fault f = FileFault::classify(code, ProgramDir::path() + QStringLiteral("dat"));
    switch (f.cause) {
    case FileFault::Cause::InUse:
        return QStringLiteral("数据文件正被其他程序使用。请关闭其他工作站上的本程序后重新启动。");
    case FileFault::Cause::None:
    case FileFault::Cause::Other:
    case FileFault::Cause::KeyWrong:
        if (!f.err)
            return QStringLiteral("升级步骤执行失败，详细信息中有数据库引擎的说明。");
        [[fallthrough]];
    default:
        // The failing file call of the safety copy or the upgrade names the cause.
        return QStringLiteral("%1（升级前要在数据文件所在的文件夹中保存一份数据）。%2")
            .arg(FileFault::cause(f), FileFault::advice(f.cause, QStringLiteral("重新启动程序")));
    }
    // A file call that failed (the safety copy's read, flush or rename) is the cause.
    if (f.err)
        return QStringLiteral("%1（升级前要在数据文件所在的文件夹中保存一份数据）。请检查磁盘后重新启动程序。")
            .arg(FileFault::cause(f));
    return QStringLiteral("升级步骤执行失败，详细信息中有数据库引擎的说明。");
}

// Why nothing could be saved in dat/ (empty when it can be written).
QString datNotWritable() {
    const QString dat = ProgramDir::path() + QStringLiteral("dat");
    if (WholeFile::probeFolder(dat))
        return QStringLiteral("程序不能启动：不能在数据文件夹“%1”中写入，本程序的每次保存都要在那里写入文件。")
                   .arg(QDir::toNativeSeparators(dat)) +
               FileFault::reason(FileFault::last(), QStringLiteral("重新启动程序"));
    // Asked without opening it: closing a handle of the database drops the engine's locks.
    const QByteArray db = QFile::encodeName(ProgramDir::databaseFile());
    if (::faccessat(AT_FDCWD, db.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        const FileFault::Fault f = FileFault::fromErrno(errno);
        return QStringLiteral("程序不能启动：数据文件“%1”不能写入。")
                   .arg(QDir::toNativeSeparators(ProgramDir::databaseFile())) +
               FileFault::reason(f, QStringLiteral("重新启动程序"));
    }
    return {};
}

QString engineDetails(const db::DbError& e) {
    QString d = QStringLiteral("数据库引擎：%1").arg(e.message());
    if (e.code())
        d += QStringLiteral("（错误代码 %1）").arg(e.code());
    if (!e.sql().isEmpty())
        d += QStringLiteral("\nSQL：%1").arg(e.sql());
    return d;
}
} // namespace

void TFormmain::FormShow() {
    // Held for the whole run: a set-up command that needs the database to itself
    // sees it, and while such a command runs (a rekey) the program does not start.
    instanceLock_ =
        std::make_unique<db::InstanceLock>(db::InstanceLock::fileFor(ProgramDir::path()), db::InstanceLock::Shared);
    if (instanceLock_->conflict()) {
        instanceLock_.reset();
        Prompt::ShowMessage(QStringLiteral("设置工具（scripts/setup）正在使用数据文件，程序不能启动。"
                                           "请等它完成后再启动本程序。"));
        Shell::terminate();
        return;
    }
    // Without its lock the program could not tell a set-up command that it runs.
    if (!instanceLock_->held()) {
        const QString text = QStringLiteral("程序不能启动：%1。").arg(instanceLock_->failure()) +
                             FileFault::reason(instanceLock_->fault(), QStringLiteral("重新启动程序"));
        instanceLock_.reset();
        Prompt::ShowMessage(text);
        Shell::terminate();
        return;
    }
    // A reset-admin that ended early: admin's password is in its pending file.
    const QString pendingAdmin = Installation::pendingAdminFile(ProgramDir::path());
    if (QFileInfo::exists(pendingAdmin)) {
        instanceLock_.reset();
        Prompt::ShowMessage(QStringLiteral("上次重设管理员密码（scripts/setup reset-admin）没有完成，"
                                           "admin 的密码可能已是“%1”中的新密码。\n"
                                           "请再次执行 scripts/setup reset-admin，它会完成或撤销上次的重设，"
                                           "然后重新启动程序。")
                                .arg(QDir::toNativeSeparators(pendingAdmin)));
        Shell::terminate();
        return;
    }
    sweepPartialFiles();
    // Every save writes the engine's journal beside the database: a folder that
    // takes no new file would fail each one.
    if (const QString why = datNotWritable(); !why.isEmpty()) {
        instanceLock_.reset();
        Prompt::ShowMessage(why);
        Shell::terminate();
        return;
    }
    // 1. Connect. An empty or damaged file, or a wrong key, is a data error.
    db::Connection& con = db::Connection::main();
    con.close();
    const QString key = Secrets::databasePassword();
    try {
        FileFault::clear();
        con.open(ProgramDir::databaseFile(), key);
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        Prompt::ShowMessage(dataErrorText(d ? d->code() : 0));
        instanceLock_.reset();
        Shell::terminate();
        return;
    }
    // Another workstation's copy of the database holds it against writes: the
    // steps that write (the upgrade, the leave pass, the sweep) wait for it.
    auto heldTooLong = [&] {
        con.close();
        Prompt::ErrorBox(CopyWait::heldTooLongText());
        Shell::terminate();
    };
    // The schema: an older database is upgraded in place, a newer one refused untouched.
    try {
        db::Schema::Result r;
        // Shown with its steps before the first begins; the steps run beside the window.
        if (!afterCopies([&] { r = StartupUpgrade::run(con, key); })) {
            heldTooLong();
            return;
        }
        if (r.outcome == db::Schema::Outcome::Newer) {
            con.close();
            Prompt::ShowMessage(
                QStringLiteral("数据文件的版本(%1)比本程序的版本(%2)新，本程序不能使用它，请使用新版本的程序！")
                    .arg(r.from)
                    .arg(r.to));
            Shell::terminate();
            return;
        }
        if (r.outcome == db::Schema::Outcome::Upgraded) {
            Prompt::ShowMessage(QStringLiteral("数据文件已从版本%1升级到版本%2，升级前的数据已保存为：%3")
                                    .arg(r.from)
                                    .arg(r.to)
                                    .arg(QDir::toNativeSeparators(r.safetyCopy)));
        }
    } catch (const db::DbError& e) {
        con.close();
        const auto* failed = dynamic_cast<const db::Schema::UpgradeFailed*>(&e);
        const QString kept = failed ? failed->keptCopy() : QString();
        // Only a database that did not read back as it was keeps its safety copy.
        if (kept.isEmpty())
            Prompt::ErrorBox(QStringLiteral("数据文件不能升级，数据未作任何改动，程序将退出。\n") +
                                 upgradeFailureCause(e.code()),
                             engineDetails(e));
        else
            Prompt::ErrorBox(QStringLiteral("数据文件不能升级，程序将退出。\n") + upgradeFailureCause(e.code()) +
                                 QStringLiteral("\n升级前的数据已保存为：%1").arg(QDir::toNativeSeparators(kept)),
                             engineDetails(e));
        Shell::terminate();
        return;
    } catch (const std::exception& e) {
        con.close();
        Prompt::ErrorBox(QStringLiteral("数据文件不能升级，数据未作任何改动，程序将退出。"),
                         QString::fromUtf8(e.what()));
        Shell::terminate();
        return;
    }
    // A later step that fails ends the program as well: nothing works half started.
    try {
        const bool done = afterCopies([] {
            // 2. Current fleet.
            db::Query* qcx = dbhouse->qcx;
            qcx->OpenWith(QStringLiteral("select * from cl_sscdb "));
            CurrentFleet = qcx->IsEmpty() ? QString() : qcx->FieldByName(QStringLiteral("sscd")).AsString();
            // 3. Organisation name, and the start-up copy the approval sheet prints.
            qcx->OpenWith(QStringLiteral("select * from cl_sygsmcb "));
            OrganisationName = qcx->IsEmpty() ? QString() : qcx->FieldByName(QStringLiteral("gsmc")).AsString();
            StartupOrganisationName = OrganisationName;
            qcx->Close();
            // 4. Leave that has ended frees its vehicle; working rows a killed program left go.
            CloseExpiredLeave();
            SweepStaleWorkRows();
        });
        if (!done) {
            heldTooLong();
            return;
        }
    } catch (const db::DbError& e) {
        con.close();
        // Another program holding the file is a cause the operator can act on.
        if (isBusy(e.code()))
            Prompt::ErrorBox(QStringLiteral("系统启动失败，程序将退出。") +
                                 FileFault::reason(FileFault::classify(e.code())),
                             engineDetails(e));
        else
            Prompt::ErrorBox(QStringLiteral("系统启动失败，程序将退出。\n") + QString::fromUtf8(e.what()));
        Shell::terminate();
        return;
    } catch (const std::exception& e) {
        con.close();
        Prompt::ErrorBox(QStringLiteral("系统启动失败，程序将退出。\n") + QString::fromUtf8(e.what()));
        Shell::terminate();
        return;
    }
    // 5. Automatic backup folder.
    if (GlobalSettings->StrAutoPath.isEmpty())
        GlobalSettings->StrAutoPath = ProgramDir::path() + QStringLiteral("backup");
    GlobalSettings->SaveSettingsOrSay();
    // An exit copy that a killed program left unfinished.
    const QStringList killedExitCopies = sweepKilledExitCopies();
    if (!killedExitCopies.isEmpty())
        Prompt::ShowMessage(
            QStringLiteral("上次退出时的自动备份没有完成（程序在复制时被中止），未完成的副本已删除：\n%1\n"
                           "本次退出时会重新备份。")
                .arg(QDir::toNativeSeparators(killedExitCopies.join(QLatin1Char('\n')))));
    // 6. Caption; 7. the login a second later.
    setWindowTitle(QStringLiteral("岚拓车辆管理系统"));
    startupDone_ = true;
    Timer1->start();
}

void TFormmain::Timer1Timer() {
    Timer1->stop();
    auto* dlg = new Tloginfm(this);
    Modal::exec(dlg);
    delete dlg;
    if (!LoginOk) {
        close();
        return;
    }
    openForOperator();
    tgb->start();
}

void TFormmain::tgbTimer() {
    tgb->stop();
    RunAlertPass(this);
}

void TFormmain::s_tcClick() {
    close();
}

void TFormmain::N9Click() {
    OpenHelpDocument();
}

void TFormmain::closeEvent(QCloseEvent* e) {
    FormClose();
    QMainWindow::closeEvent(e);
}

void TFormmain::FormClose() {
    if (exitDone_)
        return;
    exitDone_ = true;
    CloseOtherForms();
    db::Connection& con = db::Connection::main();
    try {
        // The planner's statistics follow the data's growth (before the copy, so it
        // has them too). When a table is due this takes a while at a big office:
        // the operator sees it under way and may stop it (the rest waits for the next exit).
        if (startupDone_ && con.isOpen() && !db::PlanStats::due(con).isEmpty())
            LongWork::run(nullptr, QStringLiteral("正在更新数据库的查询统计信息，请稍候..."), [&con] {
                LongWork::Scope* work = LongWork::Scope::current();
                db::PlanStats::refresh(con, [work](int done, int tables) { work->step(done, tables); });
            });
    } catch (...) {
        // Statistics are an aid: failing to refresh them does not stop the exit.
    }
    // No copy when the start-up never opened the database (it gave "data error").
    const QString folder = GlobalSettings->StrAutoPath;
    if (startupDone_ && con.isOpen() && !folder.isEmpty()) {
        // A failed copy is told: the operator may rely on it.
        QString failure;
        FileFault::clear();
        // One level, as the platform's folder creation.
        if (!QDir(folder).exists() && ::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
            failure = FileFault::reason(FileFault::fromErrno(errno));
        if (failure.isEmpty()) {
            try {
                const QString name =
                    Clock::now().toString(QStringLiteral("yyyyMMddHH")) + QStringLiteral("derozir.ivi");
                // A consistent, proven copy replaces this hour's earlier one only when whole:
                // the file's bytes as they are, read back with the key (no second pass
                // over every page, which would take seconds at every exit).
                db::DbCopy::copyTo(con, QDir(folder).filePath(name), Secrets::databasePassword(),
                                   db::DbCopy::Proof::Complete);
            } catch (const std::exception& e) {
                const auto* d = dynamic_cast<const db::DbError*>(&e);
                failure = FileFault::reason(FileFault::classify(d ? d->code() : 0, folder));
            }
        }
        if (!failure.isEmpty())
            Prompt::ErrorBox(QStringLiteral("退出时的自动备份没有完成：数据文件没有复制到自动备份目录“%1”，"
                                            "以前的备份保持不变。")
                                 .arg(QDir::toNativeSeparators(folder)) +
                             failure + QStringLiteral("\n自动备份目录可在“系统维护 → 数据备份恢复”中另选。"));
    }
    con.close();
    instanceLock_.reset();
}

void OpenHelpDocument() {
    // Without a program for it the operator learns where the document is.
    Desktop::openOrSay(ProgramDir::path() + QStringLiteral("岚拓车辆管理系统操作说明.doc"),
                       QStringLiteral("本机没有能打开帮助文档的程序，帮助文档在："));
}
