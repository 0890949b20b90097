#pragma once
#include "core/kit/editor.h"

// The fields of an employee, shared by its add and modify windows.
class EmployeeEditor : public Editor {
    Q_OBJECT
protected:
    EmployeeEditor(QWidget* owner, Mode mode, const QString& caption);
};

// Adds employees; stays open for the next one. Also the "新增" of the
// employee pick list.
class TFormxzyg : public EmployeeEditor {
    Q_OBJECT
public:
    explicit TFormxzyg(QWidget* owner);
};
