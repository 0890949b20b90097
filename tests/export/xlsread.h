#pragma once
#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

// Reading exported .xls files back with freexl, a reader that shares no code with
// our writers. Text cells come back as QString, integers as qint64, reals as double.
struct ReadSheet {
    int error = 0; // freexl's code; 0 when the file was read
    unsigned biffVersion = 0;
    unsigned codePage = 0;
    unsigned rows = 0;
    unsigned cols = 0;
    QMap<QPair<int, int>, QVariant> cells;
    QVariant at(int r, int c) const { return cells.value({r, c}); }
};

ReadSheet readXls(const QString &path);

// A BIFF2 file read with a code-page record telling freexl the texts are GBK
// (our files carry none, as designed).
ReadSheet readBiff2(const QString &path);

// The records of a bare BIFF stream: id and data.
struct BiffRecord {
    int id;
    QByteArray data;
};
QVector<BiffRecord> biffRecords(const QByteArray &bytes);
QByteArray fileBytes(const QString &path);
