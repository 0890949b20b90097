#include "xtbf.h"

#include "adminkit.h"
#include "core/global.h"
#include "core/paths.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/dberror.h"
#include "platform/db/filefault.h"
#include "platform/db/instancelock.h"
#include "platform/db/query.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/db/wholefile.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "qdlj.h"
#include "qdlj2.h"
#include "ts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

TFormxtbf* Formxtbf = nullptr;

namespace {
const char* const kBackupName = "derOzir.ivi";
// Tables the start-up and the login read: a file without them is no database of ours.
const char* const kCoreTablesSql = "select count(*) from sqlite_master where type='table' and "
                                   "lower(name) in ('userk','yhqxb','cl_sscdb','cl_sygsmcb')";
const int kCoreTables = 4;

QString caption() {
    return QStringLiteral("提示");
}

void tell(const QString& text) {
    Prompt::Box(text, caption(), Prompt::Buttons::Ok);
}

// Copies src into the held partial file `dst` and has it on disk before
// returning. False with the cause of the failing file call in FileFault.
bool copyToDisk(const QString& src, WholeFile::Partial& dst) {
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = !chunk.isEmpty() && WholeFile::writeAll(dst.fd(), chunk.constData(), chunk.size());
    }
    if (ok && ::fsync(dst.fd()) != 0) {
        FileFault::record(errno);
        ok = false;
    }
    return ok && in.error() == QFileDevice::NoError;
}

// The Part's message, then what went wrong and what to do.
QString withCause(const QString& message, int engineCode, const QString& folder) {
    return message + FileFault::reason(FileFault::classify(engineCode, folder));
}

int codeOf(const std::exception& e) {
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    return d ? d->code() : 0;
}

// The file opens with the program's key, is sound, holds the tables the program
// starts from and is no newer than the program.
enum class Verdict { Ours, NotOurs, Newer };
Verdict examine(db::Connection& c) {
    try {
        if (!db::DbCopy::quickCheck(c))
            return Verdict::NotOurs;
        db::Query q(&c);
        q.OpenWith(QLatin1String(kCoreTablesSql));
        if (q.Fields(0).AsInteger() != kCoreTables)
            return Verdict::NotOurs;
        return db::Schema::version(c) > db::Schema::programVersion() ? Verdict::Newer : Verdict::Ours;
    } catch (const std::exception&) {
        return Verdict::NotOurs;
    }
}

// Where the database replaced by a restore is kept: beside it, with the time.
QString safetyCopyName() {
    return ProgramDir::path() + QStringLiteral("dat/derozir.before-restore-") +
           Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".ivi");
}

// Folder keys: digits, Latin letters and Backspace; any other key is dropped
// with a beep, so a folder comes from the "..." picker.
bool folderKeyAllowed(QKeyEvent* k) {
    const QString t = k->text();
    if (t.isEmpty() || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        return true;
    const QChar c = t.at(0);
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c.unicode() == 8;
}
} // namespace

QString DefaultBackupFolder() {
    return ProgramDir::path() + QStringLiteral("backup");
}

QString BackupFileIn(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(kBackupName));
}

