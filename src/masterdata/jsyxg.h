#pragma once
#include "core/storedrecord.h"
#include "masterdata/xzjsy.h"

// The modify window of a driver, filled from the driver list's current row.
class TFormjsyxg : public DriverEditor {
    Q_OBJECT
public:
    explicit TFormjsyxg(QWidget* owner = nullptr);
    // The row's fields, then the driver's first photo.
    void fillFrom(const db::Query& row) override;

protected:
    QString refusalUnderLock() override;
    void afterWrite() override;

private:
    QString oldLicenceNo_;
    QString oldReviewDate_;
    bool oldNumberShared_ = false; // another driver holds the number this one had
    Stored::Seen photos_;          // the driver's photos as the window was filled
};
