#include "shared.h"

#include <QLineEdit>
#include <QWidget>

// Stand-ins until the shared routines arrive in this branch.
namespace KitShared {
void numericKeyFilter(QChar &key) {
    const ushort c = key.unicode();
    const bool keep = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 8 || c == 27;
    if (!keep)
        key = QChar();
}
void pickDateInto(QLineEdit *, QWidget *, QWidget *button) {
    if (button)
        button->hide();
}
void exportGrid(DBGrid *) {}
QString pinyinInitials(const QString &name) {
    return name;
}
} // namespace KitShared
