#pragma once
#include "xzqy.h"

// New caption of a region node.
class TFormxgt : public NodeCaptionDialog {
    Q_OBJECT
public:
    explicit TFormxgt(QWidget *parent = nullptr);
};
