/*
 * Passes both forms, a write callback and ready bytes, straight to WholeFile::save, returning its
 * result unchanged.
 */
#include "atomicfile.h"

#include "platform/db/wholefile.h"

bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    return WholeFile::save(path, write, error);
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    return WholeFile::save(path, bytes, error);
}
