// Feeds mutated workbooks and JPEG pictures to the workbook reader and the
// picture codec, as an operator could pick them. Meant for a sanitizer build
// (cmake -DMARVOLT_SANITIZE=ON): any out-of-bounds access, use after free or
// undefined behaviour in this process ends the run with the sanitizer's report.
//
//   fuzz_files [--iterations N] [--seed S] [--keep DIR] [xls|xlsx|jpeg ...]
//
// Seeds: the import templates (.xls), .xlsx packages built here, and the JPEG
// pictures of the tests. Mutations: flipped bits, overwritten bytes and integers
// with edge values, cut and repeated chunks; .xlsx also gets its XML parts
// mutated inside a well-formed zip package. The counts of files read, refused and
// (for .xls) of isolated parses that ended abnormally are printed per format.
#include "platform/picture/jpegcodec.h"
#include "platform/spreadsheet/workbookreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

namespace {

// Running total of the warnings countAbnormal recognises. main compares it before and after each
// file to see whether that file caused one, so it is not reset between formats.
int g_abnormal = 0;

// Replaces Qt's default message output once installed, so other Qt messages are dropped silently.
// The match rests on the words "ended abnormally": if the warning's wording changes, the abnormal
// counts stay at zero without any error.
void countAbnormal(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtWarningMsg && msg.contains(QLatin1String("ended abnormally")))
        ++g_abnormal;
}

// Gives an empty array when the file can't be opened, which a caller can't tell from an empty
// file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncation matters because main reuses one path per format: a shorter case must not keep the
// tail of a longer one before it. A partial write counts as failure.
bool writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Builds the package on disk in a temporary directory and reads it back; any libzip failure gives
// an empty array instead of a half-written package.
QByteArray zipParts(const QList<QPair<QString, QByteArray>>& parts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return {};
    // Each buffer must therefore outlive the loop. The list may grow, but that moves only the
    // QByteArray handles, not the bytes libzip points at.
    QList<QByteArray> keep; // libzip reads the buffers at zip_close
    for (const auto& p : parts) {
        keep << p.second;
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // Once zip_file_add succeeds the archive owns the source. On failure it still belongs to
        // this function, hence the explicit free before the archive is discarded.
        if (!s || zip_file_add(z, p.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return {};
        }
    }
    // A failed zip_close leaves the archive open, so it has to be discarded here to release it.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return {};
    }
    return readAll(path);
}

// The parts of a small .xlsx: shared and inline strings, numbers, a date style.
QList<QPair<QString, QByteArray>> xlsxParts() {
    const QByteArray ns = "http://schemas.openxmlformats.org/";
    QList<QPair<QString, QByteArray>> p;
    p << qMakePair(QStringLiteral("[Content_Types].xml"),
                   "<?xml version=\"1.0\"?><Types xmlns=\"" + ns +
                       "package/2006/content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "</Types>");
    p << qMakePair(
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns +
            "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + ns +
            "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    p << qMakePair(QStringLiteral("xl/workbook.xml"),
                   "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                       "officeDocument/2006/relationships\"><workbookPr date1904=\"0\"/><sheets><sheet name=\"S\" "
                       "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    p << qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"),
                   "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns +
                       "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + ns +
                       "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                       "<Relationship Id=\"rId2\" Type=\"" +
                       ns +
                       "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                       "<Relationship Id=\"rId3\" Type=\"" +
                       ns + "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/></Relationships>");
    // Index 1 is split into two runs, 京 and A1, with a phonetic note that is not part of the text.
    // Index 2 holds an escaped carriage return; no cell of the unmutated sheet refers to it.
    p << qMakePair(QStringLiteral("xl/sharedStrings.xml"),
                   QByteArray("<?xml version=\"1.0\"?><sst xmlns=\"" + ns +
                              "spreadsheetml/2006/main\"><si><t>车牌号码</t></si><si><r><t>京</t></r><r><t>A1</t>"
                              "</r><rPh><t>jing</t></rPh></si><si><t>_x000D_x</t></si></sst>"));
    // Cells pick a cellXfs entry by position: s="1" is the second one, format 164, declared above
    // it as yyyy-mm-dd. The third uses the built-in date-time format 22 and is reached only when a
    // mutation changes an s value.
    p << qMakePair(QStringLiteral("xl/styles.xml"),
                   "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + ns +
                       "spreadsheetml/2006/main\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
                       "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"22\"/>"
                       "</cellXfs></styleSheet>");
    // Covers the cell types s, inlineStr, b, e, str and d besides plain numbers. B2 is 45000.5
    // under the date style, noon on 2023-03-15. Two cells of row 2 and the whole last row carry no
    // reference, so the reader has to derive their position from what precedes them.
    p << qMakePair(QStringLiteral("xl/worksheets/sheet1.xml"),
                   QByteArray("<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns +
                              "spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                              "<c r=\"B1\" t=\"inlineStr\"><is><t>品牌</t></is></c><c r=\"C1\" t=\"b\"><v>1</v></c>"
                              "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"1\"><v>45000.5</v>"
                              "</c><c r=\"C2\"><v>12.5</v></c><c t=\"e\"><v>#N/A</v></c><c t=\"str\"><v>f</v></c>"
                              "<c r=\"F2\" t=\"d\"><v>2024-01-02T03:04:05</v></c></row><row><c><v>1</v></c></row>"
                              "</sheetData></worksheet>"));
    return p;
}

