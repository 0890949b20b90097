#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "高级查询条件": one condition of the vehicle list and the text a column starts with.
class TFormzhcxtj : public QDialog {
    Q_OBJECT
public:
    explicit TFormzhcxtj(QWidget* parent = nullptr);

    QComboBox* ComboBox1; // 条件选择
    QLineEdit* Edit1;     // 指定内容
    QPushButton* BitBtn1; // 确定 (Yes)
    QPushButton* BitBtn2; // 取消 (No)

    // The cl_cldab column of the chosen condition; empty for the empty entry.
    QString column() const;
};
