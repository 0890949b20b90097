#include "export.h"

#include "core/formwait.h"
#include "core/global.h"

#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/spreadsheet/atomicfile.h"
#include "platform/spreadsheet/biff2.h"
#include "platform/spreadsheet/textformats.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVector>
#include <functional>

namespace {

// The save dialog starts where the operator saved last, else in the documents
// folder where the desktop has one, else in the home folder (never the program
// folder, which holds the database and its backups).
QString exportFolder() {
    const QString last = GlobalSettings ? GlobalSettings->StrExportPath : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// The file name the workbook export's dialog offers: the caption of the window
// the grid stands in ("费用明细查询.xls"), without the characters a file name
// cannot hold.
QString exportStart(const QWidget* grid) {
    QString caption;
    for (const QWidget* w = grid; w && caption.isEmpty(); w = w->parentWidget())
        caption = w->windowTitle().trimmed();
    static const QRegularExpression unfit(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f]+)"));
    caption = caption.replace(unfit, QStringLiteral("_")).trimmed();
    const QString folder = exportFolder();
    return caption.isEmpty() ? folder : QDir(folder).filePath(caption + QStringLiteral(".xls"));
}

void rememberExportFolder(const QString& file) {
    if (!GlobalSettings)
        return;
    const QString folder = QFileInfo(file).absolutePath();
    if (folder == GlobalSettings->StrExportPath)
        return;
    GlobalSettings->StrExportPath = folder;
    // Only a convenience (where the next dialog starts): a failed save leaves the old folder.
    GlobalSettings->SaveSettings();
}

// Without a spreadsheet program (or file manager) the operator still learns where the file went.
const QString kNoSpreadsheetProgram = QStringLiteral("本机没有能打开该文件的电子表格程序，文件已保存在：");
const QString kNoFileManager = QStringLiteral("本机没有能打开文件夹的程序，文件已保存在：");

// A sheet row holds 16 bits of row number and the first row holds the titles.
constexpr int kMaxRecords = 65535;

// How a column's values go into a sheet, after the field's data type.
enum class Kind { Text, Integer, Float, Display };

struct Column {
    int gridCol;
    int queryCol; // -1: the field is not in the data set
    QString title;
    Kind kind;
};

// SQLite keeps a type per value, not per column: a column is numeric when all its
// values are numbers (any real makes it a float column); dates and blobs are shown as text.
Kind kindOf(const db::Query* q, int qc) {
    if (qc < 0 || q->columnIsDateTime(qc))
        return Kind::Display;
    bool anyInt = false, anyFloat = false;
    for (int r = 0; r < q->RecordCount(); ++r) {
        switch (q->cellType(r, qc)) {
        case db::CellType::Text:
            return Kind::Text;
        case db::CellType::Blob:
            return Kind::Display;
        case db::CellType::Integer:
            anyInt = true;
            break;
        case db::CellType::Float:
            anyFloat = true;
            break;
        case db::CellType::Null:
            break;
        }
    }
    return anyFloat ? Kind::Float : (anyInt ? Kind::Integer : Kind::Text);
}

bool columnShown(DBGrid* grid, int c) {
    return grid->queryModel()->columnVisible(c) && !grid->isColumnHidden(c);
}

QVector<Column> shownColumns(DBGrid* grid, const db::Query* q, int first) {
    QVector<Column> cols;
    QueryModel* m = grid ? grid->queryModel() : nullptr;
    if (!m || !q)
        return cols;
    for (int c = first; c < m->columnCount(); ++c) {
        if (!columnShown(grid, c))
            continue;
        const int qc = q->fieldIndex(m->fieldOfColumn(c));
        cols.append(Column{c, qc, m->columnTitle(c), kindOf(q, qc)});
    }
    return cols;
}

bool isNull(const db::Query* q, int r, int qc) {
    return qc < 0 || q->cellType(r, qc) == db::CellType::Null;
}

double numberOf(const db::Query* q, int r, int qc) {
    return q->cellType(r, qc) == db::CellType::Integer ? double(q->rawInt(r, qc)) : q->rawFloat(r, qc);
}

QString textOf(const db::Query* q, int r, int qc) {
    if (isNull(q, r, qc))
        return {};
    if (q->columnIsDateTime(qc) && q->cellType(r, qc) == db::CellType::Text)
        return q->textAt(r, qc); // read by position from the stored form
    const QVariant v = q->cellValue(r, qc);
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeToStr(v.toDateTime());
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    case QMetaType::Double:
        return FloatToStr(v.toDouble());
    default:
        return v.toString();
    }
}

class WaitCursor {
public:
    WaitCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            active_ = false;
    }
    ~WaitCursor() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_ = true;
};

// The please-wait window for the time of a grid export (hidden again on any way out).
class WaitWindow {
public:
    WaitWindow() { ShowWaitMessage(QStringLiteral("请稍候")); }
    ~WaitWindow() { ShowWaitMessage(QString()); }
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;
};

void showWriteFailed(const QString& path, const QString& reason) {
    Prompt::Box(ExportText::WriteFailed(path, reason), QStringLiteral("错误"), Prompt::Buttons::Ok,
                Prompt::Icon::Error);
}

