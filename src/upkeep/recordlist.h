#pragma once
#include "core/kit/listwindow.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The inspection and insurance lists: plate prefix, a date range that starts
// with the last 360 days, a kind combo ("所有": no filter), part of the unit
// name; delete takes the record's ledger line and due row with it.
class DatedRecordList : public ListWindow {
    Q_OBJECT
public:
    struct Setup {
        QString caption;
        db::Query* list;
        const char* table;      // e.g. "cl_yjjlb"
        const char* dateColumn; // the range filter's column
        const char* kindColumn; // the combo's column (exact match)
        QString fromLabel, kindLabel;
        QStringList kinds;
        QString category;                       // the ledger line's Fylb
        std::function<int(int riid)> deleteDue; // removes the due row
    };

    QLineEdit* Edit1 = nullptr;           // 车牌号
    QLineEdit* Edit2 = nullptr;           // date from
    QLineEdit* Edit3 = nullptr;           // 到
    QComboBox* ComboBox1 = nullptr;       // kind
    QLineEdit* edwmc = nullptr;           // 单位名称
    QPushButton* BitBtn1 = nullptr;       // date ">>>" of Edit2
    QPushButton* BitBtn2 = nullptr;       // date ">>>" of Edit3
    QPushButton* BitBtn4 = nullptr;       // unit ">>>"
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton2 = nullptr; // 返回
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改
    QPushButton* spSkinButton5 = nullptr; // 删除
    QPushButton* spSkinButton6 = nullptr; // 导出Excel

    void FormShow() override;
    void QueryClick() override;
    void DeleteClick() override;
    void BitBtn4Click();

protected:
    explicit DatedRecordList(const Setup& s);

private:
    void open(const QString& sql, const QVariantMap& values);
    Setup s_;
};