// White picture with a centred dark blue block and a diagonal: at 16 x 16 the block is 8 x 8 and
// starts at (4, 4). The painter is ended before encoding so that the image is no longer being
// painted on when it is read.
QByteArray smallJpeg(int w, int h, int quality) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(w / 4, h / 4, w / 2, h / 2, Qt::darkBlue);
    p.drawLine(0, 0, w, h);
    p.end();
    return picture::encodeJpeg(img, quality);
}

class Mutator {
public:
    explicit Mutator(quint32 seed) : rng_(seed) {}
    // Uniform in 0 to n - 1. Zero or a negative n gives 0 without drawing from the generator, so
    // the result is a valid index only if the container isn't empty.
    int below(int n) { return n <= 0 ? 0 : int(rng_.bounded(quint32(n))); }

    QByteArray mutate(QByteArray d) {
        // One to eight mutations pile up on the same data. The size changes between rounds, so
        // each round draws its position anew, and the loop stops early once a cut has left
        // nothing.
        const int rounds = 1 + below(8);
        for (int i = 0; i < rounds && !d.isEmpty(); ++i) {
            const int at = below(int(d.size()));
            switch (below(7)) {
            case 0: // one bit
                d[at] = char(d[at] ^ (1 << below(8)));
                break;
            case 1: // one byte
                d[at] = char(below(256));
                break;
            case 2: { // a little-endian integer with an edge value
                static const quint32 edges[] = {0,      1,       0x7F,       0x80,       0xFF,       0x7FFF,    0x8000,
                                                0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
                const quint32 v = edges[below(int(std::size(edges)))];
                const int width = below(2) ? 2 : 4;
                // Lowest byte first: 0x7FFF with width 2 writes FF 7F, while 0x10000 with width 2
                // keeps only its low half and writes 00 00. Near the end of the data only the
                // bytes that fit are written, so the size stays the same.
                for (int b = 0; b < width && at + b < d.size(); ++b)
                    d[at + b] = char((v >> (8 * b)) & 0xFF);
                break;
            }
            case 3: // cut the tail
                d.truncate(at);
                break;
            case 4: { // drop a chunk
                d.remove(at, 1 + below(64));
                break;
            }
            case 5: { // repeat a chunk
                // mid() shortens the chunk at the end of the data. The insert position is drawn
                // below the current size, so the copy lands before some existing byte and never
                // after the last.
                const QByteArray chunk = d.mid(at, 1 + below(64));
                d.insert(below(int(d.size())), chunk);
                break;
            }
            default: { // copy a chunk over another place
                const QByteArray chunk = d.mid(below(int(d.size())), 1 + below(32));
                // Near the end this can lengthen the data: with 100 bytes, position 95 and a chunk
                // of 10, the last 5 bytes give way to 10 and the size becomes 105.
                d.replace(at, chunk.size(), chunk);
                break;
            }
            }
        }
        return d;
    }

    // Mutates the text of one XML part and keeps the package itself sound.
    QByteArray mutateXlsx(QList<QPair<QString, QByteArray>> parts) {
        // The list is passed by value, so changing a part here leaves the caller's seed parts as
        // they were for the next case.
        auto& part = parts[below(int(parts.size()))].second;
        // A third of the cases insert one token at a random byte, often in the middle of a tag.
        // Several tokens sit at or past the sheet limits: XFD1048576 is the last cell, row 1048577
        // is one too far, and column AAAA lies beyond XFD.
        if (below(3) == 0) {
            static const char* tokens[] = {"999999999", "-1",
                                           "1048577",   "XFD1048576",
                                           "AAAA1",     "<v>",
                                           "</c>",      "t=\"s\"",
                                           "s=\"99\"",  "&#0;",
                                           "_x0000_",   "<row r=\"0\">",
                                           "\"",        "<c r=\"A1048576\"><v>1</v></c>",
                                           "t=\"d\"",   "1e308",
                                           "nan"};
            const QByteArray t = tokens[below(int(std::size(tokens)))];
            part.insert(below(int(part.size())), t);
        } else {
            part = mutate(part);
        }
        // Packing again gives the changed part a matching checksum and length, so the case gets
        // past the zip layer and reaches the XML parsing.
        return zipParts(parts);
    }

private:
    QRandomGenerator rng_;
};

// Counts for one format. Each file adds to runs and to either read or refused; abnormal is counted
// independently, so it overlaps those two.
struct Tally {
    int runs = 0, read = 0, refused = 0, abnormal = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int iterations = 5000;
    quint32 seed = 20241217;
    QString keep;
    QStringList formats;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // The bound check keeps an option at the end of the line from reading past the list; ++i
        // then consumes the value so that it isn't taken for a format.
        if (args[i] == QLatin1String("--iterations") && i + 1 < args.size())
            iterations = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toUInt();
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else
            formats << args[i];
    }
    if (formats.isEmpty())
        formats = {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("jpeg")};
    qInstallMessageHandler(countAbnormal);

