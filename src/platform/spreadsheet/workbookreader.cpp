/*
 * Turns the first worksheet of an Excel file into a sparse grid of typed cells that callers read
 * by row and column. ReadFirstWorksheet looks at the leading bytes and sends the file down one of
 * two paths. An .xls file is parsed by freexl in a forked child, which packs the sheet into bytes
 * and pipes them to the parent to be checked and rebuilt. An .xlsx file is opened as a zip
 * package, where relationships lead to the workbook part, then to shared strings and styles, and
 * last to the sheet that indexes into both. Both paths fill the Worksheet through set(), and both
 * empty it again when they fail part way.
 */
#include "workbookreader.h"

#include "platform/db/textfmt.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QVector>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

// ---- the sheet ----

WorkbookCell Worksheet::cell(int row, int col) const {
    // A position that was never stored yields a default WorkbookCell, whose type is Empty, so
    // callers need no bounds check.
    return cells_.value(key(row, col));
}

void Worksheet::set(int row, int col, const WorkbookCell& c) {
    // Empty cells are not stored, which keeps lastRow_ and lastCol_ to cells that hold a value. It
    // also means that setting an Empty cell over a stored one leaves the old value in place.
    if (c.type == WorkbookCell::Type::Empty)
        return;
    cells_.insert(key(row, col), c);
    // The extents only grow here; clear() is what brings them back to 0.
    lastRow_ = std::max(lastRow_, row);
    lastCol_ = std::max(lastCol_, col);
}

// The row is the part of the key above the low 16 bits: row 12, column 55 is stored as 12 * 65536
// + 55 = 786487, and shifting right by 16 gives 12 again.
QList<int> Worksheet::rows() const {
    QList<int> out;
    out.reserve(cells_.size());
    for (auto it = cells_.keyBegin(); it != cells_.keyEnd(); ++it)
        out << int(*it >> 16);
    // The hash has no order and yields a row once per cell. Sorting has to come before unique(),
    // which removes only neighbouring duplicates.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void Worksheet::clear() {
    cells_.clear();
    lastRow_ = lastCol_ = 0;
}

QString Worksheet::text(int row, int col) const {
    const WorkbookCell c = cell(row, col);
    switch (c.type) {
    case WorkbookCell::Type::Empty:
        return {};
    case WorkbookCell::Type::Text:
    case WorkbookCell::Type::Error:
        return c.text;
    case WorkbookCell::Type::Number:
        return FloatToStr(c.number);
    case WorkbookCell::Type::Boolean:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case WorkbookCell::Type::Date:
        // 1899-12-30 marks a time without a date. The .xls reader puts its time cells on that day
        // and ExcelSerialToDateTime does so for day 0 of the 1900 system, so serial 0.5 comes out
        // as "12:00:00" with no date in front.
        if (c.date.date() == QDate(1899, 12, 30))
            return c.date.time().toString(QStringLiteral("H:mm:ss"));
        return DateTimeToStr(c.date);
    }
    return {};
}

// ---- dates ----

QDateTime ExcelSerialToDateTime(double serial, bool date1904) {
    // Serial 2958465 is 9999-12-31, so the first refused number is the day after it. The isfinite
    // test also keeps NaN and infinity away from llround, whose result would be unspecified for
    // them.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    // Whole seconds from the start of the serial's first day, so 0.99999999 rounds up to the next day.
    const qint64 secs = qint64(std::llround(serial * 86400.0));
    // For 45000.5 the total is 3888043200 seconds, which splits into day 45000 and a rest of
    // 43200, giving 2023-03-15 12:00:00.
    qint64 day = secs / 86400;
    const int rest = int(secs % 86400);
    QDate base;
    if (date1904) {
        // Day 0 is a real date in this system and the phantom leap day does not occur, so one base
        // serves the whole range.
        base = QDate(1904, 1, 1);
    } else if (day == 0) {
        base = QDate(1899, 12, 30); // a time of day alone
    } else if (day < 60) {
        // Before the phantom leap day the count starts one day later: day 1 is 1900-01-01 and day
        // 59 is 1900-02-28.
        base = QDate(1899, 12, 31);
    } else if (day == 60) {
        return {}; // 1900-02-29, a day the calendar never had
    } else {
        // From day 61 on, the base moves back a day to absorb the phantom one: 1899-12-30 plus 61
        // days is 1900-03-01.
        base = QDate(1899, 12, 30);
    }
    return QDateTime(base.addDays(day), QTime(0, 0).addSecs(rest));
}

