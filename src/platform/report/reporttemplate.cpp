/*
 * Reads report templates from a line-based text format into a Layout and writes a Layout back as
 * such text. parseTemplate splits each line into tokens and lets the first one decide whether it
 * is a report, group, band or item line; a group line opens the group that later group bands
 * belong to, and a band line opens the band that later items go into. Helpers report a bad line by
 * throwing LineError, which parseTemplate turns into a ReportError with the source and line
 * number. Unknown settings and comment lines are kept in the Layout, so templateText can write
 * them out again. A new setting therefore has to be taught to both the reader and the writer.
 */
#include "reporttemplate.h"

#include "platform/spreadsheet/atomicfile.h"

#include <QFile>
#include <QStringList>
#include <cmath>
#include <utility>

namespace report {

namespace {

// First word of the header line: templateText writes it with the format number 1, and
// parseTemplate accepts no other start.
const QString kMagic = QStringLiteral("marvolt-report");

// One word of a line. hasValue separates a bare word such as bold from a setting whose value
// happens to be empty, since value is empty in both cases.
struct Token {
    QString key;
    QString value;
    bool hasValue = false;
};

// Carries the message alone: the helpers that throw it do not know which line they are on. It must
// not leave parseTemplate, where the position is added.
struct LineError {
    QString message;
};

[[noreturn]] void fail(const QString& m) {
    throw LineError{m};
}

QString value(const QString& v);

// A setting this program does not know, as the writer writes it back.
QString asWritten(const Token& t) {
    // An empty value still gets its equals sign, so it is read back as a setting and not as a bare
    // word.
    return t.hasValue ? t.key + QLatin1Char('=') + value(t.value) : t.key;
}

// Cuts a line at white space into key, key=value or key="value" tokens. For a line with anything
// but white space it returns at least one token or throws, which is why parseTemplate may take the
// first one unchecked. The line «text x=5 text="a b"» gives three tokens: text, x with 5, and text
// with «a b».
QList<Token> tokenize(const QString& line) {
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        Token t;
        while (i < n && !line[i].isSpace() && line[i] != QLatin1Char('='))
            t.key += line[i++];
        // The key loop stopped at once, so the token begins with an equals sign.
        if (t.key.isEmpty())
            fail(QStringLiteral("“=”前面缺少名称"));
        if (i < n && line[i] == QLatin1Char('=')) {
            ++i;
            t.hasValue = true;
            if (i < n && line[i] == QLatin1Char('"')) {
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = line[i++];
                    if (c == QLatin1Char('"')) {
                        closed = true;
                        break;
                    }
                    if (c == QLatin1Char('\\') && i < n) {
                        const QChar e = line[i++];
                        t.value += e == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : e;
                    } else {
                        t.value += c;
                    }
                }
                if (!closed)
                    fail(QStringLiteral("引号没有结束"));
                // Without this, x="1"y=2 would quietly be read as two tokens.
                if (i < n && !line[i].isSpace())
                    fail(QStringLiteral("引号后面缺少空格"));
            } else {
                while (i < n && !line[i].isSpace())
                    t.value += line[i++];
            }
        }
        out << t;
    }
    return out;
}

// Turns a value into a number or refuses the line. One limit serves all numeric settings, font
// sizes and column counts included, in both directions from zero.
double number(const Token& t) {
    bool ok = false;
    const double v = t.value.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("%1 的值“%2”不是数字").arg(t.key, t.value));
    if (!std::isfinite(v) || std::abs(v) > kMaxTemplateMillimetres)
        fail(QStringLiteral("%1 的值“%2”超出范围（最大 %3）").arg(t.key, t.value).arg(kMaxTemplateMillimetres));
    return v;
}

// A flag counts when it stands bare. bold=1 is no flag, so parseItem keeps it among the extras and
// leaves the style alone.
bool isFlag(const Token& t, const char* name) {
    return !t.hasValue && t.key == QLatin1String(name);
}

