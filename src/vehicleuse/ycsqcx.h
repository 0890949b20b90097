#pragma once
#include "core/kit/listwindow.h"

class QAction;
class QCheckBox;
class QMenu;

// "用户申请管理": the requests, with their approval, cancelled dispatch,
// closing and reopening.
class TFormycsqcx : public ListWindow {
    Q_OBJECT
public:
    TFormycsqcx();

    QCheckBox* cbb1 = nullptr;         // 显示关闭记录
    QPushButton* MenuButton = nullptr; // 申请单管理
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; // 领导审批
    QAction* N2 = nullptr; // 取消出车
    QAction* N3 = nullptr; // 关闭申请
    QAction* N4 = nullptr; // 开启申请

    void QueryClick() override;
    void ModifyClick() override;
    void DeleteClick() override;
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();

private:
    bool hasRequest() const;
    void setClosed(const QString& flag);
};

extern TFormycsqcx* Formycsqcx;
