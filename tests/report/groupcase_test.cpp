// Group bands break as the data is grouped: text compared without regard to
// the case of Latin letters, so one vehicle stays one group with one subtotal.
#include "reportfixture.h"
#include "support/registry.h"

#include <QtTest>

using namespace reportfixture;

class ReportGroupCaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void groupsIgnoreLetterCase() {
        RowsData d(costFields(), {});
        const QList<QPair<QString, double>> rows{{"京a1", 1.5}, {"京A1", 2.25}, {"京A1", 10}, {"京b2", 4},
                                                 {"京B2", 6},   {"京Ｃ3", 1},   {"京ｃ3", 2}};
        for (const auto& [plate, je] : rows)
            d.append({plate, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QStringLiteral("洗车费"), je, QString()});
        const Document doc = layoutReport(costLayout(), d);
        // The header shows the group's first value; full-width letters are
        // other characters to the database as well.
        QCOMPARE(doc.texts(QStringLiteral("plate")),
                 (QStringList{"车牌号：京a1", "车牌号：京b2", "车牌号：京Ｃ3", "车牌号：京ｃ3"}));
        QCOMPARE(doc.texts(QStringLiteral("groupSum")), (QStringList{"13.75", "10.00", "1.00", "2.00"}));
        QCOMPARE(doc.texts(QStringLiteral("reportSum")), QStringList{"26.75"});
    }
};

MARVOLT_TEST(ReportGroupCaseTest)
#include "groupcase_test.moc"
