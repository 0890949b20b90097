#pragma once
#include <QChar>
#include <QString>

class DBGrid;
class QLineEdit;
class QWidget;

// The shared routines the kit calls. Each forwards to the one routine of the
// program; the kit never has its own copy.
namespace KitShared {
// Key filter of numeric edits: the key becomes QChar() when it is dropped.
void numericKeyFilter(QChar &key);
// Date button: date picker into the edit, focus on to nextFocus, button hidden.
void pickDateInto(QLineEdit *edit, QWidget *nextFocus, QWidget *button);
// "导出Excel" of a list window.
void exportGrid(DBGrid *grid);
// Mnemonic letters of a name.
QString pinyinInitials(const QString &name);
} // namespace KitShared
