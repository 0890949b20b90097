#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

// Writes a file under a temporary name and renames it to path only when every
// write succeeded, so a failure leaves any old file as it was and no half-written one.
bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error = nullptr);
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