bool IsDateNumberFormat(int builtinId, const QString& formatCode) {
    // These ids decide alone, whatever the format code says. A caller that wants only the code to
    // count passes an id outside the ranges, as readDateStyles does with -1.
    if ((builtinId >= 14 && builtinId <= 22) || (builtinId >= 27 && builtinId <= 36) ||
        (builtinId >= 45 && builtinId <= 47) || (builtinId >= 50 && builtinId <= 58))
        return true;
    if (formatCode.isEmpty())
        return false;
    // Only the first section counts; quoted text, escaped characters and
    // bracketed colours or locales say nothing about dates ([h] and [mm] do).
    QString f;
    // The loop copies to f just the characters that can carry meaning, in lower case. For example,
    // yyyy\-mm\-dd becomes "yyyymmdd", which contains date letters, while 0.00"d" becomes "0.00",
    // which does not.
    bool quoted = false;
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar ch = formatCode[i];
        if (quoted) {
            quoted = ch != QLatin1Char('"');
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            // The character after a backslash, underscore or asterisk is a literal, a width or a
            // fill character, so it is skipped too. Without this, 0\d would count as a date
            // because of its d.
            ++i;
        } else if (ch == QLatin1Char('[')) {
            // Without a closing bracket the rest of the code is taken as the bracket's content,
            // and the scan ends after it.
            const int end = formatCode.indexOf(QLatin1Char(']'), i);
            const QString inner = formatCode.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inner.isEmpty() &&
                (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') || inner[0] == QLatin1Char('s')))
                f += inner[0];
            if (end < 0)
                break;
            i = end;
        } else if (ch == QLatin1Char(';')) {
            break;
        } else {
            f += ch.toLower();
        }
    }
    static const QRegularExpression dateLetters(QStringLiteral("[dmyhs]"));
    if (f == QLatin1String("general"))
        return false;
    return f.contains(dateLetters);
}

namespace {

// ---- .xls through freexl ----

QString freexlError(int rc, const QString& path) {
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("无法打开文件：%1").arg(path);
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足，无法读取Excel工作簿：%1").arg(path);
    default:
        return QStringLiteral("Excel工作簿已损坏或格式不受支持，无法读取：%1").arg(path);
    }
}

