#pragma once
#include "core/kit/columns.h"
#include "core/kit/editor.h"

// "修改取车配件": changes one repair line of cl_wbpjb, the current row of qwbpj.
class Tformxgwxpj : public Editor {
    Q_OBJECT
public:
    explicit Tformxgwxpj(QWidget* owner = nullptr);
    void fillFrom(const db::Query& row) override;

protected:
    bool extraChecks() override;
};

// The columns of the repair-line grids.
Cols RepairLineColumns();
// "修改" of a line grid: the line dialog for the current row of `lines`, which
// afterwards shows the changed line as its current row. Nothing on an empty grid.
void ChangeRepairLine(QWidget* owner, db::Query* lines);
// "删除" of a line grid: asks, deletes the current line, reopens the grid.
void DeleteRepairLine(db::Query* lines);
