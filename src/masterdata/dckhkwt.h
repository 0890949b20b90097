#pragma once
#include "khgl.h"

#include <QDialog>

class DBGrid;
class QLineEdit;
class QPushButton;

// Institution chooser: the region tree beside the institutions in qkhcx. The
// caller opens qkhcx with its own list first; on Yes it reads the current row.
class TFormdckhkwt : public QDialog, public RegionTree::Side {
    Q_OBJECT
public:
    explicit TFormdckhkwt(QWidget *parent = nullptr);

    QPushButton *BitBtn1; // 选择
    QPushButton *BitBtn2; // 取消
    QLineEdit *Edit1;
    QPushButton *spSkinButton1; // 查询
    QPushButton *BitBtn3;       // 新增 (hidden)
    QPushButton *BitBtn4;       // 修改 (hidden, no action)
    QPushButton *BitBtn5;       // 返回 (hidden)
    DBGrid *dbgrid3;

    void FormShow();
    void tree1Click();
    void spSkinButton1Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool shown_ = false;
};

// Shows the chooser modally over the rows the caller put in qkhcx; returns the
// modal result (6 Yes when an institution was chosen, 7 No).
int ShowInstitutionChooser(QWidget *owner);
