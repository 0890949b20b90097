// Hostile templates: nesting, item counts, text lengths and numbers beyond the
// stated bounds are refused with the line named; a layout stops at its page
// bound with a message, and the designer stays usable.
#include "platform/report/reportdesigner.h"
#include "platform/report/reportengine.h"
#include "platform/report/reporttemplate.h"
#include "platform/ui/seams.h"
#include "reportfixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace reportfixture;

namespace {
const QString kHead = QStringLiteral("marvolt-report 1\nreport title=t\n");

QString parseError(const QString& text) {
    try {
        parseTemplate(text, QStringLiteral("x.rmf"));
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

QString groups(int n) {
    QString t = kHead;
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("group field=f%1\nband groupheader height=1\n").arg(i);
    return t;
}

QString items(int n) {
    QString t = kHead + QStringLiteral("band detail height=5\n");
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("text x=0 y=0 w=1 h=1 text=a\n");
    return t;
}

QString textOf(int chars) {
    return kHead + QStringLiteral("band detail height=5\ntext x=0 y=0 w=1 h=1 text=\"") +
           QString(chars, QLatin1Char('x')) + QStringLiteral("\"\n");
}

// Rows for a one-field detail band, one per page when the band is page high.
RowsData rows(int n) {
    QList<QVariantList> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r << QVariantList{i};
    return RowsData(QStringList{QStringLiteral("n")}, r);
}

Layout pagePerRow() {
    Layout L;
    L.detail.height = 250;
    L.detail.items << field(QStringLiteral("n"), 0, 0, 20, 5, QStringLiteral("n"));
    return L;
}
} // namespace

class TstTemplateBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostileTemplatesAreRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const int groupLine = 3 + 2 * kMaxTemplateGroups; // the group record past the bound
        QTest::newRow("20000 nested groups")
            << groups(20000)
            << QStringLiteral("报表模板“x.rmf”第%1行：分组超过%2层").arg(groupLine).arg(kMaxTemplateGroups);
        QTest::newRow("200000 items")
            << items(200000)
            << QStringLiteral("报表模板“x.rmf”第%1行：项目超过%2个").arg(4 + kMaxTemplateItems).arg(kMaxTemplateItems);
        QTest::newRow("a 20 MB text") << textOf(20 * 1024 * 1024)
                                      << QStringLiteral("报表模板“x.rmf”第4行：这一行有%1个字符，超过了上限%2")
                                             .arg(20 * 1024 * 1024 + 28) // the item keys and the quotes
                                             .arg(kMaxTemplateLine);
        QTest::newRow("a text over its bound")
            << textOf(kMaxTemplateText + 1)
            << QStringLiteral("报表模板“x.rmf”第4行：text 的值有%1个字符，超过了上限%2")
                   .arg(kMaxTemplateText + 1)
                   .arg(kMaxTemplateText);
        QTest::newRow("a band a light-year high")
            << kHead + QStringLiteral("band detail height=1e308\n")
            << QStringLiteral("报表模板“x.rmf”第3行：height 的值“1e308”超出范围（最大 10000）");
        QTest::newRow("not a number as a size")
            << kHead + QStringLiteral("band detail height=5\ntext x=nan y=0 w=1 h=1\n")
            << QStringLiteral("报表模板“x.rmf”第4行：x 的值“nan”超出范围（最大 10000）");
    }
    void hostileTemplatesAreRefused() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(parseError(text), message);
    }

    // The bounds themselves are accepted: they are limits, not traps.
    void templatesAtTheBoundsAreRead() {
        QCOMPARE(parseError(groups(kMaxTemplateGroups)), QString());
        QCOMPARE(parseError(items(kMaxTemplateItems)), QString());
        QCOMPARE(parseError(textOf(kMaxTemplateText)), QString());
    }

    void oversizedFileIsNotRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.rmf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kHead.toUtf8());
        f.write(QByteArray(kMaxTemplateBytes, '#'));
        f.close();
        try {
            loadTemplate(path);
            QFAIL("an oversized template was read");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("报表模板“%1”有").arg(path)), qPrintable(e.message()));
        }
    }

    // One page per row: the layout stops at the page bound, up to it it prints.
    void layoutStopsAtThePageBound() {
        QCOMPARE(layoutReport(pagePerRow(), rows(kMaxReportPages)).pages.size(), kMaxReportPages);
        try {
            layoutReport(pagePerRow(), rows(kMaxReportPages + 1));
            QFAIL("the layout went past its page bound");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("报表超过%1页，排版已停止。请缩小查询范围或检查报表模板。").arg(kMaxReportPages));
        }
    }

    // In the designer the page bound is a message; the designer goes on working.
    void designerStaysUsable() {
        TestEnv env;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages.rmf"));
        QVERIFY(saveTemplate(pagePerRow(), path));
        TReportDesigner d(path, rows(kMaxReportPages + 1));
        QString error;
        QVERIFY(d.load(&error));
        d.preview();
        QCOMPARE(env.prompts.texts(),
                 QStringList{
                     QStringLiteral("报表超过%1页，排版已停止。请缩小查询范围或检查报表模板。").arg(kMaxReportPages)});
        QVERIFY(Modal::shownClasses().isEmpty());
        QVERIFY(d.save());
        // A hostile file is refused by name and line; nothing overwrites it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(groups(100).toUtf8());
        f.close();
        TReportDesigner hostile(path, rows(1));
        QVERIFY(!hostile.load(&error));
        QVERIFY2(error.contains(QStringLiteral("分组超过%1层").arg(kMaxTemplateGroups)), qPrintable(error));
    }
};

MARVOLT_TEST(TstTemplateBounds)
#include "bounds_test.moc"
