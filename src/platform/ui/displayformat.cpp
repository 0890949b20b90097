#include "displayformat.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>

namespace {
bool containsAny(const QString& s, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (s.contains(QString::fromUtf16(w)))
            return true;
    return false;
}
} // namespace

ValueKind ValueKindOf(const QString& caption, const QString& field) {
    // Amount columns are named "...je" (Je, je2, qzje, tbje, hjje, yqkje ...).
    static const QRegularExpression amount(QStringLiteral("je\\d*$"), QRegularExpression::CaseInsensitiveOption);
    if (!field.isEmpty() && amount.match(field).hasMatch())
        return ValueKind::Money;
    // The more specific words first: "百公里油耗(升)" is a consumption, not litres;
    // "公里补贴" is money.
    if (containsAny(caption, {u"百公里"}))
        return ValueKind::PerHundredKm;
    if (containsAny(caption, {u"金额", u"余额", u"价格", u"单价", u"购入价", u"费", u"补贴", u"欠款", u"还款", u"收入",
                              u"利润", u"税", u"罚款", u"小计", u"合计", u"总计"}) &&
        !containsAny(caption,
                     {u"类别", u"类型", u"名称", u"说明", u"人", u"数", u"周期", u"单位", u"方式", u"日期", u"项目"}))
        return ValueKind::Money;
    if (containsAny(caption, {u"油量", u"加油量", u"升"}))
        return ValueKind::Litres;
    if (containsAny(caption, {u"里程", u"行程", u"公里"}))
        return ValueKind::Mileage;
    return ValueKind::Plain;
}

QString DefaultNumberFormat(ValueKind k) {
    switch (k) {
    case ValueKind::Money:
    case ValueKind::Litres:
    case ValueKind::PerHundredKm:
        return QStringLiteral("0.00");
    default:
        return {};
    }
}

void ShowAsMoneyField(QLineEdit* edit) {
    if (edit)
        edit->setAlignment(NumberAlignment);
}

void SizeForDate(QLineEdit* edit) {
    if (!edit)
        return;
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // The text, the edit's inner margins (2 each side), its frame and a little air.
    const int need = edit->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-17")) + 4 + 2 * frame + 8;
    edit->setMinimumWidth(std::max(edit->minimumWidth(), need));
}