// Sets the report-wide settings from a report line, starting after the keyword. Settings the line
// leaves out keep what the Layout already holds, and of a repeated one the last wins. A known name
// without a value, such as a bare paper, goes to the extras like an unknown one.
void applyReport(Layout& L, const QList<Token>& toks) {
    for (qsizetype i = 1; i < toks.size(); ++i) {
        const Token& t = toks[i];
        const QString k = t.key;
        if (!t.hasValue)
            L.reportExtra << asWritten(t);
        else if (k == QLatin1String("name"))
            L.name = t.value;
        else if (k == QLatin1String("title"))
            L.title = t.value;
        else if (k == QLatin1String("paper")) {
            if (t.value.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
                L.paper = Paper::A4;
            else if (t.value.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
                L.paper = Paper::A3;
            else
                fail(QStringLiteral("纸张“%1”不是 A4 或 A3").arg(t.value));
        } else if (k == QLatin1String("orientation")) {
            if (t.value == QLatin1String("portrait"))
                L.orientation = Orientation::Portrait;
            else if (t.value == QLatin1String("landscape"))
                L.orientation = Orientation::Landscape;
            else
                fail(QStringLiteral("方向“%1”不是 portrait 或 landscape").arg(t.value));
        } else if (k == QLatin1String("margins")) {
            const QStringList parts = t.value.split(QLatin1Char(','));
            if (parts.size() != 4)
                fail(QStringLiteral("margins 需要四个数：上,下,左,右"));
            double m[4];
            // The order is top, bottom, left, right, as templateText writes it: 10,12,20,15 means
            // 10 at the top and 20 at the left. Each part passes through number() under the
            // setting's own name, so an error message names margins.
            for (int j = 0; j < 4; ++j)
                m[j] = number(Token{k, parts[j], true});
            L.margins = Margins{m[0], m[1], m[2], m[3]};
        } else if (k == QLatin1String("columns")) {
            const double c = number(t);
            // Whole numbers from 1 to 8: 2.5 differs from int(2.5) = 2 and is refused. The range
            // is tested first, so the conversion to int sees small values.
            if (c < 1 || c > 8 || c != int(c))
                fail(QStringLiteral("栏数“%1”无效").arg(t.value));
            L.columns = int(c);
        } else if (k == QLatin1String("gap"))
            L.columnGap = number(t);
        else if (k == QLatin1String("font"))
            L.fontFamily = t.value;
        else if (k == QLatin1String("size"))
            L.fontSize = number(t);
        else
            L.reportExtra << asWritten(t);
    }
}

// Keywords that open an item line. A kind without a row here cannot be read: parseTemplate reports
// its line as an unknown keyword.
const QList<QPair<QString, ItemKind>>& itemKinds() {
    static const QList<QPair<QString, ItemKind>> l{
        {QStringLiteral("text"), ItemKind::Text},  {QStringLiteral("field"), ItemKind::Field},
        {QStringLiteral("sum"), ItemKind::Sum},    {QStringLiteral("count"), ItemKind::Count},
        {QStringLiteral("line"), ItemKind::Line},  {QStringLiteral("box"), ItemKind::Box},
        {QStringLiteral("image"), ItemKind::Image}};
    return l;
}

// Builds an item from its line. Settings may come in any order, so whether the needed ones are
// present is tested after the loop. Known values that make no sense refuse the line, while unknown
// names go to extra and are written back at the end of the item.
Item parseItem(ItemKind kind, const QList<Token>& toks) {
    Item it;
    it.kind = kind;
    for (qsizetype i = 1; i < toks.size(); ++i) {
        const Token& t = toks[i];
        const QString& k = t.key;
        if (isFlag(t, "bold"))
            it.style.bold = true;
        else if (isFlag(t, "italic"))
            it.style.italic = true;
        else if (isFlag(t, "wrap"))
            it.style.wrap = true;
        else if (!t.hasValue)
            it.extra << asWritten(t);
        else if (k == QLatin1String("name"))
            it.name = t.value;
        else if (k == QLatin1String("x"))
            it.x = number(t);
        else if (k == QLatin1String("y"))
            it.y = number(t);
        else if (k == QLatin1String("w"))
            it.w = number(t);
        else if (k == QLatin1String("h"))
            it.h = number(t);
        else if (k == QLatin1String("text"))
            it.text = t.value;
        else if (k == QLatin1String("field"))
            it.field = t.value;
        else if (k == QLatin1String("var"))
            it.variable = t.value;
        else if (k == QLatin1String("format"))
            it.format = t.value;
        else if (k == QLatin1String("pen"))
            it.pen = number(t);
        else if (k == QLatin1String("font"))
            it.style.family = t.value;
        else if (k == QLatin1String("size"))
            it.style.size = number(t);
        else if (k == QLatin1String("align")) {
            if (t.value == QLatin1String("left"))
                it.style.align = HAlign::Left;
            else if (t.value == QLatin1String("center"))
                it.style.align = HAlign::Center;
            else if (t.value == QLatin1String("right"))
                it.style.align = HAlign::Right;
            else
                fail(QStringLiteral("对齐“%1”不是 left、center 或 right").arg(t.value));
        } else if (k == QLatin1String("frame")) {
            // Order and repetition are free, as paintPage just looks for each letter: LB and BL
            // draw the same two sides. The check also lets writeBand write the frame without
            // quoting.
            for (QChar c : t.value)
                if (!QStringLiteral("LTRB").contains(c))
                    fail(QStringLiteral("边框“%1”只能由 L、T、R、B 组成").arg(t.value));
            it.style.frame = t.value;
        } else if (k == QLatin1String("color")) {
            const QColor c = QColor::fromString(t.value);
            if (!c.isValid())
                fail(QStringLiteral("颜色“%1”无效").arg(t.value));
            it.style.color = c;
        } else
            it.extra << asWritten(t);
    }
    // Field and Sum take their value from a data field and are useless without one; Count may do
    // without. An image can come from a field or a variable, so either will do.
    if ((kind == ItemKind::Field || kind == ItemKind::Sum) && it.field.isEmpty())
        fail(QStringLiteral("%1 项目缺少 field").arg(itemKindName(kind)));
    if (kind == ItemKind::Image && it.field.isEmpty() && it.variable.isEmpty())
        fail(QStringLiteral("image 项目缺少 field 或 var"));
    return it;
}

// Finds the Layout's own band for a name, so the caller fills it in place. Group bands come from
// the group opened last, and before the first group line, with group at -1, they are refused. The
// pointer may lead into L.groups, and appending a group can move those elements, so it must not be
// kept across such an append.
Band* bandOf(Layout& L, const QString& kind, int group) {
    auto needGroup = [&]() -> Group& {
        if (group < 0)
            fail(QStringLiteral("报表带 %1 前面缺少 group").arg(kind));
        return L.groups[group];
    };
    if (kind == QLatin1String("pageheader"))
        return &L.pageHeader;
    if (kind == QLatin1String("title"))
        return &L.titleBand;
    if (kind == QLatin1String("columnheader"))
        return &L.columnHeader;
    if (kind == QLatin1String("detail"))
        return &L.detail;
    if (kind == QLatin1String("summary"))
        return &L.summary;
    if (kind == QLatin1String("pagefooter"))
        return &L.pageFooter;
    if (kind == QLatin1String("groupheader"))
        return &needGroup().header;
    if (kind == QLatin1String("groupchild"))
        return &needGroup().child;
    if (kind == QLatin1String("groupfooter"))
        return &needGroup().footer;
    // fail() does not return, so no path leaves this function without a band.
    fail(QStringLiteral("未知的报表带“%1”").arg(kind));
}

// Bare when it cannot be misread, else quoted.
QString value(const QString& v) {
    // An empty string is quoted as well, so the setting visibly has a value. A4 stays bare, while
    // «Page 1» is quoted because its space would end the token.
    bool bare = !v.isEmpty();
    for (QChar c : v)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('='))
            bare = false;
    return bare ? v : quoteText(v);
}

// Twelve significant digits drop binary rounding noise and trailing zeros: 0.1 + 0.2 is written as
// 0.3 and 210.0 as 210.
QString num(double v) {
    return QString::number(v, 'g', 12);
}

// Writes a band line and its items in the form parseTemplate reads, each preceded by the comment
// lines that stood before it. Optional settings are left out while they hold the value a fresh
// item has or one that means the same, which keeps the lines short. The two-space indent is for
// the reader's eye, as parsing trims it.
void writeBand(QStringList& out, const Band& b) {
    if (!b.present())
        return;
    out << b.comments;
    out << (QStringList{QStringLiteral("band %1 height=%2").arg(bandKindName(b.kind), num(b.height))} + b.extra)
               .join(QLatin1Char(' '));
    for (const Item& it : b.items) {
        out << it.comments;
        QStringList f{QStringLiteral("  ") + itemKindName(it.kind)};
        if (!it.name.isEmpty())
            f << QStringLiteral("name=") + value(it.name);
        f << QStringLiteral("x=") + num(it.x) << QStringLiteral("y=") + num(it.y) << QStringLiteral("w=") + num(it.w)
          << QStringLiteral("h=") + num(it.h);
        if (!it.field.isEmpty())
            f << QStringLiteral("field=") + value(it.field);
        if (!it.variable.isEmpty())
            f << QStringLiteral("var=") + value(it.variable);
        if (!it.format.isEmpty())
            f << QStringLiteral("format=") + value(it.format);
        // Compared with a fresh Item rather than with zero, so a pen deliberately set to 0 is
        // still written.
        if (it.pen != Item().pen)
            f << QStringLiteral("pen=") + num(it.pen);
        if (!it.style.family.isEmpty())
            f << QStringLiteral("font=") + value(it.style.family);
        // Zero stands for the document's font size, as in paintPage, and needs no entry.
        if (it.style.size > 0)
            f << QStringLiteral("size=") + num(it.style.size);
        if (it.style.bold)
            f << QStringLiteral("bold");
        if (it.style.italic)
            f << QStringLiteral("italic");
        if (it.style.wrap)
            f << QStringLiteral("wrap");
        if (it.style.align != HAlign::Left)
            f << (it.style.align == HAlign::Center ? QStringLiteral("align=center") : QStringLiteral("align=right"));
        if (!it.style.frame.isEmpty())
            f << QStringLiteral("frame=") + it.style.frame;
        if (it.style.color.isValid())
            f << QStringLiteral("color=") + it.style.color.name();
        if (!it.text.isEmpty())
            f << QStringLiteral("text=") + value(it.text);
        // Unknown settings go last, so reading and writing again leaves them in the same place.
        f << it.extra;
        out << f.join(QLatin1Char(' '));
    }
}

} // namespace

