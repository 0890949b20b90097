#pragma once
#include "core/kit/columns.h"
#include "platform/picture/jpegcodec.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QLineEdit;
class QPushButton;

// The picture window of one record (a vehicle's pictures, a driver's photos):
// the pictures stored under the key in editcp, listed with their names, added
// from files, deleted, saved to files and opened in the viewer. A window
// declares its table and key; storing a new row is its own.
class PictureListWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit* editcp; // the record's key (hidden, read-only)
    DBGrid* DBGrid1;
    QLabel* Image1;
    QLineEdit* Edit1; // the chosen picture file
    QPushButton* BitBtn1;
    QLineEdit* Edit2;           // the picture's name
    QPushButton* spSkinButton4; // 保存图片
    QPushButton* spSkinButton3; // 删除图片
    QPushButton* spSkinButton1; // 图片下载
    QPushButton* spSkinButton2; // 放大预览
    QPushButton* BitBtn2;       // hidden: the preview

    // The picture Image1 shows.
    const picture::Picture& shownPicture() const { return shown_; }

    void FormShow();
    void DBGrid1CellClick();
    void BitBtn1Click();
    void spSkinButton4Click();
    void spSkinButton3Click();
    void spSkinButton1Click();
    void BitBtn2Click();

protected:
    struct Declaration {
        QString caption;
        QSize size;
        QString boxCaption;
        QString table;      // the pictures' table
        QString keyColumn;  // the record's key in it, bound from editcp
        QString blobColumn; // the JPEG bytes
        Cols columns;
        unsigned char viewerKind; // PictureKind the viewer is opened with
        // A stored picture that cannot be read, or a download with no picture
        // shown, is told to the operator; otherwise it passes in silence.
        bool tellMissingPicture;
        // The record the pictures hang on, found by the key in editcp: a picture
        // is not stored for one deleted on another workstation.
        QString ownerTable;
        QString ownerKey;
    };
    PictureListWindow(QWidget* parent, Declaration d);

    // Appends the picture under the name in Edit2 for the key in editcp.
    virtual void storePicture(const QByteArray& jpeg) = 0;

    void openList();
    void showPicture(const picture::Picture& p);
    void showEvent(QShowEvent* e) override;

    const Declaration d_;

private:
    picture::Picture shown_;
};
