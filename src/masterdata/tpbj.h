#pragma once
#include "platform/picture/jpegcodec.h"

#include <QDialog>

class PictureView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;

// The picture viewer: steps through the picture set held in dbhouse->qdctp
// (vehicle pictures when PictureKind is 1, else driver photos) and zooms.
class TFormtpbj : public QDialog {
    Q_OBJECT
public:
    explicit TFormtpbj(QWidget *parent = nullptr);

    // The openers' sequence: PictureKind, the set of one vehicle (kind 1, by
    // plate) or one driver (else, by licence number) on qdctp, its first
    // picture shown, the viewer run modally and freed.
    static void openSet(QWidget *owner, unsigned char kind, const QString &key);

    // Shows the picture of qdctp's current row (cleared, with a message, when
    // it cannot be read).
    void showCurrent();

    PictureView *ImageEnView1;
    QToolButton *BitBtn3;
    QToolButton *BitBtn4;
    QPushButton *BitBtn7;
    QPushButton *BitBtn10;
    QCheckBox *CheckBox_fit;
    QSlider *TrackBar_ImageEn_Zoom;
    // Hidden controls.
    QPushButton *BitBtn5;
    QPushButton *BitBtn6;
    QProgressBar *ProgressBar1;
    QWidget *Panel1;
    QTabWidget *PageControl1;
    QLineEdit *Edit11;
    QLineEdit *Edit12;
    QLineEdit *Edit13;
    QSlider *TrackBar2;
    QSlider *TrackBar3;
    QSlider *TrackBar4;
    QSlider *TrackBar6;
    QComboBox *ComboBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;

    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn7Click();
    void TrackBar_ImageEn_ZoomChange();
    void CheckBox_fitClick();
    void FormShow();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildHiddenPanel();
    picture::Picture shown_;
};
