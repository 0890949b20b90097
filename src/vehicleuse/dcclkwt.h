#pragma once
#include "masterdata/khgl.h"

#include <QDialog>

class DBGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TTreeUtils;

// "单位和车辆查询": the vehicles in qkhcx beside the region tree. The caller
// fills qkhcx with its matches first; the tree and "查询" refill it; on Yes
// the caller reads the current row of qkhcx.
class TFormdcclkwt : public QDialog {
    Q_OBJECT
public:
    explicit TFormdcclkwt(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QPushButton* spSkinButton1; // 查询
    QPushButton* BitBtn1;       // 选择
    QPushButton* BitBtn2;       // 取消
    QPushButton* BitBtn3;       // 新增 (hidden, no action)
    QPushButton* BitBtn4;       // 修改 (hidden, no action)
    QPushButton* BitBtn5;       // 返回 (hidden, no action)
    RegionTree::Panel regions;
    QTreeWidget* tree1;
    DBGrid* DBGrid1;
    QLabel* lblNodeCaption;
    QLabel* lblNodeIndex;
    QLabel* lblParentCaption;
    QLabel* lblParentIndex;

    TTreeUtils* treeUtils() const { return regions.utils; }

    void FormShow();
    void tree1Click();
    void spSkinButton1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool shown_ = false;
};

// Where the chosen vehicle goes in the calling window.
struct UnitVehicleFields {
    QLineEdit* unit;                // := sscd; its text is the search text
    QLineEdit* plate = nullptr;     // := cphm (record editors)
    QLineEdit* ownerDept = nullptr; // := zgbm (inspection and insurance editors)
};

// The "选择" / ">>>" beside a unit field: vehicles whose institution name or
// plate contains the unit field's text (allVehicles: every vehicle). No match
// leaves the fields as they are and puts the focus on the window's Edit1; one
// match is taken at once (the focus then goes to the plate field); several
// open TFormdcclkwt. True when the fields were filled.
bool ChooseUnitAndVehicle(QWidget* window, const UnitVehicleFields& into, bool allVehicles = false);
