// The inspection import numbers a row that has no number of its own: a number
// claimed like the window's, so a deleted inspection's number is not given to
// the next imported row.
#include "core/windowregistry.h"
#include "import/workbooks.h"
#include "masterdata/dyzl.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The prompts the import shows for the workbook at `path`.
QStringList ImportInspections(TestEnv& env, const QString& path) {
    const int before = env.prompts.shown().size();
    Modal::intercept(u"TFormdyzl"_s, [&](QDialog* d) {
        d->show();
        FileDialogs::queueAnswer(path);
        child<QPushButton>(d, "BitBtn7")->click();
    });
    WindowRegistry::open(u"TFormdyzl"_s);
    return env.prompts.texts().mid(before);
}

QList<QVariant> Heading() {
    for (const ImportTemplate& t : ImportTemplates())
        if (t.kind == ImportKind::Inspections) {
            QList<QVariant> row;
            for (const QString& h : t.headings)
                row << h;
            return row;
        }
    return {};
}
} // namespace

class ImportNumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importedRowDoesNotTakeADeletedNumber() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        env.loginAs(u"op7"_s, u"003"_s);
        const QString path = env.dir() + u"nj.xlsx"_s;
        const QVariant none;
        QVERIFY(WriteXlsx(path, {Heading(),
                                 {u"京A1"_s, none, QDate(2024, 1, 10), 100, u"车管所"_s, u"张三"_s, QDate(2025, 1, 10),
                                  none, u"一车队"_s}}));
        QCOMPARE(ImportInspections(env, path), QStringList{u"导入成功"_s});
        const QString first = env.scalar(u"select Njh from cl_yjjlb"_s).toString();
        QCOMPARE(first, u"NJ24030500300001"_s);

        // The inspection is deleted with its due row and fee line.
        const int iid = env.scalar(u"select iid from cl_yjjlb"_s).toInt();
        env.exec(u"delete from cl_njdqb where riid= :i"_s, {{u"i"_s, iid}});
        env.exec(u"delete from cl_xhmxb where riid= :i and lyb='cl_yjjlb'"_s, {{u"i"_s, iid}});
        env.exec(u"delete from cl_yjjlb where iid= :i"_s, {{u"i"_s, iid}});

        QVERIFY(WriteXlsx(path, {Heading(),
                                 {u"京B2"_s, none, QDate(2024, 2, 1), 80, u"车管所"_s, u"李四"_s, QDate(2025, 2, 1),
                                  none, u"一车队"_s}}));
        QCOMPARE(ImportInspections(env, path), QStringList{u"导入成功"_s});
        QCOMPARE(env.scalar(u"select Njh from cl_yjjlb where Cphm='京B2'"_s).toString(), u"NJ24030500300002"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(ImportNumbersTest)
#include "import_numbers_test.moc"
