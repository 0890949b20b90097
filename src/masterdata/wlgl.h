/*
 * Declares the partner type window, an Editor with a grid and a delete button added, which reloads
 * its list when shown.
 */
#pragma once
#include "core/kit/editor.h"

class DBGrid;
class QLineEdit;
class QPushButton;

// Partner types (cl_wldwlxb): add and delete.
class TFormwlgl : public Editor {
    Q_OBJECT
public:
    explicit TFormwlgl(QWidget *owner);
    QLineEdit *Edit1 = nullptr; // 往来单位类型
    QPushButton *DeleteButton = nullptr;
    DBGrid *DBGrid1 = nullptr;
    void DeleteClick();

protected:
    void showEvent(QShowEvent *e) override;
};