// Writes under the wait cursor; a failure is reported naming the file.
bool writeReported(const QString& path, const std::function<bool(QString*)>& write) {
    QString error;
    bool ok;
    {
        WaitCursor wait;
        ok = write(&error);
    }
    if (!ok)
        showWriteFailed(path, error);
    return ok;
}

bool confirmOverwrite(const QString& path) {
    if (!QFileInfo::exists(path))
        return true;
    return Prompt::Box(ExportText::Overwrite, ExportText::Ask, Prompt::Buttons::YesNo, Prompt::Icon::Question) ==
           Prompt::mrYes;
}

bool confirmTooManyRows(int records, int limit) {
    if (records <= limit)
        return true;
    return Prompt::Box(ExportText::TooManyRows, ExportText::Ask, Prompt::Buttons::YesNo, Prompt::Icon::Question) ==
           Prompt::mrYes;
}

bool usable(const db::Query* q) {
    return q && q->Active() && !q->IsEmpty();
}

void fillWorkbook(Biff8Workbook& book, DBGrid* grid) {
    const db::Query* q = grid->query();
    const QVector<Column> cols = shownColumns(grid, q, 0);
    for (int i = 0; i < cols.size(); ++i)
        book.addText(0, i, cols[i].title);
    const int rows = std::min(q->RecordCount(), kMaxRecords);
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            if (isNull(q, r, c.queryCol))
                continue; // a null field leaves the cell empty
            if (c.kind == Kind::Integer || c.kind == Kind::Float)
                book.addNumber(r + 1, i, numberOf(q, r, c.queryCol));
            else
                book.addText(r + 1, i, textOf(q, r, c.queryCol));
        }
    }
}

enum class EhFormat { Xls, Html, Text, Csv, Rtf };
struct EhChoice {
    const char* label; // also the start of the dialog's filter
    const char* ext;
    EhFormat format;
};
const EhChoice kEhChoices[] = {
    {"EXCEL电子表格", "xls", EhFormat::Xls}, {"HTML网页", "htm", EhFormat::Html}, {"文本文件", "txt", EhFormat::Text},
    {"CSV", "csv", EhFormat::Csv},           {"RTF富文本", "rtf", EhFormat::Rtf},
};

QString ehFilter(const EhChoice& c) {
    const QString ext = QString::fromLatin1(c.ext);
    return QString::fromUtf8(c.label) + QStringLiteral(" (*.") + ext.toUpper() + QStringLiteral(" *.") + ext +
           QLatin1Char(')');
}

// One file of the grid's visible columns in the chosen format.
bool writeGridFile(DBGrid* grid, const EhChoice& choice, const QString& path, bool openInExcel, QString* error) {
    if (choice.format == EhFormat::Xls) {
        Biff8Workbook::PageSetup setup;
        if (openInExcel) {
            setup.printGridLines = true;
            setup.centerFooter = QStringLiteral("第&P页");
            setup.titleFontName = QStringLiteral("宋体");
            setup.titleColor = 0x000C; // blue in the standard palette
        }
        return WriteGridWorkbook(grid, path, error, setup);
    }
    QueryModel* m = grid->queryModel();
    QVector<int> cols;
    TextTable t;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (!columnShown(grid, c))
            continue;
        cols << c;
        t.titles << m->columnTitle(c);
    }
    t.rowCount = grid->query()->RecordCount();
    t.cell = [m, &cols](int r, int c) { return m->fieldText(r, cols[c]); };
    QByteArray bytes;
    switch (choice.format) {
    case EhFormat::Html:
        bytes = TableToHtml(t, QFileInfo(path).completeBaseName());
        break;
    case EhFormat::Text:
        bytes = TableToText(t);
        break;
    case EhFormat::Csv:
        bytes = TableToCsv(t);
        break;
    default:
        bytes = TableToRtf(t);
        break;
    }
    return SaveFileAtomically(path, bytes, error);
}

