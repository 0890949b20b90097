#pragma once
// Small workbooks written by the tests: .xls through the program's BIFF8 writer,
// .xlsx as a zip package built here with libzip.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// One sheet of rows; a row's cells from column A on. A QString is a text cell,
// a double or int a number cell, a QDate/QDateTime a date cell (.xlsx only), an
// invalid QVariant an empty cell.
using Rows = QList<QList<QVariant>>;

// The first sheet as given (row 1 first). False when the writer refused a cell.
bool WriteXls(const QString& path, const Rows& rows);

struct XlsxOptions {
    bool sharedStrings = true; // texts in the shared string table, else inline strings
    bool date1904 = false;
    QString dateFormat = QStringLiteral("yyyy-mm-dd"); // custom format of the date cells
    bool omitReferences = false;                       // cells without their r attribute
    // Extra sheets placed before the data sheet in the package but after it in the
    // workbook's sheet order (the first sheet is the one listed first).
    bool secondSheet = false;
};
// Writes an .xlsx package. Extra parts (name -> content) replace or add parts.
bool WriteXlsx(const QString& path, const Rows& rows, const XlsxOptions& opt = {},
               const QMap<QString, QByteArray>& extraParts = {});
// A package from the given parts only.
bool WriteZip(const QString& path, const QMap<QString, QByteArray>& parts);
