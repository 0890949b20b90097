#pragma once
#include "qdlj.h"

// Picks the automatic backup folder (the copy made whenever the program ends)
// and stores it in the settings at once.
class TFormqdlj2 : public TFolderPicker {
    Q_OBJECT
public:
    explicit TFormqdlj2(QWidget* owner = nullptr);
public Q_SLOTS:
    void BitBtn2Click() override;
};
