#pragma once
#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// System initialisation: empties the business tables after one question.
class TFormcsh : public QWidget {
    Q_OBJECT
public:
    explicit TFormcsh(QWidget* parent = nullptr);
    ~TFormcsh() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Image1;
    QProgressBar* pg1;
    QPushButton* BitBtn1; // 初始化
    QPushButton* BitBtn2; // 返回

    // The tables the initialisation empties, in its order (a table may repeat).
    static QStringList EmptiedTables();

public Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void closeEvent(QCloseEvent* e) override;
};

extern TFormcsh* Formcsh;
