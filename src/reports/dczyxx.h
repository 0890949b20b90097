#pragma once
#include "core/kit/picklist.h"

class QLineEdit;

// "摘要信息查询": the stored summary texts (x_zyb over qzy), searched by prefix;
// "删除" removes the current text at once.
class TFormdczyxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdczyxx(QWidget* owner);
    void DeleteClick();
};

extern TFormdczyxx* Formdczyxx;

// The summary look-up of a summary edit: the stored texts that begin with its
// text; none: nothing; one: taken at once; several: chosen in TFormdczyxx.
void LookUpSummary(QWidget* owner, QLineEdit* into);
// A saved summary joins the stored texts once (runs in the caller's transaction).
void LearnSummary(const QString& text);
