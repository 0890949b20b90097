#pragma once
#include "core/kit/editor.h"

// The fields of a part, shared by its add and modify windows.
class PartEditor : public Editor {
    Q_OBJECT
protected:
    PartEditor(QWidget* owner, Mode mode, const QString& caption);
    // The price must read as a number before anything is written.
    bool extraChecks() override;
};

// Adds parts; stays open for the next one. Also the "新增" of the parts pick list.
class TFormxzpj : public PartEditor {
    Q_OBJECT
public:
    explicit TFormxzpj(QWidget* owner);
};
