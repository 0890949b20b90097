#include "reportengine.h"

#include "platform/db/clock.h"
#include "platform/db/textfmt.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace report {

namespace {

constexpr double kEps = 1e-6;

// Delphi's FormatFloat masks as the layouts use them: "0", "0.00", "0.##",
// "#,##0.00", with literal text before and after the digits.
QString formatNumber(double v, const QString& mask) {
    qsizetype start = -1, end = -1;
    for (qsizetype i = 0; i < mask.size(); ++i)
        if (mask[i] == QLatin1Char('0') || mask[i] == QLatin1Char('#')) {
            if (start < 0)
                start = i;
            end = i;
        }
    if (start < 0)
        return FloatToStr(v);
    // A dot or comma right after the last digit place still belongs to the mask.
    const QString core = mask.mid(start, end - start + 1);
    const QString prefix = mask.left(start), suffix = mask.mid(end + 1);
    const qsizetype dot = core.indexOf(QLatin1Char('.'));
    int minDec = 0, maxDec = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < core.size(); ++i) {
            if (core[i] == QLatin1Char('0'))
                minDec = ++maxDec;
            else if (core[i] == QLatin1Char('#'))
                ++maxDec;
        }
    const bool grouping = core.left(dot < 0 ? core.size() : dot).contains(QLatin1Char(','));

