#pragma once
#include <QDialog>
#include <QVariantMap>

class QLineEdit;
class QPushButton;

// "高级查询": the criteria of the status query's advanced list. Every edit
// starts empty; 确定 closes with Yes, 返回 with No.
class TFormgjcx : public QDialog {
    Q_OBJECT
public:
    explicit TFormgjcx(QWidget* owner = nullptr);
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn9, *BitBtn10, *BitBtn11;
    QPushButton *BitBtn7, *BitBtn8;

    // The filter lines of the filled criteria (after the brand's prefix
    // condition) with their values. Throws std::invalid_argument for a date
    // that does not convert.
    struct Criteria {
        QString sql;
        QVariantMap values;
    };
    Criteria criteria() const;
};

extern TFormgjcx* Formgjcx;