// Each step runs only while rc is still FREEXL_OK, so the first failure falls through the later
// ones to the single close and error message at the end. The two early returns have messages of
// their own and must close the handle themselves.
bool readXls(const QString& path, Worksheet* out, QString* error) {
    const void* h = nullptr;
    int rc = freexl_open(QFile::encodeName(path).constData(), &h);
    if (rc == FREEXL_OK && !h)
        rc = FREEXL_NULL_HANDLE; // freexl's answer to some damaged string tables
    unsigned sheets = 0;
    unsigned rows = 0;
    unsigned short cols = 0;
    unsigned password = 0;
    // The password is checked before any sheet is touched, so the operator learns the real reason
    // instead of being told that the file is damaged.
    if (rc == FREEXL_OK && freexl_get_info(h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(h);
        *error = QStringLiteral("Excel工作簿设有密码，无法读取：%1").arg(path);
        return false;
    }
    if (rc == FREEXL_OK)
        rc = freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (rc == FREEXL_OK && sheets == 0) {
        freexl_close(h);
        *error = QStringLiteral("Excel工作簿中没有工作表：%1").arg(path);
        return false;
    }
    // The dimension and cell calls below work on the active worksheet, so the selection has to
    // come first. Index 0 is the first sheet.
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(h, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(h, &rows, &cols);
    // The break below leaves only the column loop; testing rc here as well is what stops the rows
    // after a failed cell.
    for (unsigned r = 0; rc == FREEXL_OK && r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(h, r, c, &v);
            if (rc != FREEXL_OK)
                break;
            WorkbookCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.type = WorkbookCell::Type::Number;
                cell.number = v.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.type = WorkbookCell::Type::Number;
                cell.number = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.type = WorkbookCell::Type::Text;
                // fromUtf8 makes a copy, so the cell no longer depends on freexl's memory once the
                // handle is closed.
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                // freexl hands dates over as text such as "2023-03-15". Text that does not parse
                // is kept as a Text cell, so the value still reaches the caller.
                const QString t = QString::fromUtf8(v.value.text_value);
                cell.date =
                    QDateTime::fromString(t, v.type == FREEXL_CELL_DATE ? QStringLiteral("yyyy-MM-dd")
                                                                        : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                cell.type = cell.date.isValid() ? WorkbookCell::Type::Date : WorkbookCell::Type::Text;
                cell.text = t;
                break;
            }
            case FREEXL_CELL_TIME: {
                const QString t = QString::fromUtf8(v.value.text_value);
                const QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
                cell.type = tm.isValid() ? WorkbookCell::Type::Date : WorkbookCell::Type::Text;
                cell.date = QDateTime(QDate(1899, 12, 30), tm);
                cell.text = t;
                break;
            }
            default:
                // This continues the column loop, not the switch, so cells of other kinds, such as
                // empty ones, never reach set().
                continue;
            }
            // freexl counts from 0 and Worksheet from 1, so r = 0, c = 0 becomes row 1, column 1.
            out->set(int(r) + 1, int(c) + 1, cell);
        }
    }
    freexl_close(h);
    if (rc != FREEXL_OK) {
        // Cells read before the failure are dropped, so a failed read never leaves half a sheet.
        out->clear();
        *error = freexlError(rc, path);
        return false;
    }
    return true;
}

} // namespace

// A sheet as bytes, to carry it out of the process that parsed it.
class WorksheetWire {
public:
    // The field order here must match unpack() exactly, since the stream carries no field names. A
    // failed parse is packed as well, with ok false and its message, so that the parent can show
    // the child's own reason.
    static QByteArray pack(bool ok, const QString& error, const Worksheet& ws) {
        QByteArray b;
        QDataStream ds(&b, QIODevice::WriteOnly);
        ds << quint32(0x4D565842) << ok << error << quint32(ws.cells_.size());
        // The key carries both row and column. The extents are not sent, because unpack() rebuilds
        // them by calling set().
        for (auto it = ws.cells_.cbegin(); it != ws.cells_.cend(); ++it)
            ds << it.key() << quint8(it->type) << it->text << it->number << it->date;
        return b;
    }
    // Accepts the bytes only if they are complete and every cell lies within the sheet limits. On
    // false, ws may already hold some cells, so the caller has to clear it.
    static bool unpack(const QByteArray& b, bool* ok, QString* error, Worksheet* ws) {
        QDataStream ds(b);
        quint32 magic = 0, n = 0;
        ds >> magic >> *ok >> *error >> n;
        if (magic != 0x4D565842 || ds.status() != QDataStream::Ok)
            return false;
        for (quint32 i = 0; i < n; ++i) {
            quint64 key = 0;
            quint8 type = 0;
            WorkbookCell c;
            ds >> key >> type >> c.text >> c.number >> c.date;
            const int row = int(key >> 16);
            const int col = int(key & 0xffff);
            // The status is tested for each cell, so a count larger than the data ends at the
            // first short read. The type is compared with Error, the last enumerator, before it is
            // cast back to the enum.
            if (ds.status() != QDataStream::Ok || type > quint8(WorkbookCell::Type::Error) || row < 1 ||
                row > WorkbookMaxRows || col < 1 || col > WorkbookMaxColumns)
                return false;
            c.type = WorkbookCell::Type(type);
            ws->set(row, col, c);
        }
        // Bytes left over after the last cell mean that the two sides disagree about the layout,
        // so they count as failure too.
        return ds.status() == QDataStream::Ok && ds.atEnd();
    }
};

