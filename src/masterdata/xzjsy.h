#pragma once
#include "core/kit/editor.h"
#include "platform/picture/jpegcodec.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The driver editor of both windows: two tabs, the person and licence fields,
// and one photo. The add and modify windows differ in checks, Enter handling,
// date buttons and what follows the record.
class DriverEditor : public Editor {
    Q_OBJECT
public:
    QTabWidget *PageControl1 = nullptr;
    QLineEdit *Edit25 = nullptr; // the chosen picture file
    QPushButton *BitBtn7 = nullptr;
    QPushButton *spSkinButton3 = nullptr;
    QLabel *Image1 = nullptr;

    const picture::Picture &chosenPicture() const { return chosen_; }
    void BitBtn7Click();
    void spSkinButton3Click();

protected:
    DriverEditor(QWidget *owner, Mode mode, const QString &caption);

    bool extraChecks() override;
    void afterWrite() override;
    void clearFields() override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // Shows a picture in the preview (a null one clears it).
    void showPicture(const QImage &img);
    // The licence number as stored: surrounding blanks would break the link to the photos.
    QString licenceNo() const;

    picture::Picture chosen_;
    QByteArray photoJpeg_; // the chosen photo as stored, made before anything is written

private:
    void layoutTabs();
};

// The add window: a new driver, his photo and his licence-review due row.
class TFormxzjsy : public DriverEditor {
    Q_OBJECT
public:
    explicit TFormxzjsy(QWidget *owner = nullptr);

protected:
    void afterWrite() override;
};
