#pragma once
#include "platform/picture/jpegcodec.h"

#include <QDialog>

class DBGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The pictures of one vehicle in cl_cltpb, found by plate. Writers run inside
// the caller's transaction when there is one.
namespace VehiclePictures {
// Appends one picture (JPEG bytes) through qsave2.
void append(const QString& plate, const QString& name, const QByteArray& jpeg);
// Deletes every picture of the plate.
void removeAll(const QString& plate);
// Every picture of the plate replaced by this one, without a name.
void replaceAll(const QString& plate, const QByteArray& jpeg);
// The plate's first picture (on qdctp); a null picture when there is none or it cannot be read.
picture::Picture first(const QString& plate);
// The bytes to store for a shown picture; an empty array, with the reason shown
// to the operator, when it cannot become a JPEG.
QByteArray jpegForStorage(const picture::Picture& p);
// A label showing a picture (a null picture clears it).
void show(QLabel* image, const picture::Picture& p);
} // namespace VehiclePictures

// "其它图片管理": the pictures of the vehicle whose plate is in editcp, listed with
// their names, added from files, deleted, saved to files and opened in the viewer.
class TFormqttp : public QDialog {
    Q_OBJECT
public:
    explicit TFormqttp(QWidget* parent = nullptr);

    QLineEdit* editcp; // the vehicle's plate (hidden, read-only)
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

    const picture::Picture& shownPicture() const { return shown_; }

    void FormShow();
    void DBGrid1CellClick();
    void BitBtn1Click();
    void spSkinButton4Click();
    void spSkinButton3Click();
    void spSkinButton1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openList();
    void showPicture(const picture::Picture& p);
    picture::Picture shown_;
};
