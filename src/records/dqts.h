#pragma once
#include "core/duerows.h"

#include <QColor>
#include <QWidget>

class DBGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace db {
class Query;
}

// The reminder centre: one tab per due table listing the rows that fall due
// within a number of days, where a row is marked handled ("处理") or open again
// ("取消处理"). One instance at a time (Formdqts), a child of the main window.
class TFormdqts : public QWidget {
    Q_OBJECT
public:
    TFormdqts();
    ~TFormdqts() override;

    QTabWidget* pg1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
            *TabSheet5 = nullptr, *TabSheet7 = nullptr, *TabSheet8 = nullptr;
    DBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr, *DBGrid4 = nullptr, *DBGrid5 = nullptr,
           *DBGrid6 = nullptr, *DBGrid7 = nullptr;
    // Lead days of each tab.
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr;
    // Unit filters with their ">>>" (none on the second-level maintenance tab).
    QLineEdit *edwmc1 = nullptr, *edwmc2 = nullptr, *edwmc3 = nullptr, *edwmc4 = nullptr, *edwmc5 = nullptr,
              *edwmc6 = nullptr;
    QPushButton *BitBtn38 = nullptr, *BitBtn39 = nullptr, *BitBtn40 = nullptr, *BitBtn41 = nullptr, *BitBtn42 = nullptr,
                *BitBtn43 = nullptr;
    // Handled filters ("是", "否" or empty for both).
    QComboBox *ComboBox2 = nullptr, *ComboBox4 = nullptr, *ComboBox6 = nullptr, *ComboBox8 = nullptr,
              *ComboBox10 = nullptr, *ComboBox12 = nullptr, *ComboBox13 = nullptr;
    // Per tab: 查询, 导出Excel, 返回, 处理, 取消处理.
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn23 = nullptr;
    QPushButton *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr, *BitBtn24 = nullptr;
    QPushButton *BitBtn9 = nullptr, *BitBtn10 = nullptr, *BitBtn11 = nullptr, *BitBtn12 = nullptr, *BitBtn25 = nullptr;
    QPushButton *BitBtn13 = nullptr, *BitBtn14 = nullptr, *BitBtn15 = nullptr, *BitBtn16 = nullptr, *BitBtn26 = nullptr;
    QPushButton *BitBtn17 = nullptr, *BitBtn18 = nullptr, *BitBtn19 = nullptr, *BitBtn20 = nullptr, *BitBtn27 = nullptr;
    QPushButton *BitBtn28 = nullptr, *BitBtn29 = nullptr, *BitBtn30 = nullptr, *BitBtn31 = nullptr, *BitBtn32 = nullptr;
    QPushButton *BitBtn33 = nullptr, *BitBtn34 = nullptr, *BitBtn35 = nullptr, *BitBtn36 = nullptr, *BitBtn37 = nullptr;

    // The list query of a tab (qbxdq ... qtdq) by its due kind.
    static db::Query* listQuery(DueKind kind);

public Q_SLOTS:
    void FormShow();
    void pg1Change();
    // 返回 of every tab.
    void closeForm();
    void BitBtn1Click();
    void BitBtn5Click();
    void BitBtn9Click();
    void BitBtn13Click();
    void BitBtn17Click();
    void BitBtn28Click();
    void BitBtn33Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void queryTab(int t);
    void settleTab(int t, bool handled);
    void exportTab(int t);
    void unitSearch(int t);
    bool shown_ = false;
};

extern TFormdqts* Formdqts;

// Creates the centre when Formdqts is empty and shows it (the menu's way in).
void ShowReminderCentre();

// The colour a due grid draws a row's text in: red for a handled row, black otherwise.
QColor DueRowTextColour(const DBGrid* grid, int row);