namespace {

// The .xls library is not safe against every damaged file, so it parses in a
// child process: whatever a file does to it there, this process only learns
// that the file cannot be read. A child that takes longer than this is ended.
constexpr int XlsParseSeconds = 60;

// The child parses and writes the packed sheet to a pipe; the parent reads until end of file,
// reaps the child and unpacks. A result counts only if the child exited with status 0 and its
// bytes unpack completely.
bool readXlsIsolated(const QString& path, Worksheet* out, QString* error) {
    const QString damaged = QStringLiteral("Excel工作簿已损坏或格式不受支持，无法读取：%1").arg(path);
    int fds[2];
    // O_CLOEXEC keeps the descriptors out of any program this process may exec. The child below is
    // forked without an exec, so it still has them.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = damaged;
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        *error = damaged;
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        Worksheet ws;
        QString err;
        const bool ok = readXls(path, &ws, &err);
        const QByteArray b = WorksheetWire::pack(ok, err, ws);
        qsizetype at = 0;
        // A pipe takes only a limited amount at a time, so write() may accept part of the data and
        // the loop goes on from there. Any error other than an interruption ends with a non-zero
        // status, which the parent treats as a failed parse.
        while (at < b.size()) {
            const ssize_t n = ::write(fds[1], b.constData() + at, size_t(b.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);
            at += n;
        }
        _exit(0); // no exit handlers: they belong to the parent
    }
    ::close(fds[1]);
    // The parent's copy of the write end had to be closed first, or read() would never see the end
    // of the data. Reading also has to come before waitpid(): a child with more data than the pipe
    // holds blocks until someone reads, and each side would wait for the other.
    QByteArray data;
    QDeadlineTimer deadline(XlsParseSeconds * 1000);
    bool timedOut = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // Each wait lasts at most a second. Once the deadline has passed the remaining time is 0,
        // so poll() returns at once and the expiry test below ends the loop.
        const int r = ::poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 1000)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            if (deadline.hasExpired()) {
                timedOut = true;
                break;
            }
            continue;
        }
        char buf[65536];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that the child's end of the pipe is closed, normally because it has exited.
        if (n <= 0)
            break;
        data.append(buf, n);
    }
    ::close(fds[0]);
    // The kill must come before waitpid(), which would otherwise block for as long as the child
    // keeps running. The pid still belongs to this child because it has not been reaped yet.
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    bool ok = false;
    QString childError;
    // The order matters: unpack() runs only after a normal exit, so partial data from a killed or
    // crashed child is not looked at.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !WorksheetWire::unpack(data, &ok, &childError, out)) {
        qWarning("workbook reader: the .xls parse of a damaged file ended abnormally (status %d%s)", status,
                 timedOut ? ", timed out" : "");
        out->clear();
        *error = damaged;
        return false;
    }
    // Here the child worked properly but could not read the workbook, for example because of a
    // password, so its own message is passed on.
    if (!ok) {
        out->clear();
        *error = childError;
    }
    return ok;
}

// ---- .xlsx through libzip ----

// A part larger than this is refused rather than unpacked into memory.
constexpr zip_uint64_t MaxPartBytes = 512ull * 1024 * 1024;

