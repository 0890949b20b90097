#pragma once
#include "core/kit/listwindow.h"

class QPushButton;

// The driver register: list, query, add, change, delete, export and the
// driver's pictures.
class TFormjsycx : public ListWindow {
    Q_OBJECT
public:
    TFormjsycx();
    QPushButton *PictureButton = nullptr; // "图片信息管理"

public Q_SLOTS:
    void DeleteClick() override;
    void PictureClick();
};

extern TFormjsycx *Formjsycx;
