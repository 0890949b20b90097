/*
 * Renders a table of texts as HTML, tab-separated text, CSV or RTF and returns the finished bytes;
 * nothing is written to disk here. Each format asks the table for its cells row by row, with the
 * titles as first row and their number as the column count, and escapes each cell by its own
 * rules. Text and CSV share the lines() loop and differ in the function that joins a row.
 */
#include "textformats.h"

namespace {
const char kBom[] = "\xEF\xBB\xBF";

QString htmlEscaped(const QString &s) {
    // Escaping comes first, or the inserted br tags would be escaped too; the CR LF pair is
    // replaced before the single LF, so a pair leaves no CR behind.
    QString r = s.toHtmlEscaped();
    r.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    r.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return r;
}

QString csvField(const QString &s) {
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    // Inner quotes are doubled before the outer pair is added: a"b becomes "a""b".
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A tab or line break inside a cell would break the line structure of a text file.
QString textField(QString s) {
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return s;
}

void appendRtfText(QByteArray &out, const QString &s) {
    for (QChar c : s) {
        const ushort u = c.unicode();
        // Tested before the printable range below, which contains these three characters too.
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\');
            out.append(char(u));
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u == '\n') {
            out.append("\\line ");
        } else if (u == '\r') {
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            out.append(char(u));
        } else {
            // RTF's \u takes a signed 16-bit number; "?" is the fallback for old readers.
            out.append("\\u");
            // U+5B8B is written as 23435, while U+8F66 (36710) wraps to -28826. A character
            // outside the 16-bit range goes out as its two surrogates.
            out.append(QByteArray::number(int(int16_t(u))));
            out.append('?');
        }
    }
}

template <typename Line> QByteArray lines(const TextTable &t, const QByteArray &head, Line line) {
    QString s;
    s.reserve(64 * (t.rowCount + 1));
    QStringList cells;
    // Titles go through the same function as the rows, so they get the same escaping and line end.
    line(s, t.titles);
    for (int r = 0; r < t.rowCount; ++r) {
        cells.clear();
        for (int c = 0; c < t.titles.size(); ++c)
            cells << t.cell(r, c);
        line(s, cells);
    }
    return head + s.toUtf8();
}
} // namespace

QByteArray TableToHtml(const TextTable &t, const QString &pageTitle) {
    QString s =
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>") +
        htmlEscaped(pageTitle) +
        QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n");
    s += QStringLiteral("<tr>");
    for (const QString &h : t.titles)
        s += QStringLiteral("<th>") + htmlEscaped(h) + QStringLiteral("</th>");
    s += QStringLiteral("</tr>\r\n");
    for (int r = 0; r < t.rowCount; ++r) {
        s += QStringLiteral("<tr>");
        for (int c = 0; c < t.titles.size(); ++c)
            s += QStringLiteral("<td>") + htmlEscaped(t.cell(r, c)) + QStringLiteral("</td>");
        s += QStringLiteral("</tr>\r\n");
    }
    s += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return s.toUtf8();
}

QByteArray TableToText(const TextTable &t) {
    return lines(t, kBom, [](QString &s, const QStringList &cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i)
                s += QLatin1Char('\t');
            s += textField(cells[i]);
        }
        s += QLatin1String("\r\n");
    });
}

QByteArray TableToCsv(const TextTable &t) {
    return lines(t, kBom, [](QString &s, const QStringList &cells) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i)
                s += QLatin1Char(',');
            s += csvField(cells[i]);
        }
        s += QLatin1String("\r\n");
    });
}

QByteArray TableToRtf(const TextTable &t) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fnil\\fcharset134 ";
    appendRtfText(out, QStringLiteral("宋体"));
    out += ";}}\r\n\\f0\\fs20\r\n";
    // In RTF each row carries its own definition, so this one is built once and repeated in front
    // of each row. The cell edges are measured from the left in twips: 1600, 3200, 4800 and so on,
    // 80 points a column.
    QByteArray rowHead = "\\trowd\\trgaph60";
    for (int c = 0; c < t.titles.size(); ++c) {
        rowHead += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx";
        rowHead += QByteArray::number(1600 * (c + 1));
    }
    rowHead += "\r\n";
    auto row = [&](const QStringList &cells, bool bold) {
        out += rowHead;
        for (const QString &cell : cells) {
            out += bold ? "\\pard\\intbl\\b " : "\\pard\\intbl ";
            appendRtfText(out, cell);
            // Bold is switched off again before the cell ends, so it does not run on into the next
            // cell.
            out += bold ? "\\b0\\cell\r\n" : "\\cell\r\n";
        }
        out += "\\row\r\n";
    };
    row(t.titles, true);
    QStringList cells;
    for (int r = 0; r < t.rowCount; ++r) {
        cells.clear();
        for (int c = 0; c < t.titles.size(); ++c)
            cells << t.cell(r, c);
        row(cells, false);
    }
    out += "\\pard\r\n}\r\n";
    return out;
}