// Works line by line with a little state: the header must come first, then group and band say
// where the following lines belong. Comment and blank lines gather in pending until a record takes
// them over; what remains at the end becomes tailComments. The first bad line ends the parse with
// an exception, so a partly filled Layout is never returned.
Layout parseTemplate(const QString& text, const QString& source) {
    Layout L;
    // A template states every band it has; the defaults of a fresh layout hold none.
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a\n" gives "a" and an empty string. Kept, that last piece would count as a blank
    // line and add one more to the file at each load and save.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QStringList pending; // comment and blank lines waiting for the record they stand before
    bool header = false;
    Band* band = nullptr;
    int group = -1;
    int items = 0;
    QStringList seen; // bands declared so far, group bands with their group's number
    for (int ln = 0; ln < lines.size(); ++ln) {
        try {
            QString raw = lines[ln];
            // Text with CR LF line ends reads like text with LF; templateText writes LF.
            if (raw.endsWith(QLatin1Char('\r')))
                raw.chop(1);
            // A line that long is no template of ours: refused before it is read further.
            if (raw.size() > kMaxTemplateLine)
                fail(QStringLiteral("这一行有%1个字符，超过了上限%2").arg(raw.size()).arg(kMaxTemplateLine));
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
                // The untrimmed line is stored, so a comment keeps its indent when written back.
                pending << raw;
                continue;
            }
            const QList<Token> toks = tokenize(line);
            for (const Token& t : toks)
                if (t.value.size() > kMaxTemplateText)
                    fail(QStringLiteral("%1 的值有%2个字符，超过了上限%3")
                             .arg(t.key)
                             .arg(t.value.size())
                             .arg(kMaxTemplateText));
            const Token& head = toks.first();
            if (head.hasValue)
                fail(QStringLiteral("行首应为关键字，而不是“%1=”").arg(head.key));
            // The first line that is neither blank nor a comment must be the header. Comments may
            // stand above it and are kept as leadComments.
            if (!header) {
                if (head.key != kMagic || toks.size() != 2 || toks[1].key != QLatin1String("1"))
                    fail(QStringLiteral("不是报表模板文件（首行应为“marvolt-report 1”）"));
                header = true;
                L.leadComments = std::exchange(pending, {});
                continue;
            }
            if (head.key == QLatin1String("report")) {
                applyReport(L, toks);
                L.reportComments << std::exchange(pending, {});
            } else if (head.key == QLatin1String("group")) {
                if (toks.size() < 2 || toks[1].key != QLatin1String("field") || toks[1].value.isEmpty())
                    fail(QStringLiteral("group 后面应为 field"));
                if (L.groups.size() >= kMaxTemplateGroups)
                    fail(QStringLiteral("分组超过%1层").arg(kMaxTemplateGroups));
                Group g;
                g.field = toks[1].value;
                for (qsizetype i = 2; i < toks.size(); ++i)
                    g.extra << asWritten(toks[i]);
                g.comments = std::exchange(pending, {});
                L.groups << g;
                group = int(L.groups.size()) - 1;
                // Appending may have moved the groups that band points into. Clearing it also
                // makes an item directly after a group line fail, instead of landing in the
                // previous band.
                band = nullptr;
            } else if (head.key == QLatin1String("band")) {
                if (toks.size() < 2 || toks[1].hasValue)
                    fail(QStringLiteral("band 后面缺少报表带名称"));
                band = bandOf(L, toks[1].key, group);
                // Group bands may occur once in each group, other bands once in the template. The
                // second group's header is noted as groupheader/1, which does not clash with
                // groupheader/0 of the first.
                const QString id = band->kind == BandKind::GroupHeader || band->kind == BandKind::GroupChild ||
                                           band->kind == BandKind::GroupFooter
                                       ? QStringLiteral("%1/%2").arg(toks[1].key).arg(group)
                                       : toks[1].key;
                if (seen.contains(id))
                    fail(QStringLiteral("报表带 %1 重复").arg(toks[1].key));
                seen << id;
                for (qsizetype i = 2; i < toks.size(); ++i) {
                    if (toks[i].key == QLatin1String("height") && toks[i].hasValue)
                        band->height = number(toks[i]);
                    else
                        band->extra << asWritten(toks[i]);
                }
                band->comments = std::exchange(pending, {});
            } else {
                ItemKind kind{};
                bool found = false;
                for (const auto& [name, k] : itemKinds())
                    if (name == head.key) {
                        kind = k;
                        found = true;
                    }
                if (!found)
                    fail(QStringLiteral("未知的关键字“%1”").arg(head.key));
                if (!band)
                    fail(QStringLiteral("项目前面缺少 band"));
                // Counts items across all bands, so the limit holds for the template as a whole.
                // Exactly kMaxTemplateItems are accepted.
                if (++items > kMaxTemplateItems)
                    fail(QStringLiteral("项目超过%1个").arg(kMaxTemplateItems));
                band->items << parseItem(kind, toks);
                band->items.last().comments = std::exchange(pending, {});
            }
        } catch (const LineError& e) {
            throw ReportError(QStringLiteral("报表模板%1第%2行：%3")
                                  .arg(source.isEmpty() ? QString() : QStringLiteral("“%1”").arg(source))
                                  .arg(ln + 1)
                                  .arg(e.message));
        }
    }
    L.tailComments = pending;
    // Reached without a header when the text holds nothing but blank and comment lines, or is
    // empty; other content would have failed at its own line.
    if (!header)
        throw ReportError(
            QStringLiteral("报表模板%1是空的").arg(source.isEmpty() ? QString() : QStringLiteral("“%1”").arg(source)));
    return L;
}

