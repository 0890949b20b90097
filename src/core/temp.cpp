#include "temp.h"

#include <cstdio>
#include <cstdlib>

#include "dbware.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/focuschain.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace {
// The kinds of document number: prefix, table and column of their records.
struct NumberKind {
    const char* prefix;
    const char* table;
    const char* column;
};
const NumberKind kNumberKinds[] = {
    {"DW", "jf_dwmcb", "dwdjh"}, {"QT", "x_qttxb", "djh"},    {"WB", "cl_wbjlb", "djh"},
    {"ET", "x_etcb", "djh"},     {"EB", "cl_ebb", "djh"},     {"NJ", "cl_yjjlb", "njh"},
    {"HK", "x_hkb", "zddh"},     {"QK", "x_khqkmxb", "zddh"}, {"SQ", "cl_ccdjb", "rsqdh"},
};

const NumberKind& kindOf(const QString& prefix) {
    for (const NumberKind& k : kNumberKinds)
        if (prefix.compare(QLatin1String(k.prefix), Qt::CaseInsensitive) == 0)
            return k;
    throw std::invalid_argument(QStringLiteral("“%1”不是本系统编的单据号").arg(prefix).toStdString());
}

QString stemOfToday(const char* prefix) {
    const QString day = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    return QLatin1String(prefix) + day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2) + CurrentUserId;
}

// The highest serial stored under the stem. It is found by text order, which
// holds because all numbers of one stem have the same length.
qint64 storedSerial(const NumberKind& k, const QString& stem) {
    const QString column = QLatin1String(k.column);
    db::Query* q = dbhouse->qlsh;
    q->OpenWith(
        QStringLiteral("select max(%1) as expr1000 from %2 where %1 like :%1").arg(column, QLatin1String(k.table)),
        {{column, QString(stem + QLatin1Char('%'))}});
    const QString highest = q->FieldByName(QStringLiteral("expr1000")).AsString();
    q->Close();
    return highest.isEmpty() ? 0 : StrToInt(highest.mid(stem.size(), 5));
}

qint64 counterSerial(const QString& key, db::Connection& c) {
    db::Query q(&c);
    q.OpenWith(QStringLiteral("select lsh from x_djhjsb where qz= :qz "), {{QStringLiteral("qz"), key}});
    return q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("lsh")).AsInteger();
}

QString numbered(const QString& stem, qint64 serial) {
    // A sixth digit would make the number longer than the others of its stem, and
    // text order would then keep finding the old highest one: refuse instead of
    // handing out the same number again.
    if (serial > 99999)
        throw std::runtime_error(QStringLiteral("单据号 %1 的流水号已用完").arg(stem).toStdString());
    return stem + QString::number(serial).rightJustified(5, QLatin1Char('0'));
}

QString nextNumber(const char* prefix) {
    const NumberKind& k = kindOf(QLatin1String(prefix));
    const QString stem = stemOfToday(prefix);
    return numbered(stem, NextSerial(stem, storedSerial(k, stem)));
}

class NumericKeyFilterObject : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            // Text committed by an input method is filtered like typed keys.
            auto* ime = static_cast<QInputMethodEvent*>(event);
            QString kept;
            for (QChar c : ime->commitString()) {
                NumericKeyFilter(c);
                if (!c.isNull())
                    kept += c;
            }
            if (kept != ime->commitString())
                ime->setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        return NumericKeyDropped(static_cast<QKeyEvent*>(event));
    }
};
} // namespace

QString NextInstitutionNo() {
    return nextNumber("DW");
}
QString NextOtherItemNo() {
    return nextNumber("QT");
}
QString NextRepairOrderNo() {
    return nextNumber("WB");
}
QString NextEtcCardNo() {
    return nextNumber("ET");
}
QString NextSecondMaintNo() {
    return nextNumber("EB");
}
QString NextInspectionNo() {
    return nextNumber("NJ");
}
QString NextRepaymentNo() {
    return nextNumber("HK");
}
QString NextDebtNo() {
    return nextNumber("QK");
}
QString NextDispatchNo() {
    return nextNumber("SQ");
}

