#pragma once
#include "platform/spreadsheet/biff8.h"

#include <QString>

class DBGrid;
namespace db {
class Query;
}

// The grid exporters of the list and statistics windows. Every question goes
// through Prompt, every file dialog through FileDialogs; a file is written under a
// temporary name and takes its real name only when it was written completely.

// An .xls workbook of the grid's visible columns (titles in the first row, values
// from the second, packed from the left), then opened with the desktop's program.
void ExportGridToExcel(DBGrid *grid);
// An XLS, HTML, text, CSV or RTF file of the grid, chosen in a save dialog; with
// openInExcel an XLS result is opened with the desktop's program, printed with grid
// lines, page numbers in the footer and a blue title row.
void ExportGridEhToFile(DBGrid *grid, bool openInExcel);
// The program's own .xls writer (BIFF2): titles in row 0 at their grid column's index,
// records from row 1; a hidden grid column leaves its sheet column empty.
void ExportDataSetToXlsFile(db::Query *dataSet, DBGrid *grid);
void ExportDataSetToXlsFileEh(db::Query *dataSet, DBGrid *grid);
// The same from grid column 1: the grid's first column and sheet column 0 stay empty.
void ExportDataSetToXlsFileSkipFirstColumn(db::Query *dataSet, DBGrid *grid);

// The writing steps alone, without dialogs or questions (the exporters and the
// benchmark use them). False with the reason when the file could not be written.
// At most 65535 records are written, the most a sheet holds below its title row.
bool WriteGridWorkbook(DBGrid *grid, const QString &path, QString *error = nullptr,
                       const Biff8Workbook::PageSetup &setup = {});
bool WriteDataSetXls(db::Query *dataSet, DBGrid *grid, int firstColumn, const QString &path, QString *error = nullptr);

// Texts of the exporters.
namespace ExportText {
inline const QString TooManyRows = QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？");
inline const QString Overwrite = QStringLiteral("该文件已经存在，要覆盖吗？");
inline const QString Done = QStringLiteral("数据导出完毕！");
inline const QString Ask = QStringLiteral("询问");
// The message of a file that could not be written (file name, reason).
QString WriteFailed(const QString &path, const QString &reason);
} // namespace ExportText
