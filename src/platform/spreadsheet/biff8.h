#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <cstdint>

// A one-sheet Excel 97-2003 workbook (.xls): BIFF8 records in a compound document.
// Texts are Unicode (shared string table), so Chinese text of any length survives.
class Biff8Workbook {
public:
    // What a printed sheet should look like; the defaults leave Excel's own.
    struct PageSetup {
        bool printGridLines = false;
        QString centerFooter;         // e.g. "第&P页"
        QString titleFontName;        // font of row 0 (empty: the sheet's font)
        uint16_t titleColor = 0x7FFF; // palette index of row 0's font colour; 0x7FFF automatic
    };

    static constexpr int MaxRows = 65536;
    static constexpr int MaxCols = 256;
    static constexpr int MaxTextLength = 32767; // the longest cell text Excel holds

    explicit Biff8Workbook(const QString &sheetName = QStringLiteral("Sheet1"));

    void setPageSetup(const PageSetup &p) { setup_ = p; }
    // Cells are given row by row, each row from left to right. False when the
    // position lies outside the sheet.
    bool addText(int row, int col, const QString &text);
    bool addNumber(int row, int col, double value);

    // The BIFF8 "Workbook" stream.
    QByteArray stream() const;
    // Writes the workbook under a temporary name, then renames it to path.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    void cellHead(uint16_t id, uint16_t len, int row, int col);
    QByteArray globals(int *sheetPosAt) const;

    QString sheetName_;
    PageSetup setup_;
    QByteArray cells_;
    QHash<QString, uint32_t> sstIndex_;
    QVector<QString> sst_;
    uint32_t sstRefs_ = 0;
    int minRow_ = -1, maxRow_ = -1, minCol_ = -1, maxCol_ = -1;
};
