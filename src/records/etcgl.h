#pragma once
#include <QWidget>

class DBGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
struct EtcMovementKind;

// "ETC管理": ETC cards, their top-ups and their consumption, one tab each,
// listed, totalled, added, changed, deleted and exported. One instance at a
// time (Formetcgl), a maximised child of the main window.
class TFormetcgl : public QWidget {
    Q_OBJECT
public:
    TFormetcgl();
    ~TFormetcgl() override;

    QTabWidget* pg1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    // Cards.
    QLineEdit *Edit1, *edwmc;
    QPushButton *BitBtn8, *BitBtn1, *spSkinButton1, *spSkinButton3, *spSkinButton4, *spSkinButton5, *spSkinButton6,
        *spSkinButton2;
    DBGrid* dbgrid3;
    QStatusBar* sb1;
    // Top-ups.
    QLineEdit *Edit2, *Edit3, *Edit4, *edwmc2;
    QPushButton *BitBtn2, *BitBtn3, *BitBtn9, *BitBtn4, *spSkinButton7, *spSkinButton9, *spSkinButton11,
        *spSkinButton10, *spSkinButton8;
    DBGrid* dbgrid2;
    QStatusBar* sb2;
    // Consumption.
    QLineEdit *Edit5, *Edit6, *Edit7, *edwmc3;
    QPushButton *BitBtn5, *BitBtn6, *BitBtn10, *BitBtn7, *spSkinButton12, *spSkinButton14, *spSkinButton16,
        *spSkinButton15, *spSkinButton13;
    DBGrid* dbgrid1;
    QStatusBar* sb3;

    // Text of a status-bar panel (0 the caption, 1 the count or total).
    static QString panelText(const QStatusBar* sb, int i);

public Q_SLOTS:
    void FormShow();
    void pg1Change();
    void BitBtn1Click();        // card query
    void BitBtn4Click();        // top-up query
    void BitBtn7Click();        // consumption query
    void spSkinButton3Click();  // 新增
    void spSkinButton4Click();  // 修改
    void spSkinButton5Click();  // 删除
    void spSkinButton9Click();  // 充值
    void spSkinButton11Click(); // 充值删除
    void spSkinButton14Click(); // 消费
    void spSkinButton16Click(); // 消费删除
    void closeForm();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void movementQuery(const EtcMovementKind& kind, QLineEdit* search, QLineEdit* from, QLineEdit* to, QLineEdit* unit,
                       const char* order, QStatusBar* sb);
    void unitPick(QLineEdit* unit);
    void exportGrid(DBGrid* grid);
    bool writeUnit(DBGrid* grid, const QString& table, int row, const QString& field, const QVariant& value);
    QList<QPair<QLineEdit*, QPushButton*>> buttoned_;
    bool shown_ = false;
};

extern TFormetcgl* Formetcgl;

// Creates the window when Formetcgl is empty and shows it (the menu's way in).
void ShowEtcManagement();
