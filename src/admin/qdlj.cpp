/*
 * Lets the user walk through drives and folders to pick a place for backups. Every move ends in
 * setFolder(), which stores folder_, selects the matching drive and rebuilds the folder and file
 * lists from it. A newly chosen drive is tested first, and a refused one sends the picker back to
 * the program's own drive. The derived dialogs supply BitBtn2Click, which takes chosenFolder() and
 * closes with mrYes.
 */
#include "qdlj.h"

#include "core/paths.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "xtbf.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {
// The item text is an indented name, so the full path travels in this role and is what a double
// click opens.
const int kPathRole = Qt::UserRole;

QString homeDrive() {
    return QStorageInfo(ProgramDir::path()).rootPath();
}
} // namespace

// The drives are filled and the program folder is shown before the signals are connected, so
// building the lists does not count as a choice by the user.
TFolderPicker::TFolderPicker(QWidget* owner, const QString& caption, const QString& hint,
                             const QString& driveErrorCaption, bool refuseReadOnly)
    : QDialog(owner), driveErrorCaption_(driveErrorCaption), refuseReadOnly_(refuseReadOnly) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    Label1 = make<QLabel>(this, "Label1", hint);
    v->addWidget(Label1);
    auto* g = new QGridLayout;
    DirectoryListBox1 = make<QListWidget>(this, "DirectoryListBox1");
    FileListBox1 = make<QListWidget>(this, "FileListBox1");
    DriveComboBox1 = make<QComboBox>(this, "DriveComboBox1");
    g->addWidget(DirectoryListBox1, 0, 0);
    g->addWidget(FileListBox1, 0, 1, 2, 1);
    g->addWidget(DriveComboBox1, 1, 0);
    v->addLayout(g, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("新建文件夹"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("确定&Y"));
    BitBtn1->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    v->addLayout(buttons);
    resize(520, 360);

    fillDrives();
    setFolder(ProgramDir::path());

    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, &TFolderPicker::DirectoryListBox1DblClick);
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TFolderPicker::DriveComboBox1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TFolderPicker::BitBtn1Click);
    // The slot is virtual, so the click reaches the override of the derived dialog.
    connect(BitBtn2, &QPushButton::clicked, this, &TFolderPicker::BitBtn2Click);
}

// The program's drive comes first and the other mounted volumes follow; contains() keeps a root
// from being listed twice.
void TFolderPicker::fillDrives() {
    QStringList roots{homeDrive()};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && !roots.contains(v.rootPath()))
            roots << v.rootPath();
    // The first entry added to an empty combo box becomes current and would otherwise signal a
    // change of drive.
    QSignalBlocker block(DriveComboBox1);
    DriveComboBox1->clear();
    for (const QString& r : roots)
        DriveComboBox1->addItem(r, r);
}

void TFolderPicker::selectDriveOf(const QString& path) {
    const QString root = QStorageInfo(path).rootPath();
    int i = DriveComboBox1->findData(root);
    // Without the block, setting the index would run DriveComboBox1Change, which shows the drive's
    // root in place of the folder just set.
    QSignalBlocker block(DriveComboBox1);
    // A volume missing from the list, such as one mounted since it was filled, is added so that it
    // can be selected.
    if (i < 0) {
        DriveComboBox1->addItem(root, root);
        i = DriveComboBox1->count() - 1;
    }
    DriveComboBox1->setCurrentIndex(i);
}

void TFolderPicker::setFolder(const QString& path) {
    // Absolute and cleaned, so folder_ does not depend on the working directory and holds no "..".
    folder_ = QDir::cleanPath(QDir(path).absolutePath());
    selectDriveOf(folder_);

    // The folder's ancestors from the root down, then its own subfolders.
    DirectoryListBox1->clear();
    QStringList chain;
    // Each step up is put in front: /home/a gives "/", "/home", "/home/a". The loop ends at the
    // root or where the parent cannot be entered.
    for (QDir d(folder_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    // Two spaces per level: in the example the three ancestors are indented by 0, 2 and 4 and the
    // subfolders by 6.
    int depth = 0;
    for (const QString& p : chain) {
        // QFileInfo::fileName() is empty for a root, so the root is shown by its path.
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto* it = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, DirectoryListBox1);
        it->setData(kPathRole, p);
        ++depth;
    }
    // Must come before the subfolders are added: at this point the last line is the shown folder
    // itself.
    DirectoryListBox1->setCurrentRow(DirectoryListBox1->count() - 1);
    const QDir here(folder_);
    for (const QString& sub : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* it = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, DirectoryListBox1);
        it->setData(kPathRole, here.filePath(sub));
    }

    // Backups are this program's database files; older ones kept the .mdb name.
    FileListBox1->clear();
    FileListBox1->addItems(here.entryList({QStringLiteral("*.ivi"), QStringLiteral("*.mdb")}, QDir::Files, QDir::Name));
}