    const QString root = QStringLiteral(MARVOLT_SOURCE_DIR);
    QList<QByteArray> xlsSeeds;
    for (const QFileInfo& fi : QDir(root + QStringLiteral("/assets/导入模板")).entryInfoList({QStringLiteral("*.xls")}))
        xlsSeeds << readAll(fi.filePath());
    // Added unconditionally, so the list has at least one entry and can be indexed below even if
    // the template directory yields no files.
    xlsSeeds << readAll(root + QStringLiteral("/tests/data/export_one_record.xls"));
    const QList<QPair<QString, QByteArray>> xlsxSeed = xlsxParts();
    const QByteArray xlsxBytes = zipParts(xlsxSeed);
    QList<QByteArray> jpegSeeds = {smallJpeg(16, 16, 75), smallJpeg(40, 24, 30),
                                   readAll(root + QStringLiteral("/tests/data/drivers_photo.jpg"))};

    QTemporaryDir dir;
    // One generator serves all formats in turn, so the cases of a later format depend on the seed
    // and also on the formats and iterations run before it. Repeat the same arguments to replay a
    // run.
    Mutator m(seed);
    int failures = 0;
    for (const QString& format : formats) {
        Tally t;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < iterations; ++i) {
            QByteArray data;
            if (format == QLatin1String("xls"))
                data = m.mutate(xlsSeeds[m.below(int(xlsSeeds.size()))]);
            else if (format == QLatin1String("xlsx"))
                data = m.below(2) ? m.mutateXlsx(xlsxSeed) : m.mutate(xlsxBytes);
            else
                data = m.mutate(jpegSeeds[m.below(int(jpegSeeds.size()))]);
            const QString path = dir.filePath(QStringLiteral("case.") + format);
            // Written before the parse: if the sanitizer ends the process, last.<format> in the
            // kept directory is the input that did it.
            if (!keep.isEmpty())
                writeAll(QDir(keep).filePath(QStringLiteral("last.") + format), data);
            if (!writeAll(path, data)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 2;
            }
            ++t.runs;
            const int abnormalBefore = g_abnormal;
            bool ok = false;
            if (format == QLatin1String("jpeg")) {
                QString error;
                // Only this in-memory decode decides between read and refused. The same bytes then
                // go through the file loader, where a PictureError is an expected refusal; any
                // other exception would end the run.
                ok = !picture::tryDecodeJpeg(data, &error).isNull();
                try {
                    (void)picture::loadPictureFile(path);
                } catch (const picture::PictureError&) {
                }
            } else {
                Worksheet ws;
                QString error;
                ok = ReadFirstWorksheet(path, &ws, &error);
                // Cells are fetched even after a refusal, to exercise whatever the sheet holds by
                // then. Columns count from 1 and stop at 64, since a mutated reference such as
                // XFD1 could otherwise cost 16,384 reads per row.
                for (int r : ws.rows())
                    for (int c = 1; c <= std::min(ws.lastColumn(), 64); ++c)
                        (void)ws.text(r, c);
            }
            ok ? ++t.read : ++t.refused;
            // Several warnings for one file still count as one. The kept copy is named by
            // iteration, for example abnormal-17.xls, so unlike last.xls it isn't overwritten by
            // later cases.
            if (g_abnormal != abnormalBefore) {
                ++t.abnormal;
                if (!keep.isEmpty())
                    writeAll(QDir(keep).filePath(QStringLiteral("abnormal-%1.").arg(i) + format), data);
            }
        }
        std::printf("%-5s %6d files: %6d read, %6d refused, %4d isolated parses ended abnormally, %.1f s\n",
                    qPrintable(format), t.runs, t.read, t.refused, t.abnormal, clock.elapsed() / 1000.0);
        // Flushed per format so that finished counts are already out if a later format ends the
        // process.
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
