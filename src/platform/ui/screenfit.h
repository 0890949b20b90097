#pragma once
// Windows that open at a size of their own (print preview, report designer)
// take that size only where the screen has room for it: never more than the
// available area of the screen they open on, title bar and frame included.
#include <QSize>

class QWidget;

// Resizes `w` to `wanted`, or less where the screen it opens on (its parent
// window's) is smaller.
void ResizeWithinScreen(QWidget* w, const QSize& wanted);

// A dialog whose grid takes the room its fields leave: as tall as the screen
// it opens on allows (title bar and frame included), centred there.
void GrowToScreenHeight(QWidget* w);
