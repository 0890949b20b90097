#pragma once
#include "core/kit/columns.h"
#include "platform/ui/flowlayout.h"

#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class DBGrid;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
namespace db {
class Query;
}
namespace report {
struct Layout;
}

// What every statistics window shares: opened once through ShowStats (its
// instance variable is emptied when it closes or goes), FormShow on the first
// show, the list query closed with the window.
class StatsFrame : public QWidget {
    Q_OBJECT
public:
    ~StatsFrame() override;
    void setInstanceSlot(std::function<void()> clear) { clearInstance_ = std::move(clear); }
    virtual void FormShow() = 0;

protected:
    explicit StatsFrame(db::Query* list) : list_(list) {}
    // Runs one action of the window as long work (busy at once, progress and 取消
    // after half a second). After 取消 the grids, the status bar and the progress
    // bars show what they showed before, and what the action wrote is rolled
    // back. False when it was stopped.
    bool runLong(const std::function<void()>& action);
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    db::Query* list_;
    std::function<void()> clearInstance_;
    bool shown_ = false;
};

// The skeleton of a statistics window: the filters in "查询条件" (plate, fleet,
// an optional third edit, a date range with its ">>>" buttons), the buttons
// 查询 / 打印预览 / 导出Excel / 返回, the grid on the window's list query and the
// status bar of count and total. Each window adds its own SQL.
class StatsWindow : public StatsFrame {
    Q_OBJECT
public:
    QGroupBox* GroupBox1 = nullptr;       // 查询条件
    QLineEdit* Edit1 = nullptr;           // 车牌号 (prefix)
    QComboBox* ComboBox1 = nullptr;       // 所属车队
    QLineEdit* Edit2 = nullptr;           // operator or payer, where the window has one
    QLineEdit* Edit4 = nullptr;           // 费用日期从
    QLineEdit* Edit5 = nullptr;           // 到
    QPushButton* BitBtn1 = nullptr;       // date ">>>" of Edit4
    QPushButton* BitBtn2 = nullptr;       // date ">>>" of Edit5
    QPushButton* spSkinButton2 = nullptr; // 查询
    QPushButton* spSkinButton1 = nullptr; // 打印预览
    QPushButton* spSkinButton3 = nullptr; // 导出Excel
    QPushButton* spSkinButton4 = nullptr; // 返回
    DBGrid* DBGrid1 = nullptr;
    QStatusBar* sb1 = nullptr;

    QString panelText(int i) const;

    void FormShow() override;
    virtual void spSkinButton2Click() = 0;
    virtual void spSkinButton1Click();
    virtual void spSkinButton3Click();

protected:
    struct Kind {
        QString caption;
        db::Query* list;    // the window's list query
        Cols columns;       // DBGrid1
        QString edit2Label; // empty: no Edit2
        bool wheel = true;  // the grid turns wheel notches into row moves
        // Non-empty: the fleet combo starts with this item, which means every
        // fleet; any other text, the empty one included, is a fleet condition.
        QString allFleets = {};
        QString countCaption = QStringLiteral("总记录数：");
        bool total = true; // a money total beside the count
    };
    explicit StatsWindow(const Kind& kind);

    // The default list of the last 360 days, run by FormShow.
    virtual void listDefault() = 0;
    // The layout that 打印预览 shows.
    virtual report::Layout layout() const = 0;

    // The filter lines that are filled, in the order fleet, [edit2 before],
    // from-date, to-date, [edit2 after], with their values. Throws
    // std::invalid_argument for a date that does not convert.
    struct Filter {
        QString sql;
        QVariantMap values;
    };
    Filter filters(const QString& dateColumn, const QString& edit2Column = {}, bool edit2First = true) const;
    // The default range: rq0 and rq1 of the two date edits.
    QVariantMap defaultRange() const;
    // Close, set the text (prefix LIKEs escaped), bind, open.
    static void run(db::Query* q, const QString& sql, const QVariantMap& values);
    // A single sum on qsum, 0 over no rows.
    static double sum(const QString& sql, const QVariantMap& values);
    // Count of the list query and the total in the status bar.
    void showTotals(double total);
    // The list query's row count in the first value panel.
    void showCount();
    void setPanel(int i, const QString& text);
    // The status bar's panels anew: captions at even places, values after them.
    void setPanels(const QStringList& captions);
    // The caption of Edit1; empty: the window has no Edit1.
    void setEdit1Label(const QString& text);
    // The date error of a filter, shown as the platform shows a conversion error.
    static void conversionError(const std::exception& e);
    void previewLayout(report::Layout l, db::Query* q);

    // Filters and buttons wrap onto more lines on a narrow screen.
    FlowLayout* buttonRow = nullptr;
    QPushButton* addButton(const char* name, const QString& text);
    QLabel* addFilterLabel(const QString& text);
    FlowLayout* filterRow = nullptr;
    class QVBoxLayout* body = nullptr;
    Kind kind_;

private:
    QList<QLabel*> panels_;
    QLabel* edit1Label_ = nullptr;
};

// Opens a statistics window once: created when its variable is empty, put in
// the MDI area maximised; closing it empties the variable.
void ShowStatsWindow(QWidget* w);

// A ">>>" button is there only while its edit or the button itself has the focus.
void ButtonFollowsFocus(QWidget* window, QLineEdit* edit, QPushButton* button);
template <class T> T* ShowStats(T*& instance) {
    if (!instance) {
        instance = new T();
        T** slot = &instance;
        instance->setInstanceSlot([slot] { *slot = nullptr; });
        ShowStatsWindow(instance);
    }
    return instance;
}
