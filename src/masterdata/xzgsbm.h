#pragma once
#include "core/kit/editor.h"

// The fields of a department, shared by its add and modify windows.
class DepartmentEditor : public Editor {
    Q_OBJECT
protected:
    DepartmentEditor(QWidget* owner, Mode mode, const QString& caption);
};

// Adds departments; stays open for the next one. Also the "新增" of the
// department pick list.
class TFormxzgsbm : public DepartmentEditor {
    Q_OBJECT
public:
    explicit TFormxzgsbm(QWidget* owner);
};
