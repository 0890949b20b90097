#pragma once
// PickList: the modal dialog in which the operator chooses a master record for
// a field of an editor. The caller opens the shared query (qty, qfzcx ...) with
// the list's statement; the dialog shows it, searches it, may open the add
// window of its table, and closes with Yes (6) on a choice.
//
//   TFormdcbm::TFormdcbm(QWidget* owner)
//       : PickList(owner, dbhouse->qty, u"信息查询"_s, {u"输入部门拼音助记符"_s, u"或名称"_s}) {
//       searchSql(u"select * from cl_bmb where pyzjh like :pyzjh or bmmc like :bmmc order by iid "_s);
//       columns({{"pyzjh", u"助记符"_s}, {"bmmc", u"部门名称"_s}, ...});
//       addOpens("TFormxzgsbm", u"select * from cl_bmb  order by iid "_s);
//       chooseBy(Enter | DoubleClick);
//   }
//
// The caller's side is one call (the caller protocol):
//   RunPickList(new TFormdcbm(this), u"select * from cl_bmb order by iid "_s, {}, {{"bmmc", Edit3}});
//
// A choice needs a row: "选择", Enter and double click do nothing on an empty
// list, so the caller's field keeps its text.
#include "core/kit/columns.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;

class PickList : public QDialog {
    Q_OBJECT
public:
    enum Way { DoubleClick = 1, Enter = 2 };

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *spSkinButton1 = nullptr; // "查询"
    QPushButton *BitBtn1 = nullptr;       // "选择"
    QPushButton *BitBtn2 = nullptr;       // "返回"
    QPushButton *BitBtn3 = nullptr;       // "新增"
    DBGrid *DBGrid1 = nullptr;

    db::Query *shared() const { return q_; }
    bool hasRows() const;

public Q_SLOTS:
    virtual void SearchClick();
    virtual void ChooseClick();
    virtual void AddClick();

protected:
    PickList(QWidget *owner, db::Query *shared, const QString &caption, const QStringList &labels);

    void columns(const Cols &cols);
    // "查询": every parameter gets Edit1's text + "%" (matched as text).
    void searchSql(const QString &sql) { searchSql_ = sql; }
    void chooseBy(int ways) { ways_ = ways; }
    // "新增" opens this window (by class name) and reloads the list: with
    // `reloadSql`, or by searching again when it is empty.
    void addOpens(const char *window, const QString &reloadSql = {}, bool lastRow = false);
    void noAdd();
    QHBoxLayout *searchRow() const { return searchRow_; }

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    db::Query *q_;
    QString searchSql_;

private:
    QHBoxLayout *searchRow_ = nullptr;
    int ways_ = 0;
    QString addWindow_, reloadSql_;
    bool reloadLast_ = false;
};

// The caller protocol: open `shared` with the list's statement, show the dialog
// modally, on Yes copy the chosen row's columns into the fields; then free the
// dialog and close the query. True when a row was chosen.
struct PickTake {
    QString column;
    QLineEdit *into;
};
bool RunPickList(PickList *dlg, const QString &sql, const QVariantMap &params, const QList<PickTake> &takes,
                 bool closeAfter = true);