// Owns the zip handle for the length of one read and gives it up with zip_discard(), which writes
// nothing back. Opening can fail, so isOpen() must be checked before a part is looked up.
class Package {
public:
    explicit Package(const QString& path) {
        int err = 0;
        z_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    }
    ~Package() {
        if (z_)
            zip_discard(z_);
    }
    // A copy would hold the same handle, and both destructors would discard it.
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    bool isOpen() const { return z_ != nullptr; }
    bool has(const QString& name) const { return zip_name_locate(z_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }
    // False when the part is missing, too large or damaged.
    bool read(const QString& name, QByteArray* data) const {
        const zip_int64_t idx = zip_name_locate(z_, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (idx < 0)
            return false;
        zip_stat_t st;
        // st.size means something only when its valid bit is set, and it is checked before the
        // buffer is allocated from it.
        if (zip_stat_index(z_, zip_uint64_t(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > MaxPartBytes)
            return false;
        zip_file_t* f = zip_fopen_index(z_, zip_uint64_t(idx), 0);
        if (!f)
            return false;
        data->resize(qsizetype(st.size));
        zip_int64_t got = 0;
        // zip_fread() may return less than was asked for. If the data ends before the declared
        // size, the final comparison makes the read fail.
        while (zip_uint64_t(got) < st.size) {
            const zip_int64_t n = zip_fread(f, data->data() + got, st.size - zip_uint64_t(got));
            if (n <= 0)
                break;
            got += n;
        }
        zip_fclose(f);
        return zip_uint64_t(got) == st.size;
    }

private:
    zip_t* z_ = nullptr;
};

struct Relationship {
    QString type;
    QString target;
};

// The folder of a part ("xl/" for "xl/workbook.xml").
QString folderOf(const QString& part) {
    // A name without a slash, including the empty name that stands for the package itself, has the
    // folder "".
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name, resolved against the source part's folder.
QString resolve(const QString& folder, const QString& target) {
    // With folder "xl/", the target "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml",
    // while "/xl/styles.xml" starts from the root and ignores the folder. A ".." at the root has
    // nothing to remove and is dropped.
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/')))
        parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& seg : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (seg != QLatin1String(".")) {
            parts << seg;
        }
    }
    return parts.join(QLatin1Char('/'));
}

QString relsOf(const QString& part) {
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name gives
    // "_rels/.rels", the relationships of the whole package.
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
}

// Maps relationship ids to their types and resolved part names. *ok turns false when the part
// cannot be read or is malformed; in the second case the map may still hold the entries found
// before the error.
QHash<QString, Relationship> readRels(const Package& pkg, const QString& part, bool* ok) {
    QHash<QString, Relationship> rels;
    QByteArray data;
    if (!pkg.read(relsOf(part), &data)) {
        *ok = false;
        return rels;
    }
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const auto a = x.attributes();
            // External targets lie outside the package, so they cannot be resolved to a part name.
            if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
                rels.insert(a.value(QLatin1String("Id")).toString(),
                            {a.value(QLatin1String("Type")).toString(),
                             resolve(folderOf(part), a.value(QLatin1String("Target")).toString())});
        }
    }
    *ok = !x.hasError();
    return rels;
}

// "_x000D_" and its kin stand for characters XML cannot carry.
QString unescapeOoxml(const QString& s) {
    if (!s.contains(QLatin1String("_x")))
        return s;
    static const QRegularExpression esc(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    auto it = esc.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        // The text is scanned once and replacements are not scanned again. So "_x005F_x000D_"
        // becomes the literal "_x000D_": the first escape yields an underscore, and what follows
        // it no longer matches.
        out += s.mid(at, m.capturedStart() - at);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        at = m.capturedEnd();
    }
    out += s.mid(at);
    return out;
}

// The text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader& x) {
    // The reader stands on the item's start tag here. The name is copied because it changes with
    // the next token, and it tells the loop at which end tag to stop.
    const QString end = x.name().toString();
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            // Text inside <rPh> is a reading aid, not part of the value. The <t> elements of
            // several formatted runs are joined into one string.
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return unescapeOoxml(text);
}

bool readSharedStrings(const QByteArray& data, QVector<QString>* out) {
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        x.readNext();
        // An item's position in the list is the number that cells refer to, so empty items are
        // appended as well.
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            out->append(readStringItem(x));
    }
    return !x.hasError();
}

// For each cell format (index of <cellXfs>): whether it shows a date.
bool readDateStyles(const QByteArray& data, QVector<bool>* out) {
    QHash<int, QString> codes;
    QVector<int> xfs;
    QXmlStreamReader x(data);
    // <xf> elements also occur in <cellStyleXfs>. Counting those would shift the indexes that
    // cells use in their s attribute.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf"))
                xfs.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    // Resolved after the whole part is read, so the order of its sections does not matter. A code
    // defined in the file overrides the built-in meaning of its id: 164 with "yyyy-mm-dd" is
    // judged by the code alone, while 14 without a code is judged by the id.
    for (int id : xfs)
        out->append(IsDateNumberFormat(codes.contains(id) ? -1 : id, codes.value(id)));
    return !x.hasError();
}

