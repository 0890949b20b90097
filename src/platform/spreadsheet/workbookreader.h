#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>

// Reads the first worksheet of a workbook: Excel 97-2003 (.xls, through freexl)
// or Office Open XML (.xlsx). The kind is told by the file's first bytes, not by
// its name. Rows and columns are numbered from 1, as in the spreadsheet program.
struct WorkbookCell {
    enum class Type { Empty, Text, Number, Date, Boolean, Error };
    Type type = Type::Empty;
    QString text;      // Text and Error cells (the error's text, e.g. "#N/A")
    double number = 0; // Number cells; Boolean cells 1 or 0
    QDateTime date;    // Date cells (a time of day alone lies on 1899-12-30)
};

class Worksheet {
public:
    // The last row and column that hold a value (0 when the sheet is empty).
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastCol_; }
    WorkbookCell cell(int row, int col) const;
    // The cell's value as a program receives it from the spreadsheet program and
    // turns it into text: numbers in general form ("12.5", "100"), dates
    // "yyyy-MM-dd" (with " H:mm:ss" when they hold a time), a time alone "H:mm:ss",
    // booleans "TRUE"/"FALSE", empty cells "". Not trimmed.
    QString text(int row, int col) const;
    // The numbers of the rows that hold at least one cell, in ascending order.
    QList<int> rows() const;

    void set(int row, int col, const WorkbookCell& c);
    void clear();

private:
    friend class WorksheetWire;
    static quint64 key(int row, int col) { return (quint64(row) << 16) | quint64(col); }
    QHash<quint64, WorkbookCell> cells_;
    int lastRow_ = 0;
    int lastCol_ = 0;
};

// Limits of the spreadsheet program; cells beyond them make a workbook unreadable.
constexpr int WorkbookMaxRows = 1048576;
constexpr int WorkbookMaxColumns = 16384;

// False, with a reason for the operator in *error, when the file is missing, is no
// workbook or is damaged; *out is then empty.
bool ReadFirstWorksheet(const QString& path, Worksheet* out, QString* error);

// A serial day number of the spreadsheet program as a date-time: day 1 is
// 1900-01-01 and the non-existent 1900-02-29 is day 60 (so day 61 is 1900-03-01);
// with the 1904 date system day 0 is 1904-01-01. Fractions are the time of day,
// rounded to the second. Invalid for day 60, negative and out-of-range numbers.
QDateTime ExcelSerialToDateTime(double serial, bool date1904 = false);

// Whether a number format (its code or its built-in id) shows a date or time.
bool IsDateNumberFormat(int builtinId, const QString& formatCode);
