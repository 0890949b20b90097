#pragma once
#include "platform/picture/jpegcodec.h"

#include <QDialog>

class DBGrid;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The photos of one driver: listed, added with a name, renamed, deleted, saved
// to a file and opened in the viewer.
class TFormjsytp : public QDialog {
    Q_OBJECT
public:
    explicit TFormjsytp(QWidget *parent = nullptr);

    QLineEdit *editcp; // the driver's licence number (hidden, read-only)
    DBGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *N1;
    QLabel *Image1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QLineEdit *Edit2;
    QPushButton *spSkinButton4;
    QPushButton *spSkinButton3;
    QPushButton *spSkinButton1;
    QPushButton *spSkinButton2;
    QPushButton *BitBtn2;

    // The picture Image1 shows.
    const picture::Picture &shownPicture() const { return shown_; }

    void FormShow();
    void DBGrid1CellClick();
    void BitBtn1Click();
    void spSkinButton4Click();
    void spSkinButton3Click();
    void N1Click();
    void spSkinButton1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void openList();
    void showPicture(const picture::Picture &p);
    picture::Picture shown_;
};
