#include "atomicfile.h"

#include <QSaveFile>

bool SaveFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (!write(f)) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        f.commit(); // removes the temporary file
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool SaveFileAtomically(const QString &path, const QByteArray &bytes, QString *error) {
    return SaveFileAtomically(
        path, [&](QIODevice &d) { return d.write(bytes) == bytes.size(); }, error);
}
