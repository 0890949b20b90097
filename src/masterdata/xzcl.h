#pragma once
#include "core/kit/editor.h"
#include "platform/picture/jpegcodec.h"

#include <QVariantMap>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The vehicle editor of the add and modify windows: the vehicle's fields, its
// institution (chosen with "选择"), and one picture.
class VehicleEditor : public Editor {
    Q_OBJECT
public:
    QPushButton* BitBtn10 = nullptr;      // 选择: the institution
    QPushButton* PictureButton = nullptr; // ">>>" of the picture path (BitBtn1)
    QPushButton* DeletePictureButton = nullptr;
    QGroupBox* PictureBox = nullptr;
    QLabel* Image1 = nullptr;
    QComboBox* ComboBox1 = nullptr;

    // The picture the window shows (and would store).
    const picture::Picture& shownPicture() const { return shown_; }

    void BitBtn10Click();
    void PictureButtonClick();
    virtual void DeletePictureClick();

protected:
    VehicleEditor(QWidget* owner, Mode mode, const QString& caption);

    // The checks both windows share, in their order, then the institution row.
    bool extraChecks() override;
    void clearFields() override;

    void showPicture(const picture::Picture& p);
    QString plate() const;
    // The institution (jf_dwmcb) of edwdjh as read by the last save's checks.
    QVariantMap institution_;
    // Puts the brand, model, type and colour into the auxiliary lists.
    void learnAuxValues();

    picture::Picture shown_;

private:
    void readInstitution();
};

// Recounts the vehicles of an institution into sycls of the institution and of
// each of its vehicles.
void RecountInstitutionVehicles(const QString& dwdjh);

// "新增车辆信息": adds vehicles within their institution's quota; stays open for the next one.
class TFormxzcl : public VehicleEditor {
    Q_OBJECT
public:
    explicit TFormxzcl(QWidget* owner = nullptr);

protected:
    bool extraChecks() override;
    void afterWrite() override;
    void showEvent(QShowEvent* e) override;

private:
    QByteArray pictureJpeg_; // made before anything is written
};
