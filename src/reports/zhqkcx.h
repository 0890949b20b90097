#pragma once
#include "statwindow.h"
#include <functional>

#include <QDateTime>
#include <QVariantMap>

class DBGrid;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "综合情况查询": one row per vehicle with its institution's staffing, its type
// as a tick, its insurance policy within a date window and its last annual
// inspection, assembled into cl_zhqkb and listed from there.
class TFormzhqkcx : public StatsFrame {
    Q_OBJECT
public:
    TFormzhqkcx();

    QLineEdit* Edit1 = nullptr;           // 输入车牌号码 (contained)
    QLineEdit* Edit2 = nullptr;           // 车辆使用单位 (contained)
    QPushButton* BitBtn1 = nullptr;       // hidden: insurance dates and rebuild
    QPushButton* BitBtn2 = nullptr;       // ">>>" institution look-up
    QPushButton* BitBtn3 = nullptr;       // hidden: rebuild of the advanced query
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton3 = nullptr; // 高级查询
    QPushButton* spSkinButton6 = nullptr; // 导出Excel
    QPushButton* spSkinButton2 = nullptr; // 返回
    QProgressBar* pg1 = nullptr;
    QLabel* Label3 = nullptr;
    DBGrid* DBGrid1 = nullptr;

    // Nothing is listed until 查询.
    void FormShow() override {}
    void BitBtn1Click();
    void spSkinButton3Click();
    void BitBtn3Click();
    void spSkinButton6Click();

    // Replaces this window's rows of cl_zhqkb with one row per vehicle of
    // cl_cldab matching `vehicleFilter` (a where clause bound to `values`), with
    // the latest (or earliest) policy dated from d0 to d1, in one transaction;
    // `list` opens the grid on the new rows (given their key) before it commits,
    // so work stopped anywhere leaves table and grid as they were.
    void rebuild(const QString& vehicleFilter, const QVariantMap& values, const QDateTime& d0, const QDateTime& d1,
                 bool latestPolicy, const std::function<void(qint64 key)>& list = {});
    // The key of this window's rows in cl_zhqkb (0 before the first rebuild).
    qint64 runKey() const { return runKey_; }

private:
    // Every vehicle, the earliest policy of the last 410 days (the advanced query's rebuild).
    void rebuildAll(const std::function<void(qint64 key)>& list);
    qint64 runKey_ = 0;
};

// The statement that fills cl_zhqkb for the vehicles of cl_cldab matching
// `vehicleFilter` (":runid", ":rq0", ":rq1" and the filter's values bound).
QString StatusRowsSql(const QString& vehicleFilter, bool latestPolicy);

extern TFormzhqkcx* Formzhqkcx;

// An institution look-up into `into`: the institutions whose name or mnemonic
// contains its text; one is taken at once, several go to the chooser. When none
// matches, the focus moves to `onNone` (if any). The ">>>" button hides.
void LookUpInstitution(QWidget* owner, QLineEdit* into, QWidget* onNone, QWidget* button);
