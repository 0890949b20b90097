#pragma once
#include "core/kit/listwindow.h"
#include "masterdata/khgl.h"

class QLabel;
class QTreeWidget;
class TTreeUtils;

// "车辆档案信息管理": the vehicle file beside the region tree of the institutions.
class TFormcldacx : public ListWindow {
    Q_OBJECT
public:
    TFormcldacx();

    RegionTree::Panel regions;
    QTreeWidget* tree1 = nullptr;
    QLabel* lblNodeCaption = nullptr;
    QLabel* lblNodeIndex = nullptr;
    QLabel* lblParentCaption = nullptr;
    QLabel* lblParentIndex = nullptr;
    QPushButton* AdvancedButton = nullptr; // 高级查询
    QPushButton* PicturesButton = nullptr; // 图片信息管理

    TTreeUtils* treeUtils() const { return regions.utils; }

    void FormShow() override;
    void tree1Click();
    void AdvancedClick();
    void PicturesClick();
};

extern TFormcldacx* Formcldacx;
