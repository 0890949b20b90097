#pragma once
#include "core/storedrecord.h"
#include "masterdata/xzcl.h"

// "修改车辆": changes one vehicle, addressed by its iid (its plate cannot change here). Its picture buttons act at
// once.
class TFormxgcl : public VehicleEditor {
    Q_OBJECT
public:
    explicit TFormxgcl(QWidget* owner = nullptr);

    QPushButton* SavePictureButton = nullptr; // 保存图片

    // The list's current row, its unit name from the institution, and the vehicle's first picture.
    void fillFrom(const db::Query& row) override;
    void DeletePictureClick() override;
    void SavePictureClick();

protected:
    void afterWrite() override;

private:
    QString storedDwdjh_; // the institution the vehicle belonged to when the window was filled
    QString shownState_;  // the state (Dqzt) the window was filled with
    // The vehicle's pictures as the window was filled (or as its own picture
    // button last left them): the buttons replace or delete all of them.
    Stored::Seen pictures_;
    Stored::Seen readPictures(const QString& plate) const;
};
