#include "temp.h"

#include <cstdio>
#include <cstdlib>

#include "dbware.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace {
// The same steps for every kind of document; only prefix, table and column differ.
// The highest number of the stem is found by text order, which holds because all
// numbers of one stem have the same length.
QString nextNumber(const QString &prefix, const QString &table, const QString &column) {
    const QString day = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString stem = prefix + day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2) + CurrentUserId;
    db::Query *q = dbhouse->qlsh;
    q->OpenWith(QStringLiteral("select max(%1) as expr1000 from %2 where %1 like :%1").arg(column, table),
                {{column, QString(stem + QLatin1Char('%'))}});
    const QString highest = q->FieldByName(QStringLiteral("expr1000")).AsString();
    q->Close();
    if (highest.isEmpty())
        return stem + QStringLiteral("00001");
    const int serial = StrToInt(highest.mid(11, 5)) + 1;
    // A sixth digit would make the number longer than the others of its stem, and
    // text order would then keep finding the old highest one: refuse instead of
    // handing out the same number again.
    if (serial > 99999)
        throw std::runtime_error(QStringLiteral("单据号 %1 的流水号已用完").arg(stem).toStdString());
    return stem + QString::number(serial).rightJustified(5, QLatin1Char('0'));
}

class NumericKeyFilterObject : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::InputMethod) {
            // Text committed by an input method is filtered like typed keys.
            auto *ime = static_cast<QInputMethodEvent *>(event);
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
        return NumericKeyDropped(static_cast<QKeyEvent *>(event));
    }
};
} // namespace

QString NextInstitutionNo() {
    return nextNumber(QStringLiteral("DW"), QStringLiteral("jf_dwmcb"), QStringLiteral("dwdjh"));
}
QString NextOtherItemNo() {
    return nextNumber(QStringLiteral("QT"), QStringLiteral("x_qttxb"), QStringLiteral("djh"));
}
QString NextRepairOrderNo() {
    return nextNumber(QStringLiteral("WB"), QStringLiteral("cl_wbjlb"), QStringLiteral("djh"));
}
QString NextEtcCardNo() {
    return nextNumber(QStringLiteral("ET"), QStringLiteral("x_etcb"), QStringLiteral("djh"));
}
QString NextSecondMaintNo() {
    return nextNumber(QStringLiteral("EB"), QStringLiteral("cl_ebb"), QStringLiteral("djh"));
}
QString NextInspectionNo() {
    return nextNumber(QStringLiteral("NJ"), QStringLiteral("cl_yjjlb"), QStringLiteral("njh"));
}
QString NextRepaymentNo() {
    return nextNumber(QStringLiteral("HK"), QStringLiteral("x_hkb"), QStringLiteral("zddh"));
}
QString NextDebtNo() {
    return nextNumber(QStringLiteral("QK"), QStringLiteral("x_khqkmxb"), QStringLiteral("zddh"));
}
QString NextDispatchNo() {
    return nextNumber(QStringLiteral("SQ"), QStringLiteral("cl_ccdjb"), QStringLiteral("rsqdh"));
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

void NumericKeyFilter(QChar &key) {
    const char16_t c = key.unicode();
    const bool keep = c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 8 || c == 27;
    if (!keep)
        key = QChar(0);
}

bool NumericKeyDropped(const QKeyEvent *ke) {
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
    // Shortcuts (select all, copy, paste, undo) keep their work: their text is a
    // control character that the filter would drop.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (QChar c : ke->text()) {
        NumericKeyFilter(c);
        if (c.isNull())
            return true;
    }
    return false; // keys without text: arrows, Home, End ...
}

QObject *InstallNumericKeyFilter(QLineEdit *edit) {
    auto *f = new NumericKeyFilterObject(edit);
    edit->installEventFilter(f);
    return f;
}
