#pragma once
#include "statwindow.h"

#include <QString>

class DBGrid;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

// "欠款统计": per customer name and telephone, the debts registered in a date
// range minus the repayments registered in it. Each window keeps its result in
// x_khqkb under a key of its own, so statistics run by several operators at
// once never see or delete each other's rows.
class TFormqktj : public StatsFrame {
    Q_OBJECT
public:
    TFormqktj();

    QLineEdit* Edit1 = nullptr;           // 客户名称 (prefix)
    QLineEdit* Edit2 = nullptr;           // 登记日期从
    QLineEdit* Edit3 = nullptr;           // 到
    QPushButton* BitBtn3 = nullptr;       // the statistics run (hidden)
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton6 = nullptr; // 导出Excel
    QPushButton* spSkinButton2 = nullptr; // 返回
    QProgressBar* pg1 = nullptr;
    DBGrid* DBGrid1 = nullptr;
    QStatusBar* sb1 = nullptr;

    QString panelText(int i) const;
    const QString& runKey() const { return runKey_; }

    void FormShow() override;
    void BitBtn3Click();
    void spSkinButton6Click();
    // The rebuild statement for the given date conditions (plans are checked in tests).
    static QString RebuildSql(const QString& range);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void dropRows();
    QList<QLabel*> panels_;
    QString runKey_;
};

extern TFormqktj* Formqktj;
