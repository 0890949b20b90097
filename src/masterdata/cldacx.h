#pragma once
#include "core/kit/listwindow.h"
#include "masterdata/khgl.h"

// "车辆档案信息管理": the vehicle file beside the region tree of the institutions.
class TFormcldacx : public ListWindow, public RegionTree::Side {
    Q_OBJECT
public:
    TFormcldacx();

    QPushButton* AdvancedButton = nullptr; // 高级查询
    QPushButton* PicturesButton = nullptr; // 图片信息管理

    void FormShow() override;
    void tree1Click();
    void AdvancedClick();
    void PicturesClick();
};

extern TFormcldacx* Formcldacx;
