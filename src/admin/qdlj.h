#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// What both backup-folder pickers share: a drive list, the folder list of the
// chosen drive, the database files of the shown folder, "新建文件夹" and "确定&Y".
class TFolderPicker : public QDialog {
    Q_OBJECT
public:
    QLabel* Label1; // the hint
    QComboBox* DriveComboBox1;
    QListWidget* DirectoryListBox1;
    QListWidget* FileListBox1;
    QPushButton* BitBtn1; // 新建文件夹
    QPushButton* BitBtn2; // 确定&Y

    // The folder the list shows.
    QString folder() const { return folder_; }
    void setFolder(const QString& path);
    // The shown folder as the backup window takes it: no trailing separator,
    // except for the root itself.
    QString chosenFolder() const;

public Q_SLOTS:
    void DirectoryListBox1DblClick(QListWidgetItem* item);
    void DriveComboBox1Change();
    void BitBtn1Click();
    virtual void BitBtn2Click() = 0;

protected:
    TFolderPicker(QWidget* owner, const QString& caption, const QString& hint, const QString& driveErrorCaption,
                  bool refuseReadOnly);

private:
    void fillDrives();
    void selectDriveOf(const QString& path);
    void backToHomeDrive();
    QString driveErrorCaption_;
    bool refuseReadOnly_;
    QString folder_;
};

// Picks the folder a backup goes to; writes it into the backup window's 路径.
class Tqdljfm : public TFolderPicker {
    Q_OBJECT
public:
    explicit Tqdljfm(QWidget* owner = nullptr);
public Q_SLOTS:
    void BitBtn2Click() override;
};