    QString digits = QString::number(std::fabs(v), 'f', maxDec);
    bool negative = v < 0;
    if (digits.count(QLatin1Char('0')) + (maxDec > 0 ? 1 : 0) == digits.size())
        negative = false; // no "-0.00"
    QString intPart = digits, frac;
    const qsizetype d = digits.indexOf(QLatin1Char('.'));
    if (d >= 0) {
        intPart = digits.left(d);
        frac = digits.mid(d + 1);
        while (frac.size() > minDec && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    if (grouping)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    QString out = intPart;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

QString dumpNumber(double v) {
    return QString::number(v, 'f', 1);
}

// The rows a band's values come from: its current row and the rows its sums
// and counts run over (first > last: none).
struct Scope {
    int row = -1;
    int first = 0;
    int last = -1;
};

// Where a page starts: the step of the row (or of the end, row == rows) whose
// band opened it, with the group starts and the current row at that moment.
struct Checkpoint {
    int row = 0;
    int step = 0;
    std::vector<int> start;
    int curRow = -1;
};

// A band to print for a row: in the column flow or page wide, over its scope,
// with what must stay with it; a group header also starts its group there.
struct Step {
    const Band* band;
    Scope scope;
    double keep = 0;
    bool full = false;
    int startsGroup = -1;
};

// Thrown to end a single page's layout where the next page would begin.
struct PageDone {};

class Builder {
public:
    // All: every page with its items. Count: no items, only where pages start.
    // One: the items of one page, from where it starts to where the next would.
    enum class Mode { All, Count, One };

    Builder(const Layout& l, const DataSource& d, const Options& o) : L(l), D(d), O(o) {
        printDate_ = o.printDate.isValid() ? o.printDate : Clock::now();
        const QSizeF ps = L.pageSize();
        content_ =
            QRectF(L.margins.left, L.margins.top, L.contentWidth(), ps.height() - L.margins.top - L.margins.bottom);
        footerTop_ = content_.bottom() - (L.pageFooter.present() ? L.pageFooter.height : 0);
        colW_ = L.columns > 1 ? L.columnWidth() : content_.width();
        doc_.title = L.title;
        doc_.paper = L.paper;
        doc_.orientation = L.orientation;
        doc_.pageSize = ps;
        doc_.fontFamily = L.fontFamily;
        doc_.fontSize = L.fontSize;
    }

    Document run() {
        prepare();
        newPage();
        runFrom(Checkpoint{0, 0, std::vector<int>(L.groups.size(), 0), -1});
        finish();
        return doc_;
    }

    // The page starts, counted over every row; `step` hears how far it is.
    QList<Checkpoint> count(const std::function<void(qint64, qint64)>& step) {
        mode_ = Mode::Count;
        step_ = step;
        prepare();
        newPage();
        runFrom(Checkpoint{0, 0, std::vector<int>(L.groups.size(), 0), -1});
        return checkpoints_;
    }

    // Page `index` (0-based) of `pages`, laid out from its start.
    Page one(const Checkpoint& c, int index, int pages) {
        mode_ = Mode::One;
        totalPages_ = pages;
        prepare();
        curRow_ = c.curRow;
        beginPage(index + 1);
        try {
            runFrom(c);
        } catch (const PageDone&) {
        }
        finish();
        Page p = doc_.pages.value(0);
        p.number = index + 1;
        return p;
    }

private:
    struct Pending {
        int page;
        int item;
        QString pattern;
        QString value;
    };

    void prepare() {
        resolveFields();
        n_ = D.rowCount();
    }

    // The bands row r prints (r == rows: what follows the last row), in order.
    QList<Step> stepsOf(int r) const {
        QList<Step> steps;
        const int G = int(L.groups.size());
        if (r == n_) {
            if (n_ > 0)
                for (int g = G - 1; g >= 0; --g)
                    steps.append({&L.groups[g].footer, Scope{n_ - 1, start_[g], n_ - 1}});
            steps.append({&L.summary, Scope{n_ - 1, 0, n_ - 1}, 0, true});
            return steps;
        }
        int level = -1;
        if (r == 0)
            level = G > 0 ? 0 : -1;
        else
            for (int g = 0; g < G; ++g)
                if (groupKey(g, r) != groupKey(g, r - 1)) {
                    level = g;
                    break;
                }
        if (level >= 0 && r > 0)
            for (int g = G - 1; g >= level; --g)
                steps.append({&L.groups[g].footer, Scope{r - 1, start_[g], r - 1}});
        if (level >= 0)
            for (int g = level; g < G; ++g) {
                const Scope s{r, r, groupEnd(g, r)};
                // A group header never ends a column without its captions and first row.
                double keep = L.groups[g].child.height + L.detail.height;
                for (int inner = g + 1; inner < G; ++inner)
                    keep += L.groups[inner].header.height + L.groups[inner].child.height;
                steps.append({&L.groups[g].header, s, keep, false, g});
                steps.append({&L.groups[g].child, s, keep - L.groups[g].child.height});
            }
        steps.append({&L.detail, Scope{r, 0, r}});
        return steps;
    }

    // Lays the bands out from a page start to the end (or, for one page, to the next page).
    void runFrom(const Checkpoint& c) {
        start_ = c.start;
        start_.resize(L.groups.size(), 0);
        constexpr int kStepRows = 2048;
        for (int r = c.row; r <= n_; ++r) {
            if (r < n_)
                curRow_ = r;
            if (step_ && r % kStepRows == 0)
                step_(r, n_);
            const QList<Step> steps = stepsOf(r);
            for (int i = r == c.row ? c.step : 0; i < steps.size(); ++i) {
                cursor_ = Checkpoint{r, i, start_, curRow_};
                const Step& st = steps[i];
                if (st.startsGroup >= 0)
                    start_[st.startsGroup] = r;
                if (st.full)
                    full(*st.band, st.scope);
                else
                    column(*st.band, st.scope, st.keep);
            }
        }
    }

    // Every field an item or group names must be in the data.
    void resolveFields() {
        QStringList names;
        for (const Group& g : L.groups)
            names << g.field;
        for (const Band* b : L.bands())
            for (const Item& it : b->items)
                if (!it.field.isEmpty())
                    names << it.field;
        const bool known = !D.fieldNames().isEmpty();
        for (const QString& f : names) {
            const int idx = D.fieldIndex(f);
            if (idx < 0 && known)
                throw ReportError(QStringLiteral("报表字段“%1”在数据中不存在").arg(f));
            fields_.insert(f.toLower(), idx);
        }
    }

    int fieldIndex(const QString& f) const { return fields_.value(f.toLower(), -1); }

    QVariant value(int row, const QString& f) const {
        const int c = fieldIndex(f);
        if (row < 0 || row >= n_ || c < 0)
            return {};
        return D.value(row, c);
    }

    // Groups break as the database groups and orders text: without regard to the
    // case of the letters A to Z (so "京a1" and "京A1" are one vehicle).
    QString groupKey(int g, int r) const {
        QString k = formatValue(value(r, L.groups[g].field), {});
        for (QChar& c : k)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        return k;
    }

    // Last row of the group at level g that starts at row r (outer groups bound it too).
    int groupEnd(int g, int r) const {
        int e = r;
        while (e + 1 < n_) {
            bool same = true;
            for (int k = 0; k <= g && same; ++k)
                same = groupKey(k, e + 1) == groupKey(k, r);
            if (!same)
                break;
            ++e;
        }
        return e;
    }

    Scope wholeReport() const { return Scope{std::clamp(curRow_, -1, n_ - 1), 0, n_ - 1}; }

    void newPage() {
        if (mode_ == Mode::One)
            throw PageDone{}; // the page after the one asked for begins here
        // A layout that would print more pages than any real report stops here:
        // the operator reads why instead of waiting for minutes and gigabytes.
        if (pageNo_ >= kMaxReportPages)
            throw ReportError(
                QStringLiteral("报表超过%1页，排版已停止。请缩小查询范围或检查报表模板。").arg(kMaxReportPages));
        if (mode_ == Mode::Count)
            checkpoints_.append(cursor_);
        beginPage(pageNo_ + 1);
    }

    void beginPage(int number) {
        pageNo_ = number;
        if (mode_ != Mode::Count) {
            Page p;
            p.number = number;
            doc_.pages << p;
        }
        y_ = content_.top();
        col_ = 0;
        colHeaderDone_ = false;
        if (L.pageHeader.present()) {
            place(L.pageHeader, content_.left(), y_, wholeReport());
            y_ += L.pageHeader.height;
        }
        if (number == 1 && L.titleBand.present()) {
            place(L.titleBand, content_.left(), y_, wholeReport());
            y_ += L.titleBand.height;
        }
        colTop_ = y_;
        maxY_ = y_;
    }

    void nextColumn() {
        if (col_ + 1 < std::max(1, L.columns)) {
            ++col_;
            y_ = colTop_;
            colHeaderDone_ = false;
        } else {
            newPage();
        }
    }

    double columnX() const { return content_.left() + col_ * (colW_ + L.columnGap); }

    // A band of the column flow: it goes to the next column (or page) when it
    // and what must stay with it do not fit; on a fresh column it is placed anyway.
    void column(const Band& b, const Scope& s, double keep) {
        if (!b.present())
            return;
        const double headH = L.columnHeader.present() ? L.columnHeader.height : 0;
        const bool fresh = y_ <= colTop_ + (colHeaderDone_ ? headH : 0) + kEps;
        if (!fresh && y_ + (colHeaderDone_ ? 0 : headH) + b.height + keep > footerTop_ + kEps)
            nextColumn();
        if (!colHeaderDone_) {
            colHeaderDone_ = true;
            if (L.columnHeader.present()) {
                place(L.columnHeader, columnX(), y_, wholeReport());
                y_ += headH;
            }
        }
        place(b, columnX(), y_, s);
        y_ += b.height;
        maxY_ = std::max(maxY_, y_);
    }

    // A page-wide band: below every column printed on the page.
    void full(const Band& b, const Scope& s) {
        if (!b.present())
            return;
        y_ = std::max(y_, maxY_);
        const bool fresh = col_ == 0 && y_ <= colTop_ + kEps;
        if (!fresh && y_ + b.height > footerTop_ + kEps)
            newPage();
        place(b, content_.left(), y_, s);
        y_ += b.height;
        maxY_ = y_;
    }

    double sum(const QString& f, const Scope& s) const {
        double t = 0;
        const int c = fieldIndex(f);
        if (c >= 0)
            for (int r = std::max(0, s.first); r <= s.last && r < n_; ++r) {
                const QVariant v = D.value(r, c);
                if (!v.isNull())
                    t += v.toDouble();
            }
        return t;
    }

    QImage picture(const Item& it, const Scope& s) const {
        const QVariant v = it.variable.isEmpty() ? value(s.row, it.field) : variable(it.variable);
        if (v.typeId() == QMetaType::QImage)
            return v.value<QImage>();
        if (v.typeId() == QMetaType::QByteArray)
            return QImage::fromData(v.toByteArray());
        return {};
    }

    QVariant variable(const QString& name) const {
        auto it = O.variables.constFind(name);
        if (it != O.variables.constEnd())
            return *it;
        for (auto i = O.variables.constBegin(); i != O.variables.constEnd(); ++i)
            if (i.key().compare(name, Qt::CaseInsensitive) == 0)
                return i.value();
        return {};
    }

    void place(const Band& b, double x0, double y0, const Scope& s, int pageIndex = -1) {
        if (mode_ == Mode::Count)
            return; // counting pages needs their heights only
        if (pageIndex < 0)
            pageIndex = int(doc_.pages.size()) - 1;
        Page& page = doc_.pages[pageIndex];
        for (const Item& it : b.items) {
            PageItem pi;
            pi.kind = it.kind;
            pi.rect = QRectF(x0 + it.x, y0 + it.y, it.w, it.h);
            pi.style = it.style;
            pi.pen = it.pen;
            pi.name = it.name;
            pi.band = b.kind;
            QString valueText;
            switch (it.kind) {
            case ItemKind::Line:
            case ItemKind::Box:
                break;
            case ItemKind::Image:
                pi.image = picture(it, s);
                break;
            case ItemKind::Text:
                break;
            case ItemKind::Field:
                valueText = formatValue(value(s.row, it.field), it.format);
                break;
            case ItemKind::Sum:
                valueText = formatValue(sum(it.field, s), it.format);
                break;
            case ItemKind::Count:
                valueText = formatValue(std::max(0, s.last - std::max(0, s.first) + 1), it.format);
                break;
            }
            if (it.kind == ItemKind::Field || it.kind == ItemKind::Sum || it.kind == ItemKind::Count) {
                pi.kind = ItemKind::Text;
                pending_ << Pending{pageIndex, int(page.items.size()),
                                    it.text.isEmpty() ? QStringLiteral("{value}") : it.text, valueText};
            } else if (it.kind == ItemKind::Text) {
                pending_ << Pending{pageIndex, int(page.items.size()), it.text, {}};
            }
            page.items << pi;
        }
    }

    // One pass over the pattern, so a value is never expanded again.
    QString expand(const QString& pattern, int page, const QString& value) const {
        QString out;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (c == QLatin1Char('{') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('{')) {
                out += c;
                ++i;
                continue;
            }
            const qsizetype close = c == QLatin1Char('{') ? pattern.indexOf(QLatin1Char('}'), i) : -1;
            if (close < 0) {
                out += c;
                continue;
            }
            const QString key = pattern.mid(i + 1, close - i - 1);
            const QString k = key.toLower();
            if (k == QLatin1String("value"))
                out += value;
            else if (k == QLatin1String("page"))
                out += QString::number(page);
            else if (k == QLatin1String("pages"))
                out += QString::number(totalPages_ > 0 ? totalPages_ : int(doc_.pages.size()));
            else if (k == QLatin1String("date"))
                out += DateToStr(printDate_.date());
            else if (k == QLatin1String("time"))
                out += printDate_.time().toString(QStringLiteral("H:mm:ss"));
            else if (const QVariant v = variable(key); v.isValid())
                out += formatValue(v, {});
            else
                out += pattern.mid(i, close - i + 1); // not ours: printed as written
            i = close;
        }
        return out;
    }

    void finish() {
        if (L.pageFooter.present())
            for (int p = 0; p < doc_.pages.size(); ++p)
                place(L.pageFooter, content_.left(), footerTop_, Scope{n_ - 1, 0, n_ - 1}, p);
        for (const Pending& pd : pending_)
            doc_.pages[pd.page].items[pd.item].text = expand(pd.pattern, doc_.pages[pd.page].number, pd.value);
    }

    const Layout& L;
    const DataSource& D;
    const Options& O;
    QDateTime printDate_;
    Document doc_;
    QRectF content_;
    double footerTop_ = 0, colW_ = 0;
    int col_ = 0;
    double y_ = 0, colTop_ = 0, maxY_ = 0;
    bool colHeaderDone_ = false;
    int n_ = 0;
    int curRow_ = -1;
    QHash<QString, int> fields_;
    QList<Pending> pending_;
    Mode mode_ = Mode::All;
    int pageNo_ = 0;
    int totalPages_ = 0;
    std::vector<int> start_;
    Checkpoint cursor_;
    QList<Checkpoint> checkpoints_;
    std::function<void(qint64, qint64)> step_;
};

} // namespace

QString formatValue(const QVariant& v, const QString& format) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return format.isEmpty() ? DateTimeToStr(v.toDateTime()) : v.toDateTime().toString(format);
    case QMetaType::QDate:
        return format.isEmpty() ? DateToStr(v.toDate()) : v.toDate().toString(format);
    case QMetaType::Double:
    case QMetaType::Float:
        return format.isEmpty() ? FloatToStr(v.toDouble()) : formatNumber(v.toDouble(), format);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return format.isEmpty() ? v.toString() : formatNumber(v.toDouble(), format);
    case QMetaType::QByteArray:
        return {};
    default:
        return v.toString();
    }
}

