#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

// A compound document (OLE2 structured storage, version 3, 512-byte sectors)
// holding one stream, as Excel's .xls workbooks are stored. Streams shorter than
// 4096 bytes are padded to that size so that no mini stream is needed.
// Returns false when the device refused a write.
bool WriteCompoundFile(QIODevice &out, const QString &streamName, const QByteArray &stream);
