#pragma once
#include "core/kit/picklist.h"

class QLineEdit;
class QPushButton;

// Values of one kind of the auxiliary lists (cl_fzb) over qfzcx; the hidden
// Edit1 holds the kind. Values are added and deleted here too.
class TFormdcfzxx : public PickList {
    Q_OBJECT
public:
    explicit TFormdcfzxx(QWidget *owner);
    QPushButton *BitBtn4 = nullptr; // "删除"
    void AddClick() override;
    void DeleteClick();
};

// The auxiliary-value ">>>" of a field: the values of `kind`; the field takes `nr`.
bool PickAuxValue(QWidget *owner, const QString &kind, QLineEdit *into);
// A value saved by a record joins its kind's list once.
void LearnAuxValue(const QString &kind, const QString &value);