Document layoutReport(const Layout& layout, const DataSource& data, const Options& options) {
    return Builder(layout, data, options).run();
}

Document Pages::document() const {
    Document d = info();
    const int n = pageCount();
    d.pages.reserve(n);
    for (int i = 0; i < n; ++i)
        d.pages << page(i);
    return d;
}

Document DocumentPages::infoOf(const Document& doc) {
    Document d = doc;
    d.pages.clear();
    return d;
}

struct PagedReport::Starts {
    QList<Checkpoint> list;
};

PagedReport::PagedReport(Layout layout, const DataSource& data, Options options)
    : layout_(std::move(layout)), data_(data), options_(std::move(options)), starts_(std::make_unique<Starts>()) {
    // One print date for every page, however late a page is laid out.
    if (!options_.printDate.isValid())
        options_.printDate = Clock::now();
    info_.title = layout_.title;
    info_.paper = layout_.paper;
    info_.orientation = layout_.orientation;
    info_.pageSize = layout_.pageSize();
    info_.fontFamily = layout_.fontFamily;
    info_.fontSize = layout_.fontSize;
}

PagedReport::~PagedReport() = default;

void PagedReport::paginate(const std::function<void(qint64, qint64)>& step) {
    starts_->list = Builder(layout_, data_, options_).count(step);
    cache_.clear();
}