bool SameFolder(const QString& a, const QString& b) {
    const QFileInfo fa(a.trimmed()), fb(b.trimmed());
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

TFormxtbf::TFormxtbf(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Formxtbf"));
    setWindowTitle(QStringLiteral("数据备份与恢复"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    RadioButton1 = make<QRadioButton>(this, "RadioButton1", QStringLiteral("备份到系统默认路径"));
    RadioButton2 = make<QRadioButton>(this, "RadioButton2", QStringLiteral("备份到指定路径"));
    rb3 = make<QRadioButton>(this, "rb3", QStringLiteral("数据恢复时需选择的源数据路径(备份时的路径)"));
    RadioButton1->setChecked(true);
    v->addWidget(RadioButton1);
    v->addWidget(RadioButton2);

    auto* g = new QGridLayout;
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("路径:"));
    Edit1 = make<QLineEdit>(this, "Edit1");
    BitBtn4 = make<QPushButton>(this, "BitBtn4", QStringLiteral("..."));
    Edit2 = make<QLineEdit>(this, "Edit2");
    BitBtn5 = make<QPushButton>(this, "BitBtn5", QStringLiteral("..."));
    g->addWidget(Label1, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(BitBtn4, 0, 2);
    g->addWidget(rb3, 1, 0, 1, 3);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(BitBtn5, 2, 2);
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    auto* buttons = new QHBoxLayout;
    spb1 = make<QPushButton>(this, "spb1", QStringLiteral("备份"));
    spb2 = make<QPushButton>(this, "spb2", QStringLiteral("恢复"));
    spSkinButton3 = make<QPushButton>(this, "spSkinButton3", QStringLiteral("返回"));
    buttons->addStretch();
    for (QPushButton* b : {spb1, spb2, spSkinButton3}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);

    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("自动备份目录设置(退出软件时，会自动备份到指定的目录下)"));
    auto* auto1 = new QHBoxLayout(GroupBox1);
    Label2 = make<QLabel>(GroupBox1, "Label2", QStringLiteral("自动备份目录"));
    Edit213 = make<QLineEdit>(GroupBox1, "Edit213");
    Edit213->setReadOnly(true);
    BitBtn151 = make<QPushButton>(GroupBox1, "BitBtn151", QStringLiteral("选择备份目录"));
    auto1->addWidget(Label2);
    auto1->addWidget(Edit213, 1);
    auto1->addWidget(BitBtn151);
    v->addWidget(GroupBox1);
    v->addStretch();

    // As designed: the folder and the restore source wait for their radio button.
    Edit1->setEnabled(false);
    BitBtn4->setEnabled(false);
    Edit2->setEnabled(false);
    BitBtn5->setVisible(false);
    Edit1->installEventFilter(this);

    connect(RadioButton1, &QRadioButton::clicked, this, &TFormxtbf::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFormxtbf::RadioButton2Click);
    connect(rb3, &QRadioButton::clicked, this, &TFormxtbf::rb3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxtbf::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormxtbf::BitBtn5Click);
    connect(spb1, &QPushButton::clicked, this, &TFormxtbf::spb1Click);
    connect(spb2, &QPushButton::clicked, this, &TFormxtbf::spb2Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormxtbf::spSkinButton3Click);
    connect(BitBtn151, &QPushButton::clicked, this, &TFormxtbf::BitBtn151Click);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
}

TFormxtbf::~TFormxtbf() {
    if (Formxtbf == this)
        Formxtbf = nullptr;
}

void TFormxtbf::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormxtbf::closeEvent(QCloseEvent* e) {
    if (Formxtbf == this)
        Formxtbf = nullptr;
    QWidget::closeEvent(e);
    // Closing from a button (返回, after a backup) takes the MDI frame along; an
    // empty frame would stay behind otherwise. The frame's own close lands here first.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
}

bool TFormxtbf::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit1 && e->type() == QEvent::KeyPress && !folderKeyAllowed(static_cast<QKeyEvent*>(e))) {
        QApplication::beep();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TFormxtbf::focusMoved(QWidget* now) {
    // The restore source's "..." shows while its edit or the button itself has the focus.
    BitBtn5->setVisible(Edit2->isVisible() && (now == Edit2 || now == BitBtn5));
}

void TFormxtbf::FormShow() {
    Edit1->setText(DefaultBackupFolder());
    Edit213->setText(GlobalSettings->StrAutoPath);
    // Restoring is for the super user only.
    const bool super = AdminKit::loggedInAsSuperUser();
    spb2->setVisible(super);
    rb3->setVisible(super);
    Edit2->setVisible(super);
    if (!super)
        BitBtn5->setVisible(false);
}

void TFormxtbf::RadioButton1Click() {
    Edit1->setText(DefaultBackupFolder());
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    BitBtn4->setEnabled(false);
}

void TFormxtbf::RadioButton2Click() {
    Edit1->setEnabled(true);
    BitBtn4->setEnabled(true);
    Edit2->setEnabled(false);
    Edit1->setFocus();
}

void TFormxtbf::rb3Click() {
    Edit2->setEnabled(true);
    Edit2->setFocus();
    Edit1->setEnabled(false);
}

void TFormxtbf::BitBtn4Click() {
    auto* dlg = new Tqdljfm(this);
    if (QFileInfo(Edit1->text()).isDir())
        dlg->setFolder(Edit1->text());
    Modal::exec(dlg);
    delete dlg;
}

void TFormxtbf::BitBtn5Click() {
    const QString f = FileDialogs::getOpenFileName(this, caption(), ProgramDir::path(),
                                                   QStringLiteral("数据库文件 (*.ivi *.mdb);;mdb文件 (*.mdb)"));
    if (!f.isEmpty())
        Edit2->setText(f);
}

void TFormxtbf::BitBtn151Click() {
    auto* dlg = new TFormqdlj2(this);
    if (QFileInfo(GlobalSettings->StrAutoPath).isDir())
        dlg->setFolder(GlobalSettings->StrAutoPath);
    Modal::exec(dlg);
    delete dlg;
}

void TFormxtbf::spSkinButton3Click() {
    close();
}

void TFormxtbf::spb1Click() {
    if (rb3->isChecked()) {
        Prompt::ShowMessage(QStringLiteral("请您先选择备份路径！"));
        return;
    }
    Ttsfm* tip = tsfm();
    tip->showTip(QStringLiteral("系统正在进行数据备份,请稍候..."));
    const QString folder = Edit1->text();
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        tip->closeTip();
        tell(QStringLiteral("路径不存在，不能备份！"));
        return;
    }
    if (SameFolder(folder, ProgramDir::path() + QStringLiteral("dat"))) {
        tip->closeTip();
        tell(QStringLiteral("备份路径不对，不能备份！"));
        return;
    }
    // The copy is the file's bytes read under the engine's read lock, so it is
    // consistent even while another instance writes; it replaces an earlier backup
    // in that folder only when whole and read back with the key.
    try {
        db::DbCopy::copyTo(db::Connection::main(), BackupFileIn(folder), Secrets::databasePassword(),
                           db::DbCopy::Proof::Complete);
    } catch (const std::exception& e) {
        tip->closeTip();
        tell(withCause(QStringLiteral("数据备份出错，请确定退出了所有应用程序！"), codeOf(e), folder));
        return;
    }
    tip->closeTip();
    tell(QStringLiteral("数据备份完毕"));
    close();
}

void TFormxtbf::spb2Click() {
    // The restore controls are hidden from other operators; the handler asks too.
    if (!AdminKit::loggedInAsSuperUser()) {
        Prompt::ShowMessage(QStringLiteral("您不是admin操作员，没有此功能！"));
        return;
    }
    if (!rb3->isChecked() || Edit2->text().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请您先选择需恢复的源数据路径！"));
        return;
    }
    if (Prompt::Box(QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"), caption(),
                    Prompt::Buttons::YesNo) != Prompt::mrYes)
        return;
    Ttsfm* tip = tsfm();
    tip->showTip(QStringLiteral("系统正在进行数据恢复,请稍候..."));
    const QString source = Edit2->text();
    if (!QFileInfo(source).isFile()) {
        tip->closeTip();
        tell(QStringLiteral("以前备份的路径或文件找不到,不能恢复！"));
        return;
    }
    // The chosen file is copied beside the database and proven there: it must
    // open with the program's key, be sound and hold the program's tables.
    const QString failed = QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!");
    // One restore at a time; whoever holds the lock knows that partial files of
    // restores beside the database are what killed runs left, and removes them.
    const db::InstanceLock restoring(db::InstanceLock::restoreFileFor(ProgramDir::path()), db::InstanceLock::Exclusive);
    if (restoring.conflict()) {
        tip->closeTip();
        tell(QStringLiteral("另一个程序正在恢复数据，请等它完成后再试！"));
        return;
    }
    const QString dat = ProgramDir::path() + QStringLiteral("dat");
    db::DbCopy::removeLeftovers(dat, db::DbCopy::partialPatterns());
    const QString key = Secrets::databasePassword();
    // The incoming copy is a partial file, held while the restore uses it.
    FileFault::clear();
    WholeFile::Partial incomingFile;
    if (!incomingFile.create(ProgramDir::databaseFile() + QStringLiteral(".restore"), 0600) ||
        !copyToDisk(source, incomingFile)) {
        tip->closeTip();
        tell(withCause(failed, 0, dat));
        return;
    }
    const QString incoming = incomingFile.path();
    db::Connection in;
    Verdict verdict = Verdict::NotOurs;
    try {
        in.open(incoming, key);
        verdict = examine(in);
    } catch (const std::exception&) {
        verdict = Verdict::NotOurs;
    }
    if (verdict != Verdict::Ours) {
        in.close();
        incomingFile.remove();
        tip->closeTip();
        tell(verdict == Verdict::Newer ? QStringLiteral("所选备份的数据版本比本程序新,不能恢复！")
                                       : QStringLiteral("所选文件不是本系统的数据文件,不能恢复！"));
        return;
    }
    // The database being replaced is kept beside it first; then the backup's
    // contents go into the live database through the engine, so another instance
    // that has the file open goes on with the restored data, not a renamed-away file.
    db::Connection& live = db::Connection::main();
    QString safety;
    bool ok = false;
    QString upgradeNote;
    int failedCode = 0;
    try {
        // Never over an earlier safety copy (two restores within a second). The
        // database being replaced is kept as it is: a damaged one is what a
        // restore is often for, so its structure does not stop the restore.
        safety = db::DbCopy::copyToKept(live, safetyCopyName(), key, db::DbCopy::Proof::Complete);
        db::DbCopy::restoreInto(live, in);
        ok = true;
    } catch (const std::exception& e) {
        // Nothing changed: a failed online restore is rolled back by the engine.
        failedCode = codeOf(e);
    }
    if (ok) {
        // A backup of an older version is brought up to this program's schema.
        try {
            const db::Schema::Result r = db::Schema::upgrade(live, key);
            if (r.outcome == db::Schema::Outcome::Upgraded)
                upgradeNote = QStringLiteral("\n恢复的数据已从版本%1升级到版本%2。").arg(r.from).arg(r.to);
        } catch (const std::exception& e) {
            upgradeNote = QStringLiteral("\n恢复的数据未能升级到本程序的版本，请退出本系统后重新启动：") +
                          QString::fromUtf8(e.what());
            // A copy the failed upgrade kept (the restored data did not read back as it was).
            if (const auto* failed = dynamic_cast<const db::Schema::UpgradeFailed*>(&e);
                failed && !failed->keptCopy().isEmpty())
                upgradeNote +=
                    QStringLiteral("\n升级前的数据已保存为：") + QDir::toNativeSeparators(failed->keptCopy());
        }
    }
    in.close();
    incomingFile.remove();
    tip->closeTip();
    if (!ok) {
        if (!safety.isEmpty())
            QFile::remove(safety);
        tell(withCause(failed, failedCode, dat));
        return;
    }
    tell(QStringLiteral("数据已经恢复!\n原有的数据已保存为：") + QDir::toNativeSeparators(safety) + upgradeNote);
    close();
}
