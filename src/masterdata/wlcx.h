#pragma once
#include "core/kit/listwindow.h"

// Partner companies (cl_wldwb). Its grid is left editable: a cell typed into
// is written to the partner's row, under the modify window's checks.
class TFormwlcx : public ListWindow {
    Q_OBJECT
public:
    TFormwlcx();

public Q_SLOTS:
    // The record of the current row, by its iid; one deleted meanwhile is refused.
    void DeleteClick() override;

private:
    bool writeCell(int row, const QString& field, const QVariant& value);
};

extern TFormwlcx* Formwlcx;