// "BC12" -> column 55, row 12; false for anything else.
bool parseRef(QStringView ref, int* row, int* col) {
    int i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // The letters are base-26 digits running from 1 to 26: B gives 2, then C gives 2 * 26 + 3
        // = 55. Checking the limit after each letter also keeps a long run of letters from
        // overflowing c.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > WorkbookMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    // Only the lower bound of the row is checked here; readSheetXml tests the upper one. The
    // outputs are written only on success.
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *row = r;
    *col = c;
    return true;
}

// Walks the rows and cells in document order and stores each value under its type. A position
// outside the limits, a bad string index or a malformed number fails the whole sheet; the caller
// then clears what was stored.
bool readSheetXml(const QByteArray& data, const QVector<QString>& strings, const QVector<bool>& dateStyles,
                  bool date1904, Worksheet* out) {
    QXmlStreamReader x(data);
    int row = 0;
    int col = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const auto r = x.attributes().value(QLatin1String("r"));
            // A row without a number follows the previous one. One that is not a number converts
            // to 0 and is refused by the range check.
            row = r.isEmpty() ? row + 1 : r.toInt();
            col = 0;
            if (row < 1 || row > WorkbookMaxRows)
                return false;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const auto a = x.attributes();
        const auto ref = a.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            // A cell without a reference lies to the right of the one before it: after "C5" comes
            // D5. That is why row and col live outside the loop and col restarts at 0 with each
            // row.
            ++col;
        } else {
            int r = 0;
            if (!parseRef(ref, &r, &col))
                return false;
            row = r;
        }
        if (row < 1 || row > WorkbookMaxRows || col < 1 || col > WorkbookMaxColumns)
            return false;
        const QString t = a.value(QLatin1String("t")).toString();
        // A missing s attribute converts to 0, the first cell format.
        const int style = a.value(QLatin1String("s")).toInt();
        QString v;
        bool hasV = false;
        QString inlineText;
        bool hasInline = false;
        // Reads up to </c>, keeping only the value and the inline text. Other children, such as
        // the formula, are skipped whole so that nothing inside them is mistaken for a value.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                    hasV = true;
                } else if (x.name() == QLatin1String("is")) {
                    inlineText = readStringItem(x);
                    hasInline = true;
                } else {
                    x.skipCurrentElement();
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                break;
            }
        }
        WorkbookCell cell;
        if (t == QLatin1String("inlineStr")) {
            // Without an <is> element the cell stays Empty, and set() drops it.
            if (hasInline) {
                cell.type = WorkbookCell::Type::Text;
                cell.text = inlineText;
            }
        } else if (!hasV) {
            // a formatted cell without a value
        } else if (t == QLatin1String("s")) {
            bool ok = false;
            // The value is an index into the shared strings, not the text itself.
            const int i = v.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= strings.size())
                return false;
            cell.type = WorkbookCell::Type::Text;
            cell.text = strings[i];
        } else if (t == QLatin1String("str")) {
            cell.type = WorkbookCell::Type::Text;
            cell.text = unescapeOoxml(v);
        } else if (t == QLatin1String("b")) {
            cell.type = WorkbookCell::Type::Boolean;
            cell.number = v.trimmed() == QLatin1String("1") ? 1 : 0;
        } else if (t == QLatin1String("e")) {
            cell.type = WorkbookCell::Type::Error;
            cell.text = v;
        } else if (t == QLatin1String("d")) {
            // The first 19 characters hold the date and time to the second, so
            // "2023-03-15T12:30:00.000Z" loses its fraction and zone. If that does not parse, the
            // first 10 are tried as a date at midnight, and failing that the raw text is kept.
            cell.date = QDateTime::fromString(v.trimmed().left(19), Qt::ISODate);
            if (!cell.date.isValid())
                cell.date = QDateTime(QDate::fromString(v.trimmed().left(10), Qt::ISODate), QTime(0, 0));
            cell.type = cell.date.isValid() ? WorkbookCell::Type::Date : WorkbookCell::Type::Text;
            cell.text = v;
        } else {
            bool ok = false;
            cell.number = v.trimmed().toDouble(&ok);
            if (!ok)
                return false;
            cell.type = WorkbookCell::Type::Number;
            // Dates are stored as plain numbers, and only the cell's format tells them apart.
            // Without a styles part dateStyles is empty and they all stay numbers.
            if (style >= 0 && style < dateStyles.size() && dateStyles[style]) {
                const QDateTime d = ExcelSerialToDateTime(cell.number, date1904);
                // A number with a date format but no valid date, such as -1, keeps its Number
                // type.
                if (d.isValid()) {
                    cell.type = WorkbookCell::Type::Date;
                    cell.date = d;
                }
            }
        }
        out->set(row, col, cell);
    }
    return !x.hasError();
}

