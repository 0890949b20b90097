#pragma once
#include "core/kit/listwindow.h"

#include <QVariantMap>
#include <functional>

class QLineEdit;
class QPushButton;

// The kit's list buttons under the names the incident lists give them.
struct IncidentListButtons {
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton2 = nullptr; // 返回
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改
    QPushButton* spSkinButton5 = nullptr; // 删除
    QPushButton* spSkinButton6 = nullptr; // 导出Excel
    void nameButtons(ListWindow* w);
};

// "违章信息管理": the traffic violations; deleting one removes its fine line too.
class TFormwzjlcx : public ListWindow, public IncidentListButtons {
    Q_OBJECT
public:
    TFormwzjlcx();

    QLineEdit* Edit1 = nullptr;     // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr;     // 违章日期从
    QLineEdit* Edit3 = nullptr;     // 到
    QLineEdit* edwmc = nullptr;     // 单位名称 (contains)
    QPushButton* BitBtn1 = nullptr; // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr; // date ">>>" of Edit3
    QPushButton* BitBtn4 = nullptr; // unit choice

    void FormShow() override;
    void QueryClick() override;
    void DeleteClick() override;
    void BitBtn4Click();
};

extern TFormwzjlcx* Formwzjlcx;

// " and <column>>= :rq0 " / " and <column><= :rq1 " for the filled date
// fields, their values converted into `values`; a text that is no date
// throws the conversion error.
QString DateRange(const QString& column, const QLineEdit* from, const QLineEdit* to, QVariantMap& values);
// Closes the list query, then runs `build` (which may throw a conversion
// error: shown, and the list stays closed) and opens the statement it gives.
bool RequeryList(db::Query* q, const std::function<QString(QVariantMap&)>& build);
