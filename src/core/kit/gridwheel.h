#pragma once

class QAbstractItemView;

// The mouse wheel over a focused grid moves its current row by one per notch
// (up when the wheel turns forward), instead of scrolling the view.
void GridWheelToKeys(QAbstractItemView *grid);
