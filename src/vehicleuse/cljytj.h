#pragma once
#include "core/kit/columns.h"
#include "reports/statwindow.h"

#include <QVariantMap>

class DBGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
namespace db {
class Query;
}

// The refuelling totals over a date range (upper grid, on qcljytj) and the
// refuellings behind a clicked total (lower grid, on qjycx); both export to
// the program's own .xls files. Reads only.
class RefuelTotalsWindow : public StatsFrame {
    Q_OBJECT
public:
    QLineEdit* Edit1 = nullptr;           // plate or card number (prefix)
    QLineEdit* Edit2 = nullptr;           // 加油日期从
    QLineEdit* Edit3 = nullptr;           // 到
    QComboBox* ComboBox1 = nullptr;       // 是否油卡
    QComboBox* ComboBox2 = nullptr;       // 所属车队
    QPushButton* BitBtn1 = nullptr;       // Edit1's ">>>"
    QPushButton* BitBtn2 = nullptr;       // date ">>>" of Edit2
    QPushButton* BitBtn3 = nullptr;       // date ">>>" of Edit3
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton6 = nullptr; // 导出汇总 / 导出Excel
    QPushButton* spSkinButton3 = nullptr; // 导出下面明细
    QPushButton* spSkinButton4 = nullptr; // 返回
    DBGrid* DBGrid1 = nullptr;
    DBGrid* DBGrid2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QStatusBar* sb1 = nullptr;

    QString panelText(int i) const;

    void FormShow() override;
    virtual void QueryClick();
    void DBGrid1CellClick();
    void ExportTotalsClick();
    void ExportDetailsClick();

protected:
    struct Kind {
        QString caption, filterLabel, detailsCaption, exportCaption;
        QString key;        // cphm or ykbh: the prefix filter and the detail key
        QString totalsHead; // the select list and the group
        QString groupTail;
        Cols columns; // the upper grid
    };
    RefuelTotalsWindow(const Kind& kind);
    virtual void pickKey() = 0;

    void closeEvent(QCloseEvent* e) override;

private:
    QString filterSql(QVariantMap& values, bool withFleet) const;
    Kind kind_;
    QList<QLabel*> panels_;
};

// "车辆加油统计": litres and amount per plate.
class TFormcljytj : public RefuelTotalsWindow {
    Q_OBJECT
public:
    TFormcljytj();

protected:
    void pickKey() override;
};

extern TFormcljytj* Formcljytj;
