#pragma once
#include "core/storedrecord.h"
#include "upkeep/seenorder.h"
#include <QDialog>
#include <QString>
#include <QVariantMap>

class DBGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
namespace db {
class Query;
}

// "取车管理": the pick-up of a repair order. The lines are collected in the
// working table cl_wbpjbls; "整张取车单保存" completes the order by its number,
// Enter in 合计金额 (BitBtn1) completes the plate's newest order by its iid.
class TFormqcgl : public QDialog {
    Q_OBJECT
public:
    explicit TFormqcgl(QWidget* owner = nullptr);
    ~TFormqcgl() override;

    QLineEdit* Edit[21] = {}; // Edit1 .. Edit20 (index = number)
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8, *BitBtn9;
    QPushButton* ini;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton4, *spSkinButton5, *spSkinButton6,
        *spSkinButton7, *spSkinButton8, *spSkinButton9, *spSkinButton10, *spSkinButton11, *spSkinButton12,
        *spSkinButton13, *spSkinButton14, *spSkinButton15;
    DBGrid* DBGrid1;
    QStatusBar* sb1;
    QLabel* Panel1;

    // Fills the window from an order of cl_wbjlb (current row of `order`) and
    // copies that order's lines into the working table ("修改取车").
    void loadOrder(const db::Query& order);
    // The stored order the window works on (0: a sheet whose number no order
    // carried when it was shown).
    int orderIid() const { return order_; }

public Q_SLOTS:
    void iniClick();
    void spSkinButton9Click();  // 输入完一行确定
    void spSkinButton10Click(); // 修改一行保存
    void spSkinButton11Click(); // 删除一行
    void BitBtn9Click();        // 重填一行
    void spSkinButton12Click(); // 整张取车单保存
    void spSkinButton13Click(); // 删除整张取车单
    void BitBtn1Click();        // per-vehicle pick-up save
    void spSkinButton15Click(); // 新增一张维修单
    void DBGrid1CellClick();
    void spSkinButton4Click(); // 配件保存
    void spSkinButton2Click(); // 删除
    void spSkinButton8Click(); // 修改
    void spSkinButton5Click(); // 查询所有配件
    void spSkinButton7Click(); // 按条件查询
    void spSkinButton6Click(); // 导出Excel
    void Edit1Exit();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool grown_ = false;
    QString text(int i) const;
    void refreshTotal();
    void reopenWorkGrid();
    void loadPlateLines();
    void closeQueries();
    QVariantMap run(QVariantMap params = {}) const;

    // The working lines of this window run: its own key in cl_wbpjbls and its
    // own grid query, so another pick-up window never reaches them.
    QString run_;
    db::Query* work_ = nullptr;
    // Taken when the order's number is put into Edit20: the saves and the
    // delete act on that stored order, never on one that took its number later.
    int order_ = 0;
    // The order as the window got it (the list's row, or the stored row when an
    // opener put its number in) with its lines: each save compares what it
    // writes with it, and what a save of the window's own wrote is seen.
    SeenOrder seen_;
    // Still in the workshop as the window last saw it: the pick-up completes it.
    bool orderWasOpen() const;
    QString verb() const;
    void takeOrder();
};