// The length test keeps "/" from being cut down to an empty string.
QString TFolderPicker::chosenFolder() const {
    QString f = folder_;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

void TFolderPicker::DirectoryListBox1DblClick(QListWidgetItem* item) {
    if (item)
        setFolder(item->data(kPathRole).toString());
}

// Also puts the drive box back, since setFolder() selects the drive of the folder it shows.
void TFolderPicker::backToHomeDrive() {
    setFolder(homeDrive());
}

// The ready and read-only tests apply only when the dialog was built with refuseReadOnly; the
// write trial applies to both pickers. Each refusal shows its message and returns to the program's
// drive, so setFolder(root) is reached only by a drive that passed.
void TFolderPicker::DriveComboBox1Change() {
    const QString root = DriveComboBox1->currentData().toString();
    const QStorageInfo info(root);
    if (refuseReadOnly_ && !info.isReady()) {
        Prompt::Box(QStringLiteral("驱动器内没有磁盘!"), driveErrorCaption_, Prompt::Buttons::Ok, Prompt::Icon::Error);
        backToHomeDrive();
        return;
    }
    if (refuseReadOnly_ && info.isReadOnly()) {
        Prompt::Box(QStringLiteral("光盘是只读的存储器，不能保存!"), driveErrorCaption_, Prompt::Buttons::Ok,
                    Prompt::Icon::Error);
        backToHomeDrive();
        return;
    }
    if (root != homeDrive()) {
        // Another drive is tried by making a folder there and removing it again.
        QDir d(root);
        // A "data" folder already there counts as a pass without a trial, and is not removed
        // afterwards because this code did not make it.
        const bool existed = d.exists(QStringLiteral("data"));
        if (!existed && !d.mkdir(QStringLiteral("data"))) {
            Prompt::Box(QStringLiteral("软盘不可写，请检查软盘是否写保护!"), driveErrorCaption_, Prompt::Buttons::Ok,
                        Prompt::Icon::Error);
            backToHomeDrive();
            return;
        }
        if (!existed)
            d.rmdir(QStringLiteral("data"));
    }
    setFolder(root);
}

void TFolderPicker::BitBtn1Click() {
    QString name;
    if (!Prompt::InputQuery(QStringLiteral("新建文件夹"), QStringLiteral("新文件夹名称："), name) || name.isEmpty())
        return;
    // The answer is a folder name inside the shown folder, never a path.
    const bool plainName = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                           name != QLatin1String(".") && name != QLatin1String("..");
    // mkdir also fails when the name already exists, so that case gets the same message.
    if (!plainName || !QDir(folder_).mkdir(name)) {
        Prompt::ShowMessage(QStringLiteral("文件夹不能创建：") + name);
        return;
    }
    // Reads the same folder again so the new subfolder appears; the picker does not enter it.
    setFolder(folder_);
}

Tqdljfm::Tqdljfm(QWidget* owner)
    : TFolderPicker(owner, QStringLiteral("确定路径"), QStringLiteral("提示：双击左边列表的目录选择备份目录"),
                    QStringLiteral("沛衡软件提示"), true) {
    setObjectName(QStringLiteral("qdljfm"));
}

// The choice is written to the backup window first and replaced by the "data" folder if it turns
// out to be the database folder. The dialog closes with mrYes either way, so the caller should
// read the path from Edit1.
void Tqdljfm::BitBtn2Click() {
    const QString f = chosenFolder();
    if (Formxtbf) {
        Formxtbf->Edit1->setText(f);
        // The database's own folder is no place for a backup.
        if (SameFolder(f, ProgramDir::path() + QStringLiteral("dat"))) {
            Prompt::Box(QStringLiteral("不是系统备份路径，错误的路径!"), QStringLiteral("提示"), Prompt::Buttons::Ok,
                        Prompt::Icon::Information);
            Formxtbf->Edit1->setText(ProgramDir::path() + QStringLiteral("data"));
        }
    }
    done(Prompt::mrYes);
}
