#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Windows that one area opens from another (a pick list's "新增" opens the add
// window of its records, the alerts open the reminder centre ...) are reached by
// class name, so an area does not need the other's headers.
namespace WindowRegistry {
using Opener = std::function<void(QWidget* owner)>;
void set(const QString& className, Opener open);
bool has(const QString& className);
// Opens the window; false (and nothing shown) when it is not built.
bool open(const QString& className, QWidget* owner = nullptr);
// The registered class names, sorted, and the opener of one (empty when none).
QStringList names();
Opener get(const QString& className);
} // namespace WindowRegistry