bool readXlsx(const QString& path, Worksheet* out, QString* error) {
    const QString damaged = QStringLiteral("Excel工作簿已损坏或格式不受支持，无法读取：%1").arg(path);
    Package pkg(path);
    if (!pkg.isOpen()) {
        *error = damaged;
        return false;
    }
    // The workbook part, as the package's relationships name it.
    bool ok = true;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // ok is not tested after this call: when no relationship names the workbook, the usual path
    // set above stands.
    const auto root = readRels(pkg, QString(), &ok);
    // Only the end of the type is compared, because the two variants of the format use different
    // namespaces in front of it.
    for (const Relationship& r : root)
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = r.target;
    QByteArray data;
    if (!pkg.read(workbookPart, &data)) {
        *error = damaged;
        return false;
    }
    QString firstSheetRel;
    bool date1904 = false;
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const auto d = x.attributes().value(QLatin1String("date1904"));
                date1904 = d == QLatin1String("1") || d == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet") && firstSheetRel.isEmpty()) {
                // The relationship id is the "id" attribute that has a namespace. Testing for that
                // instead of the prefix "r" works whatever prefix the file declares.
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        firstSheetRel = a.value().toString();
            }
        }
        if (x.hasError()) {
            *error = damaged;
            return false;
        }
    }
    if (firstSheetRel.isEmpty()) {
        *error = QStringLiteral("Excel工作簿中没有工作表：%1").arg(path);
        return false;
    }
    const auto rels = readRels(pkg, workbookPart, &ok);
    // Unlike the package's own relationships, these are required, since nothing else says which
    // part holds the sheet.
    if (!ok || !rels.contains(firstSheetRel)) {
        *error = damaged;
        return false;
    }
    QVector<QString> strings;
    QVector<bool> dateStyles;
    // The hash yields its entries in no fixed order, so strings and styles are gathered here first
    // and the sheet, which needs both, is read after the loop. A workbook may lack either part,
    // but one that is listed has to be readable.
    for (const Relationship& r : rels) {
        QByteArray part;
        if (r.type.endsWith(QLatin1String("/sharedStrings"))) {
            if (!pkg.read(r.target, &part) || !readSharedStrings(part, &strings)) {
                *error = damaged;
                return false;
            }
        } else if (r.type.endsWith(QLatin1String("/styles"))) {
            if (!pkg.read(r.target, &part) || !readDateStyles(part, &dateStyles)) {
                *error = damaged;
                return false;
            }
        }
    }
    if (!pkg.read(rels.value(firstSheetRel).target, &data) || !readSheetXml(data, strings, dateStyles, date1904, out)) {
        out->clear();
        *error = damaged;
        return false;
    }
    return true;
}

} // namespace

bool ReadFirstWorksheet(const QString& path, Worksheet* out, QString* error) {
    // Done before anything can fail, so an earlier result never survives a failed call.
    out->clear();
    QString dummy;
    // A caller may pass null for error. Pointing it at a local string lets the rest of the code
    // write messages without checking.
    if (!error)
        error = &dummy;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件：%1").arg(path);
        return false;
    }
    // A shorter file simply returns fewer bytes. An empty one matches neither signature and is
    // reported as not being a workbook.
    const QByteArray magic = f.read(8);
    f.close();
    if (magic.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return readXlsIsolated(path, out, error);
    if (magic.startsWith("PK\x03\x04"))
        return readXlsx(path, out, error);
    *error = QStringLiteral("该文件不是Excel工作簿（.xls或.xlsx），无法读取：%1").arg(path);
    return false;
}