int PagedReport::pageCount() const {
    return int(starts_->list.size());
}

Page PagedReport::page(int index) const {
    if (index < 0 || index >= pageCount())
        return {};
    for (const auto& [i, p] : std::as_const(cache_))
        if (i == index)
            return p;
    Page p = Builder(layout_, data_, options_).one(starts_->list[index], index, pageCount());
    // The pages around the one on screen stay; the rest are laid out again when asked for.
    constexpr int kKept = 4;
    if (cache_.size() >= kKept)
        cache_.removeFirst();
    cache_.append({index, p});
    return p;
}

QStringList Page::texts() const {
    QStringList l;
    for (const PageItem& it : items)
        if (it.isText())
            l << it.text;
    return l;
}

QStringList Page::texts(const QString& name) const {
    QStringList l;
    for (const PageItem& it : items)
        if (it.isText() && it.name == name)
            l << it.text;
    return l;
}

QList<const PageItem*> Page::inBand(BandKind band) const {
    QList<const PageItem*> l;
    for (const PageItem& it : items)
        if (it.band == band)
            l << &it;
    return l;
}

QStringList Document::texts(const QString& name) const {
    QStringList l;
    for (const Page& p : pages)
        l << p.texts(name);
    return l;
}

QStringList Document::allTexts() const {
    QStringList l;
    for (const Page& p : pages)
        l << p.texts();
    return l;
}

