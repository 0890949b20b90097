#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// A grid as the text exports see it: titles and the display text of every cell.
struct TextTable {
    QStringList titles;
    int rowCount = 0;
    std::function<QString(int row, int col)> cell;
};

// An HTML page (UTF-8) with one table: titles as header cells, then the rows.
QByteArray TableToHtml(const TextTable &t, const QString &pageTitle = QString());
// Tab-separated lines (UTF-8 with byte-order mark, CRLF line ends).
QByteArray TableToText(const TextTable &t);
// Comma-separated values, quoted where needed (UTF-8 with byte-order mark, CRLF).
QByteArray TableToCsv(const TextTable &t);
// An RTF document with one table; non-ASCII text as \u escapes.
QByteArray TableToRtf(const TextTable &t);
