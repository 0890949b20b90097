/*
 * Supplies the title and prompt for changing a node's caption.
 */
#include "xgt.h"

TFormxgt::TFormxgt(QWidget *parent)
    : NodeCaptionDialog(parent, QStringLiteral("修改"), QStringLiteral("输入修改内容")) {}