// Reads a template file as UTF-8 and parses it with the path as the source named in errors.
// Failure to open, excessive size and bad content all reach the caller as ReportError.
Layout loadTemplate(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("报表模板“%1”无法打开：%2").arg(path, f.errorString()));
    // Checked before readAll(), so a huge file picked by mistake is not loaded into memory.
    if (f.size() > kMaxTemplateBytes)
        throw ReportError(QStringLiteral("报表模板“%1”有%2字节，超过了上限%3字节，不是本系统的报表模板")
                              .arg(path)
                              .arg(f.size())
                              .arg(kMaxTemplateBytes));
    return parseTemplate(QString::fromUtf8(f.readAll()), path);
}

// The inverse of parseTemplate, with a fixed order of records: settings that were spread over
// several report lines come out as one, and bands are put in sequence whatever their order was.
// Paper, orientation, margins, columns and font are written even when they equal the defaults, so
// the text does not depend on them.
QString templateText(const Layout& L) {
    QStringList out = L.leadComments;
    out << kMagic + QStringLiteral(" 1");
    out << L.reportComments;
    QStringList r{QStringLiteral("report")};
    if (!L.name.isEmpty())
        r << QStringLiteral("name=") + value(L.name);
    if (!L.title.isEmpty())
        r << QStringLiteral("title=") + value(L.title);
    r << QStringLiteral("paper=") + (L.paper == Paper::A3 ? QStringLiteral("A3") : QStringLiteral("A4"));
    r << QStringLiteral("orientation=") +
             (L.orientation == Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    r << QStringLiteral("margins=%1,%2,%3,%4")
             .arg(num(L.margins.top), num(L.margins.bottom), num(L.margins.left), num(L.margins.right));
    r << QStringLiteral("columns=%1").arg(L.columns) << QStringLiteral("gap=") + num(L.columnGap);
    r << QStringLiteral("font=") + value(L.fontFamily) << QStringLiteral("size=") + num(L.fontSize);
    r << L.reportExtra;
    out << r.join(QLatin1Char(' '));
    writeBand(out, L.pageHeader);
    writeBand(out, L.titleBand);
    writeBand(out, L.columnHeader);
    // A group's bands must follow its own line directly, since the parser attaches them to the
    // group opened last. The detail band can come after the groups because its lookup ignores
    // them.
    for (const Group& g : L.groups) {
        out << g.comments;
        out << (QStringList{QStringLiteral("group field=") + value(g.field)} + g.extra).join(QLatin1Char(' '));
        writeBand(out, g.header);
        writeBand(out, g.child);
        writeBand(out, g.footer);
    }
    writeBand(out, L.detail);
    writeBand(out, L.summary);
    writeBand(out, L.pageFooter);
    out << L.tailComments;
    // The closing line break is the one parseTemplate drops before it counts lines.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Encoded as UTF-8, matching loadTemplate. The text is complete before the save begins, and error
// is handed on to the save, whose result is returned.
bool saveTemplate(const Layout& layout, const QString& path, QString* error) {
    return SaveFileAtomically(path, templateText(layout).toUtf8(), error);
}

} // namespace report
