// Turns the operating manual (a small Markdown subset in UTF-8) into an RTF
// document that word processors open under the ".doc" name the program uses:
//   # title, ## chapter, ### section, "- " bullets, "1. " numbered steps,
//   **bold** inside a line; other lines are paragraphs (blank lines end them).
// Every character outside ASCII is written as \uN? so the file is plain ASCII.
//   mkhelp <manual.md> <output.doc>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {
QByteArray escaped(const QString& text) {
    QByteArray out;
    bool bold = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('*') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('*')) {
            out += bold ? "}" : "{\\b ";
            bold = !bold;
            ++i;
            continue;
        }
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else {
            // RTF takes a signed 16-bit number; "?" is what readers without Unicode show.
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
    if (bold)
        out += '}';
    return out;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhelp <manual.md> <output.doc>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkhelp: cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
                     "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}{\\f1\\fnil\\fcharset134 SimHei;}}\n"
                     "{\\info{\\title " +
                     escaped(QStringLiteral("岚拓车辆管理系统操作说明")) +
                     "}}\n"
                     "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n";
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\.\\s+(.*)$"));
    QString paragraph;
    auto flush = [&] {
        if (paragraph.isEmpty())
            return;
        rtf += "\\pard\\sa120\\fi480\\f0\\fs22 " + escaped(paragraph) + "\\par\n";
        paragraph.clear();
    };
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (line.startsWith(QLatin1String("### "))) {
            flush();
            rtf += "\\pard\\sb160\\sa80\\keepn\\f1\\fs24\\b " + escaped(line.mid(4)) + "\\b0\\par\n";
        } else if (line.startsWith(QLatin1String("## "))) {
            flush();
            rtf += "\\pard\\sb240\\sa120\\keepn\\f1\\fs28\\b " + escaped(line.mid(3)) + "\\b0\\par\n";
        } else if (line.startsWith(QLatin1String("# "))) {
            flush();
            rtf += "\\pard\\qc\\sa240\\f1\\fs36\\b " + escaped(line.mid(2)) + "\\b0\\par\n";
        } else if (line.startsWith(QLatin1String("- "))) {
            flush();
            rtf += "\\pard\\sa60\\li720\\fi-360\\f0\\fs22 \\u8226?\\tab " + escaped(line.mid(2)) + "\\par\n";
        } else if (const auto m = numbered.match(line); m.hasMatch()) {
            flush();
            rtf += "\\pard\\sa60\\li720\\fi-360\\f0\\fs22 " + m.captured(1).toLatin1() + ".\\tab " +
                   escaped(m.captured(2)) + "\\par\n";
        } else {
            if (!paragraph.isEmpty())
                paragraph += QLatin1Char(' ');
            paragraph += line;
        }
    }
    flush();
    rtf += "}\n";

    // Written under a temporary name and renamed when complete: a failed run
    // leaves the previous document, never half a one.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit()) {
        std::fprintf(stderr, "mkhelp: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
