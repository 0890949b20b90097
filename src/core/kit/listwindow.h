#pragma once
// ListWindow: one table of the data module's list query in a grid, with query,
// add, change, delete, export and close, living once in the MDI area.
//
// A window declares its table and lets the kit do the rest:
//
//   TFormbmmc::TFormbmmc() : ListWindow(u"编码名称信息"_s, dbhouse->qbmcx) {
//       filter("Edit1", u"输入助记符查询"_s);
//       filter("Edit2", u"输入名称查询"_s);
//       columns({{"pyzjh", u"拼音助记符"_s, 120}, {"bmmc", u"编码名称"_s, 240}});
//       startSql(u"select * from cl_xtbmb  order by iid "_s);
//       searchSql(u"select * from cl_xtbmb where 1<>0 "_s,
//                 {{"Edit1", u" and pyzjh like :pyzjh "_s}, {"Edit2", u" and bmmc like :bmmc "_s}},
//                 u" order by iid "_s);
//       deleteBy("bmmc", u"delete from cl_xtbmb where bmmc= :bmmc "_s);
//       addOpens([this] { ... });
//       buttons(Query | Add | Delete | Export, u"退出"_s);
//   }
//   ShowSingle(Formbmmc);   // the menu command, after CloseOtherForms
//
// Prefix conditions bind every parameter to the typed text + "%" with %, _
// escaped; the kit adds the ESCAPE clauses. Date conditions bind the field's
// text converted with StrToDateTime (a text that is no date stops the query
// with the conversion error). Statements of the list run on the list query;
// deletes on qup, all of one delete in one transaction.
#include "core/kit/columns.h"
#include "platform/ui/flowlayout.h"

#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <vector>

class Editor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class ListWindow : public QWidget {
    Q_OBJECT
public:
    enum Button { Query = 1, Add = 2, Modify = 4, Delete = 8, Export = 16 };
    enum class Match { Prefix, PrefixAlways, Exact, Date };
    struct Condition {
        const char* field;
        QString sql;
        Match match = Match::Prefix;
    };

    DBGrid* DBGrid1 = nullptr;
    QStatusBar* sb1 = nullptr;
    QPushButton* QueryButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* ModifyButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* CloseButton = nullptr;

    ~ListWindow() override;
    db::Query* listQuery() const { return q_; }
    QString panelText(int i) const; // status panels: 0 "记录数：", 1 the count, then addPanel()s
    // The instance variable the window empties when it closes.
    void setInstanceSlot(std::function<void()> clear) { clearInstance_ = std::move(clear); }

public Q_SLOTS:
    virtual void FormShow();
    virtual void QueryClick();
    virtual void AddClick();
    virtual void ModifyClick();
    virtual void DeleteClick();
    virtual void ExportClick();

protected:
    ListWindow(const QString& caption, db::Query* list);

    QLineEdit* filter(const char* name, const QString& label);
    QComboBox* filterCombo(const char* name, const QString& label, const QStringList& items);
    void columns(const Cols& cols);
    void startSql(const QString& sql) { startSql_ = sql; }
    void searchSql(const QString& base, std::vector<Condition> conds, const QString& tail);
    // "查询" that finds nothing shows this message and empties the count.
    void noMatchMessage(const QString& m) { noMatch_ = m; }
    // Delete question names the row's `nameColumn`; parameters come from the row.
    void deleteBy(const char* nameColumn, const QString& sql);
    // The same with several statements (dependent rows first), run in one transaction.
    void deleteBy(const char* nameColumn, const QStringList& sqls);
    void addOpens(std::function<void()> open) { addOpens_ = std::move(open); }
    // The change dialog, created owned by the list; the kit fills it from the row.
    void modifyOpens(std::function<Editor*()> make) { modifyOpens_ = std::move(make); }
    void buttons(int shown, const QString& closeCaption = QStringLiteral("退出"));
    // A window's own button in the button row, before the close button (or
    // right after `after`).
    QPushButton* addButton(const char* name, const QString& caption, QPushButton* after = nullptr);
    void countLabel(const QString& t);
    // Another status-bar panel after the count (named Panel2, Panel3 ...).
    QLabel* addPanel(const QString& text = {});
    void wheelToKeys();
    void doubleClickModifies();
    // The count panel follows the list also after the add and change windows
    // close (they reload the list query themselves).
    void countAfterEdits() { countAfterEdits_ = true; }
    // The filters and buttons above the grid: they wrap onto more lines when
    // the window is narrower than they are.
    FlowLayout* topPanel() const { return top_; }

    void showCount();
    // The search conditions of the filled fields, as "查询" adds them, with the
    // values of their parameters (for a statement that goes with the list, e.g. a sum).
    QString searchConditions(QVariantMap& values) const;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    db::Query* q_;

private:
    bool hasRows() const;
    FlowLayout* top_ = nullptr;
    FlowLayout* buttonRow_ = nullptr;
    QVector<QLabel*> panels_;
    QString startSql_, searchBase_, searchTail_, noMatch_, deleteName_;
    QStringList deleteSqls_;
    std::vector<Condition> conds_;
    std::function<void()> addOpens_;
    std::function<Editor*()> modifyOpens_;
    std::function<void()> clearInstance_;
    bool shown_ = false;
    bool countAfterEdits_ = false;
};

// The single-instance opening of a list window: created when its instance
// variable is empty, placed in the MDI area; closing it empties the variable.
template <class T> T* ShowSingle(T*& instance) {
    if (!instance) {
        instance = new T();
        T** slot = &instance;
        instance->setInstanceSlot([slot] { *slot = nullptr; });
        ShowListWindow(instance);
    }
    return instance;
}
void ShowListWindow(ListWindow* w);
