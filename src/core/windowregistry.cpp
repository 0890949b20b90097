/*
 * Maps class names to functions that open windows, in one table shared by all callers. A second
 * set for a name replaces the first.
 */
#include "windowregistry.h"

#include <QHash>

namespace WindowRegistry {
namespace {
QHash<QString, Opener>& table() {
    // Built on first use, so registering during static initialisation works too.
    static QHash<QString, Opener> t;
    return t;
}
} // namespace
void set(const QString& className, Opener open) { table().insert(className, std::move(open)); }
bool has(const QString& className) { return table().contains(className); }
bool open(const QString& className, QWidget* owner) {
    auto it = table().constFind(className);
    if (it == table().constEnd()) return false;
    (*it)(owner);
    return true;
}
QStringList names() {
    QStringList l = table().keys();
    l.sort();
    return l;
}
Opener get(const QString& className) { return table().value(className); }
} // namespace WindowRegistry