qint64 NextSerial(const QString& key, qint64 storedHighest, db::Connection& c) {
    return std::max(counterSerial(key, c), storedHighest) + 1;
}

qint64 ClaimSerial(const QString& key, qint64 storedHighest, db::Connection& c) {
    // Under the write lock: no other program can claim between the read and the write.
    db::Transaction t(db::Transaction::Immediate, c);
    const qint64 serial = NextSerial(key, storedHighest, c);
    db::Query q(&c);
    q.ExecWith(QStringLiteral("insert or ignore into x_djhjsb(qz,lsh) values(:qz,0)"), {{QStringLiteral("qz"), key}});
    q.ExecWith(QStringLiteral("update x_djhjsb set lsh= :lsh where qz= :qz "),
               {{QStringLiteral("lsh"), serial}, {QStringLiteral("qz"), key}});
    t.commit();
    return serial;
}

QString ClaimDocumentNo(const QString& previewed) {
    if (previewed.size() < 8)
        throw std::invalid_argument(QStringLiteral("“%1”不是本系统编的单据号").arg(previewed).toStdString());
    const NumberKind& k = kindOf(previewed.left(2));
    const QString stem = previewed.left(previewed.size() - 5);
    db::Transaction t(db::Transaction::Immediate);
    const qint64 serial = ClaimSerial(stem, storedSerial(k, stem));
    const QString no = numbered(stem, serial);
    t.commit();
    return no;
}

namespace {
const char* const kPreviewProperty = "numberPreview";
}

void ShowNumberPreview(QLineEdit* field, const QString& no) {
    field->setText(no);
    field->setProperty(kPreviewProperty, no);
}

bool ShowsNumberPreview(const QLineEdit* field) {
    return !field->text().isEmpty() && field->text() == field->property(kPreviewProperty).toString();
}

QString ClaimShownNumber(QLineEdit* field) {
    if (!ShowsNumberPreview(field))
        return field->text();
    const QString no = ClaimDocumentNo(field->text());
    ShowNumberPreview(field, no);
    return no;
}

double RoundToDigits(int digits, double x) {
    long double f = 1;
    for (int i = 0; i < digits; ++i)
        f *= 10;
    const long double scaled = static_cast<long double>(x) * f;
    // A product that shows as an exact half at 15 significant digits is a tie
    // (2.345 is stored a hair above its decimal value, yet reads as 2.345 to the
    // operator and rounds as the half it shows); ties go to even, as the
    // processor's default rounding does.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15Lg", scaled);
    const long double shown = std::strtold(buf, nullptr);
    return static_cast<double>(nearbyintl(shown) / f);
}

void NumericKeyFilter(QChar& key) {
    const char16_t c = key.unicode();
    const bool keep = c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 8 || c == 27;
    if (!keep)
        key = QChar(0);
}

bool NumericKeyDropped(const QKeyEvent* ke) {
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    // A key with text goes through the filter: letters, blanks and the editing
    // shortcuts whose text is a control character (Ctrl+A, Ctrl+C, Ctrl+V ...)
    // are dropped, as the filter drops every key but its own few. A desktop that
    // gives such a shortcut no text has it dropped all the same.
    if ((ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && ke->key() >= Qt::Key_Space &&
        ke->key() <= Qt::Key_AsciiTilde)
        return true;
    for (QChar c : ke->text()) {
        NumericKeyFilter(c);
        if (c.isNull())
            return true;
    }
    return false; // keys without text: arrows, Home, End ...
}

QObject* InstallNumericKeyFilter(QLineEdit* edit) {
    auto* f = new NumericKeyFilterObject(edit);
    edit->installEventFilter(f);
    FocusChain::selectAllOnFocus(edit); // a typed number replaces the one shown
    return f;
}
