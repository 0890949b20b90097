#pragma once
#include "core/kit/editor.h"

// The fields of a VIP guest, shared by its add and modify windows.
class GuestEditor : public Editor {
    Q_OBJECT
protected:
    GuestEditor(QWidget* owner, Mode mode, const QString& caption);
};

// Adds VIP guests; stays open for the next one.
class TFormxzgb : public GuestEditor {
    Q_OBJECT
public:
    explicit TFormxzgb(QWidget* owner);
};