void exportOwnXls(db::Query* ds, DBGrid* grid, int firstColumn) {
    if (!usable(ds) || !grid || !grid->queryModel())
        return;
    if (!ReadEveryRow(ds, grid->window()))
        return;
    if (!confirmTooManyRows(ds->RecordCount(), kMaxRecords))
        return;
    // The own writer's dialog offers no file name: it opens in the folder alone.
    QString path =
        FileDialogs::getSaveFileName(grid->window(), QString(), exportFolder(), QStringLiteral("Excel files (*.xls)"));
    if (path.isEmpty())
        return;
    rememberExportFolder(path);
    // The dialog's default extension: only a name without any extension gets one.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xls");
    if (!confirmOverwrite(path))
        return;
    const bool ok = writeReported(path, [&](QString* error) {
        const bool written = WriteDataSetXls(ds, grid, firstColumn, path, error);
        ds->First();
        return written;
    });
    if (!ok)
        return;
    Prompt::ShowMessage(ExportText::Done);
    if (!Desktop::open(QFileInfo(path).absolutePath()))
        Prompt::ShowMessage(kNoFileManager + QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

} // namespace

QString ExportText::WriteFailed(const QString& path, const QString& reason) {
    // The cause first ("导出失败：磁盘空间已满（...）"); an earlier file of that name is kept.
    const QString cause = reason.isEmpty() ? QStringLiteral("无法写入文件") : reason;
    return QStringLiteral("导出失败：%1\n文件“%2”没有写入，原有的同名文件保持不变。")
        .arg(cause, QDir::toNativeSeparators(path));
}

bool WriteGridWorkbook(DBGrid* grid, const QString& path, QString* error, const Biff8Workbook::PageSetup& setup) {
    Biff8Workbook book;
    book.setPageSetup(setup);
    if (grid && grid->query() && grid->queryModel())
        fillWorkbook(book, grid);
    return book.save(path, error);
}

bool WriteDataSetXls(db::Query* ds, DBGrid* grid, int firstColumn, const QString& path, QString* error) {
    XlsHandle h = XlsBeginFile(path, error);
    if (!h)
        return false;
    XlsWriteFormat(*h, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    const QVector<Column> cols = shownColumns(grid, ds, firstColumn);
    for (const Column& c : cols)
        XlsWriteLabel(*h, 0, c.gridCol, c.title);
    const int rows = std::min(ds->RecordCount(), kMaxRecords);
    for (int r = 0; r < rows; ++r) {
        for (const Column& c : cols) {
            // A null number is written as 0, a null text as an empty label.
            switch (c.kind) {
            case Kind::Integer:
                XlsWriteInteger(*h, r + 1, c.gridCol, isNull(ds, r, c.queryCol) ? 0 : ds->rawInt(r, c.queryCol));
                break;
            case Kind::Float:
                XlsWriteNumber(*h, r + 1, c.gridCol, isNull(ds, r, c.queryCol) ? 0.0 : numberOf(ds, r, c.queryCol));
                break;
            case Kind::Text:
            case Kind::Display:
                XlsWriteLabel(*h, r + 1, c.gridCol, textOf(ds, r, c.queryCol));
                break;
            }
        }
    }
    return XlsEndFile(h, error);
}

void ExportGridToExcel(DBGrid* grid) {
    if (!grid || !grid->query() || !grid->queryModel() || !grid->query()->Active())
        return;
    if (!ReadEveryRow(grid->query(), grid->window()))
        return;
    if (!confirmTooManyRows(grid->query()->RecordCount(), 65536))
        return;
    QString path =
        FileDialogs::getSaveFileName(grid->window(), QString(), exportStart(grid), QStringLiteral("Excel文件(*.xls)"));
    if (path.isEmpty())
        return;
    rememberExportFolder(path);
    // Exact, case-sensitive test: "a.XLS" becomes "a.XLS.xls". The overwrite question
    // asks about the name the file will really get.
    if (!path.endsWith(QLatin1String(".xls")))
        path += QStringLiteral(".xls");
    if (!confirmOverwrite(path))
        return;
    if (!writeReported(path, [&](QString* error) { return WriteGridWorkbook(grid, path, error); }))
        return;
    Desktop::openOrSay(path, kNoSpreadsheetProgram);
}

void ExportGridEhToFile(DBGrid* grid, bool openInExcel) {
    if (!grid || !grid->queryModel() || !usable(grid->query()))
        return;
    if (!ReadEveryRow(grid->query(), grid->window()))
        return;
    QStringList filters;
    for (const EhChoice& c : kEhChoices)
        filters << ehFilter(c);
    QString selected = filters.first();
    QString path = FileDialogs::getSaveFileName(grid->window(), QString(), exportFolder() + QStringLiteral("/文件1"),
                                                filters.join(QLatin1String(";;")), &selected);
    if (path.isEmpty())
        return;
    rememberExportFolder(path);
    const EhChoice* choice = &kEhChoices[0];
    for (const EhChoice& c : kEhChoices)
        if (selected.startsWith(QString::fromUtf8(c.label)))
            choice = &c;
    const QString ext = QString::fromLatin1(choice->ext);
    // Compared with the dot, so that "reportxls" still gets its extension.
    if (path.right(4).toUpper() != QLatin1Char('.') + ext.toUpper())
        path += QLatin1Char('.') + ext;
    if (!confirmOverwrite(path))
        return;

    bool written;
    {
        WaitWindow wait;
        written =
            writeReported(path, [&](QString* error) { return writeGridFile(grid, *choice, path, openInExcel, error); });
    }
    if (!written)
        return;
    if (openInExcel && choice->format == EhFormat::Xls)
        Desktop::openOrSay(path, kNoSpreadsheetProgram);
}

void ExportDataSetToXlsFile(db::Query* dataSet, DBGrid* grid) {
    exportOwnXls(dataSet, grid, 0);
}
void ExportDataSetToXlsFileEh(db::Query* dataSet, DBGrid* grid) {
    exportOwnXls(dataSet, grid, 0);
}
void ExportDataSetToXlsFileSkipFirstColumn(db::Query* dataSet, DBGrid* grid) {
    exportOwnXls(dataSet, grid, 1);
}