QString Document::dump() const {
    QString s;
    s += QStringLiteral("document %1 %2 %3 %4x%5 pages=%6\n")
             .arg(quoteText(title), paper == Paper::A3 ? QStringLiteral("A3") : QStringLiteral("A4"),
                  orientation == Orientation::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                  dumpNumber(pageSize.width()), dumpNumber(pageSize.height()))
             .arg(pages.size());
    for (const Page& p : pages) {
        s += QStringLiteral("page %1\n").arg(p.number);
        for (const PageItem& it : p.items) {
            s += QStringLiteral("  %1 %2 %3,%4 %5x%6")
                     .arg(bandKindName(it.band), itemKindName(it.kind), dumpNumber(it.rect.x()),
                          dumpNumber(it.rect.y()), dumpNumber(it.rect.width()), dumpNumber(it.rect.height()));
            if (!it.name.isEmpty())
                s += QStringLiteral(" name=") + it.name;
            if (it.style.bold)
                s += QStringLiteral(" bold");
            if (it.style.size > 0)
                s += QStringLiteral(" size=") + dumpNumber(it.style.size);
            if (it.style.align == HAlign::Center)
                s += QStringLiteral(" center");
            else if (it.style.align == HAlign::Right)
                s += QStringLiteral(" right");
            if (!it.style.frame.isEmpty())
                s += QStringLiteral(" frame=") + it.style.frame;
            if (it.kind == ItemKind::Image)
                s += QStringLiteral(" image=%1x%2").arg(it.image.width()).arg(it.image.height());
            if (it.isText())
                s += QLatin1Char(' ') + quoteText(it.text);
            s += QLatin1Char('\n');
        }
    }
    return s;
}

} // namespace report
