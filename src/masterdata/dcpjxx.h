#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// Parts (cl_pjb).
class TFormdcpjxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdcpjxx(QWidget *owner);
};

// Parts line: every part; copies the named columns (pjbm, pjmc, xhgg, jldw, Dj).
bool PickPart(QWidget *owner, const QList<PickTake> &takes);
