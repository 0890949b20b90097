#pragma once
#include "core/kit/listwindow.h"

class QLineEdit;
class QPushButton;

// "二保管理": the second-level maintenance records (each its own due row).
class TFormebcx : public ListWindow {
    Q_OBJECT
public:
    TFormebcx();

    QLineEdit* Edit1 = nullptr;     // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr;     // 运营证号 (exact)
    QLineEdit* Edit3 = nullptr;     // 备注 (prefix)
    QPushButton* BitBtn1 = nullptr; // 查询
    QPushButton* BitBtn2 = nullptr; // 新增
    QPushButton* BitBtn3 = nullptr; // 修改
    QPushButton* BitBtn4 = nullptr; // 删除
    QPushButton* BitBtn5 = nullptr; // 导出Excel
    QPushButton* BitBtn6 = nullptr; // 返回

    void FormShow() override;
    void AddClick() override;
    void ModifyClick() override;
    void DeleteClick() override;
};

extern TFormebcx* Formebcx;
