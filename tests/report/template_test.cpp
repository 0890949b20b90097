// Report template files: writing and reading back, faults with their line, the
// shipped dispatch sheet, and the laid-out pages against a golden file.
#include "platform/db/query.h"
#include "platform/report/reporttemplate.h"
#include "reportfixture.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace reportfixture;

namespace {

// The macro has to expand to a quoted string, as the compiler joins it to the literal after it.
const QString kSheet = QStringLiteral(MARVOLT_TEST_DATA "/../../assets/report/st.rmf");

// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// need to know check for existence themselves.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A layout that uses every record, key and flag of the format.
Layout everyFeature() {
    // Starts from the plain cost layout, so its bands and items are written out too, and changes
    // or adds the rest. The fractions (5.5, 3.25, 4.5, 10.5) show that decimals survive the text
    // form.
    Layout L = costLayout();
    L.paper = Paper::A3;
    L.orientation = Orientation::Landscape;
    L.margins = Margins{5, 5.5, 3, 3.25};
    L.columns = 2;
    L.columnGap = 4.5;
    L.fontFamily = QStringLiteral("Noto Sans CJK SC");
    L.fontSize = 10.5;
    L.titleBand.height = 12;
    // The name has a space, and the text holds characters that mean something in the file: quotes
    // enclose a value, = parts key and value, # starts a comment and a line break ends a record.
    // Written without escaping, any of them could split or cut the item.
    Item tricky = text(QStringLiteral("名 称"), 1, 2, 30, 4, QStringLiteral("引号\"反斜杠\\ 等号= 井号# 换行\n第二行"));
    tricky.style.italic = true;
    tricky.style.wrap = true;
    tricky.style.color = QColor(0x10, 0x20, 0xff);
    tricky.style.family = QStringLiteral("WenQuanYi Micro Hei");
    tricky.style.frame = QStringLiteral("TB");
    L.titleBand.items << tricky;
    // Left without a name or position, so defaults go through the round trip as well.
    Item box;
    box.kind = ItemKind::Box;
    box.w = 50;
    box.h = 12;
    box.pen = 0.5;
    L.titleBand.items << box;
    Item stamp;
    stamp.kind = ItemKind::Image;
    stamp.name = QStringLiteral("Image1");
    stamp.variable = QStringLiteral("Stamp");
    stamp.x = 60;
    stamp.w = 15.6;
    stamp.h = 6.9;
    L.titleBand.items << stamp;
    L.columnHeader.height = 5;
    // An empty text must come back as a text item and not be dropped.
    L.columnHeader.items << text(QStringLiteral("c"), 0, 0, 20, 5, QString());
    // Added after the plate group, so it nests inside it. It has a footer but no header, and so
    // covers a group with a band missing.
    Group inner;
    inner.field = QStringLiteral("fylb");
    inner.footer.height = 5;
    Item n = field(QStringLiteral("n"), 0, 0, 20, 5, QStringLiteral("je"));
    // Built as a field item for its name and place, then turned into a count. Unlike a sum, a
    // count needs no field, so the column name is cleared.
    n.kind = ItemKind::Count;
    n.field.clear();
    n.text = QStringLiteral("{value} 笔");
    inner.footer.items << n;
    L.groups << inner;
    return L;
}

} // namespace

class TstReportTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Written and read back, a layout is the same layout and lays out the same pages.
    void roundTrip() {
        const Layout L = everyFeature();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("every.rmf"));
        QString error;
        QVERIFY2(saveTemplate(L, path, &error), qPrintable(error));
        const Layout back = loadTemplate(path);
        // The texts are compared before the layouts because a difference in text is easier to read
        // in the test's output than a bare false from the operator below.
        QCOMPARE(templateText(back), templateText(L));
        // Catches a setting that the writer leaves out: both texts would then agree while the
        // layouts differ.
        QVERIFY(back == L);
        // Six rows whose fylb alternates, so the inner group's value changes at every row.
        RowsData d(costFields(), costRows(QStringLiteral("京A001"), 6, 1));
        Options o;
        o.printDate = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
        QCOMPARE(layoutReport(back, d, o).dump(), layoutReport(L, d, o).dump());
        // A template written by hand may omit every default.
        const Layout minimal = parseTemplate(QStringLiteral("marvolt-report 1\nband detail height=5\n"
                                                            "  field x=0 y=0 w=10 h=5 field=je\n"));
        // Nothing but the detail band was given, so paper, orientation and margins must be those
        // of a new Layout, and a band without a record must not count as present.
        QCOMPARE(minimal.paper, Paper::A4);
        QCOMPARE(minimal.orientation, Orientation::Portrait);
        QCOMPARE(minimal.margins, Margins{});
        QCOMPARE(minimal.detail.items.size(), 1);
        QVERIFY(!minimal.pageHeader.present());
    }

    void faultsNameTheirLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString h = QStringLiteral("marvolt-report 1\n");
        // With no lines to point at, the message expected here has no line number.
        QTest::newRow("empty") << QString() << "是空的";
        QTest::newRow("not a template") << "[General]\nx=1"
                                        << "第1行：不是报表模板文件";
        // The comment counts as a line, and the first line that is not a comment has to be the
        // header with version 1.
        QTest::newRow("other version") << "# c\nmarvolt-report 2"
                                       << "第2行：不是报表模板文件";
        QTest::newRow("not a number") << h + "band detail height=5\n  text x=abc"
                                      << "第3行：x 的值“abc”不是数字";
        QTest::newRow("item before band") << h + "text x=1"
                                          << "第2行：项目前面缺少 band";
        // A group band belongs to the group record before it, so it cannot come first.
        QTest::newRow("group band without group") << h + "band groupfooter height=5"
                                                  << "第2行：报表带 groupfooter 前面缺少 group";
        QTest::newRow("open quote") << h + "band detail\n text text=\"abc"
                                    << "第3行：引号没有结束";
        // Blank lines count: header 1, band 2, blank 3, second band 4.
        QTest::newRow("band twice") << h + "band detail\n\nband detail"
                                    << "第4行：报表带 detail 重复";
        QTest::newRow("group band twice")
            << h + "group field=a\nband groupfooter\ngroup field=b\nband groupfooter\nband groupfooter"
            << "第6行：报表带 groupfooter 重复";
        // A sum has nothing to add up without a column.
        QTest::newRow("field without field") << h + "band detail\nsum x=1"
                                             << "第3行：sum 项目缺少 field";
        QTest::newRow("bad paper") << h + "report paper=B5"
                                   << "第2行：纸张“B5”不是 A4 或 A3";
        QTest::newRow("bad margins") << h + "report margins=1,2,3"
                                     << "第2行：margins 需要四个数";
        QTest::newRow("bad columns") << h + "report columns=0"
                                     << "第2行：栏数“0”无效";
        QTest::newRow("unknown record") << h + "picture x=1"
                                        << "第2行：未知的关键字“picture”";
        // L alone would be accepted; the X makes the whole value wrong, and the message quotes all
        // of it.
        QTest::newRow("bad frame") << h + "band detail\ntext frame=LX"
                                   << "第3行：边框“LX”只能由 L、T、R、B 组成";
        QTest::newRow("bad align") << h + "band detail\ntext align=middle"
                                   << "第3行：对齐“middle”";
    }
    void faultsNameTheirLine() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        try {
            // The second argument is the name that the messages quote; no file of that name is
            // read.
            parseTemplate(text, QStringLiteral("t.rmf"));
            // Reached only when the parser accepted the faulty text. QFAIL returns from the test,
            // so the handler below is not entered.
            QFAIL("no error");
        } catch (const ReportError& e) {
            // Only part of the message is compared, so the words around the line number and the
            // fault may change.
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            // The empty text is left out of the file name check.
            if (!text.isEmpty())
                QVERIFY2(e.message().contains(QStringLiteral("“t.rmf”")), qPrintable(e.message()));
        }
    }

    // Comments, blank lines and settings this program does not know are kept with
    // the record they belong to and written back in place.
    void keepsCommentsAndUnknownSettings() {
        // Unknown settings appear on the report, a band, an item and a group, both as key=value
        // and as a bare word. The last line ends in CR LF, to show that the carriage return does
        // not end up in the comment.
        const QString text = QStringLiteral("# 开头\n"
                                            "marvolt-report 1\n"
                                            "# 报表\n"
                                            "report name=x paper=A4 watermark=\"草 稿\" duplex\n"
                                            "band pageheader height=10 colour=red\n"
                                            "\n"
                                            "  # 标题\n"
                                            "  text x=0 y=0 w=10 h=5 text=标题 colour=red shadow\n"
                                            "group field=cphm keep=together\n"
                                            "band groupheader height=5\n"
                                            "band detail height=5\n"
                                            "  field x=0 y=0 w=10 h=5 field=je\n"
                                            "# 结尾\r\n");
        const Layout L = parseTemplate(text);
        // The place of a comment decides its owner: above the header line it is a lead comment,
        // between the header and the report record it belongs to the report.
        QCOMPARE(L.leadComments, QStringList{QStringLiteral("# 开头")});
        QCOMPARE(L.reportComments, QStringList{QStringLiteral("# 报表")});
        // Kept as written, quotes included, so that "草 稿" with its space can be written back
        // unchanged.
        QCOMPARE(L.reportExtra, (QStringList{QStringLiteral("watermark=\"草 稿\""), QStringLiteral("duplex")}));
        QCOMPARE(L.pageHeader.extra, QStringList{QStringLiteral("colour=red")});
        const Item& t = L.pageHeader.items.first();
        QCOMPARE(t.text, QStringLiteral("标题"));
        QCOMPARE(t.extra, (QStringList{QStringLiteral("colour=red"), QStringLiteral("shadow")}));
        // The blank line is kept as an empty string and the comment with its indent, both on the
        // item that follows them.
        QCOMPARE(t.comments, (QStringList{QString(), QStringLiteral("  # 标题")}));
        QCOMPARE(L.groups.first().extra, QStringList{QStringLiteral("keep=together")});
        // Comments after the last record have no record to belong to, so the layout keeps them
        // apart.
        QCOMPARE(L.tailComments, QStringList{QStringLiteral("# 结尾")});
        const QString written = templateText(L);
        QCOMPARE(parseTemplate(written), L);
        // Writing must settle after one pass, or a template would change a little more with every
        // save.
        QCOMPARE(templateText(parseTemplate(written)), written);
        // The fragments run across record and line ends, so they check the order too: unknown
        // settings follow the known ones, and a comment stays right above its record.
        for (const char* kept : {"# 开头\nmarvolt-report 1\n# 报表\nreport name=x", "watermark=\"草 稿\" duplex\n",
                                 "band pageheader height=10 colour=red\n\n  # 标题\n  text ",
                                 "text=标题 colour=red shadow\n", "group field=cphm keep=together\n", "\n# 结尾\n"})
            QVERIFY2(written.contains(QString::fromUtf8(kept)), kept);
        // The shipped sheet is written back byte for byte.
        QCOMPARE(templateText(loadTemplate(kSheet)).toUtf8(), readAll(kSheet));
    }

    // The message has to name the path, since there is no line number to lead the reader to the
    // fault.
    void missingFileIsAnError() {
        try {
            loadTemplate(QStringLiteral("/nonexistent/st.rmf"));
            QFAIL("no error");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("/nonexistent/st.rmf")), qPrintable(e.message()));
        }
    }

    // The dispatch sheet prints the one buffer row: every value in its cell, on
    // one page, inside the margins; the build ships the template beside the program.
    void dispatchSheetShowsEveryField() {
        TestEnv env;
        env.exec(QStringLiteral(
            "create table if not exists x_ccdyb (cphm text, ccsj text, hcsj text, cclc text, ycbm text, ycr text, sxry text, "
            "jsy text, ccyy text, toaddr text, ccbz text, qtsm text, drq datetime, czy text, djh text, gsmc text)"));
        // The keys serve three times: as column names, as the bind names of the insert and as the
        // names of the template's items. A renamed item therefore fails in the loop below.
        const QVariantMap row{{"cphm", "京A12345"},
                              {"ccsj", "2024-05-06 8:30:00"},
                              {"hcsj", "2024-05-07 17:00:00"},
                              {"cclc", "12345.6"},
                              {"ycbm", "办公室"},
                              {"ycr", "职员:张三"},
                              {"sxry", "张三"},
                              {"jsy", "李师傅"},
                              {"ccyy", "公务接待"},
                              {"toaddr", "市第一招待所"},
                              {"ccbz", "带会议材料"},
                              {"qtsm", ""},
                              {"drq", QDate(2024, 5, 6)},
                              {"czy", "管理员"},
                              {"djh", "17"},
                              {"gsmc", "某市机关事务管理局"}};
        env.exec(QStringLiteral("insert into x_ccdyb (cphm, ccsj, hcsj, cclc, ycbm, ycr, sxry, jsy, ccyy, toaddr, "
                                "ccbz, qtsm, drq, czy, djh, gsmc) values (:cphm, :ccsj, :hcsj, :cclc, :ycbm, :ycr, "
                                ":sxry, :jsy, :ccyy, :toaddr, :ccbz, :qtsm, :drq, :czy, :djh, :gsmc)"),
                 row);
        db::Query q;
        q.SQL.Add(QStringLiteral("select * from x_ccdyb"));
        q.Open();

        const Layout L = loadTemplate(kSheet);
        // The query is already open here; its single row gives the single page checked next.
        const Document doc = layoutReport(L, QueryData(q));
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.paper, Paper::A4);
        for (auto it = row.begin(); it != row.end(); ++it) {
            // These three are printed with a label in front, so they are compared one by one after
            // the loop.
            if (it.key() == QLatin1String("drq") || it.key() == QLatin1String("djh") ||
                it.key() == QLatin1String("czy"))
                continue;
            // The list has one entry, so a value printed twice fails too. Times are stored as text
            // and must come out unchanged: "2024-05-06 8:30:00" gains no leading zero.
            QCOMPARE(doc.texts(it.key()), QStringList{it.value().toString()});
        }
        // Stored as a date, unlike the other times, and printed without a time of day.
        QCOMPARE(doc.texts(QStringLiteral("drq")), QStringList{QStringLiteral("日期：2024-05-06")});
        QCOMPARE(doc.texts(QStringLiteral("djh")), QStringList{QStringLiteral("申请单号：17")});
        QCOMPARE(doc.texts(QStringLiteral("czy")), QStringList{QStringLiteral("制单人：管理员")});
        const QStringList all = doc.allTexts();
        for (const char* label : {"车辆出车单", "车牌号", "驾驶员", "用车部门", "用车人", "随行人员", "出车里程",
                                  "出车时间", "预计回车时间", "出车原因", "到达公司", "出车备注"})
            QVERIFY2(all.contains(QString::fromUtf8(label)), label);
        // Margins of 15 mm on A4 give a right edge of 210 - 15 = 195 and a bottom edge of 297 - 15
        // = 282.
        for (const PageItem& it : doc.pages[0].items)
            QVERIFY(it.rect.left() >= 15 && it.rect.right() <= 195 && it.rect.bottom() <= 282);

        // Only the folder of this built file is used, to find the template that the build puts
        // next to it.
        const QString shipped =
            QFileInfo(QStringLiteral(MARVOLT_BUILT_SECRETS)).absolutePath() + QStringLiteral("/report/st.rmf");
        // Checked before the contents, because readAll() would turn a missing file into an empty
        // array and the comparison would not say why it failed.
        QVERIFY2(QFileInfo::exists(shipped), qPrintable(shipped));
        QCOMPARE(readAll(shipped), readAll(kSheet));
    }

    // The grouped cost list over fixed rows, item by item, against the golden file.
    void groupedLayoutMatchesGoldenFile() {
        const QString golden = QStringLiteral(MARVOLT_TEST_DATA "/report_grouped_layout.txt");
        // Both plates have a third row, the one without an amount, so the file also shows how an
        // empty amount is printed and summed. The amounts present add up to 25.50 + 37.75 + 62.25
        // = 125.50 and 38.75 + 51.00 = 89.75, together 215.25.
        RowsData d(costFields(), costRows(QStringLiteral("京A001"), 4, 1) + costRows(QStringLiteral("京B002"), 3, 2));
        Layout L = costLayout();
        L.setText(QStringLiteral("QRLabel1"), QStringLiteral("某市机关车队"));
        Options o;
        // The summary prints the date, so a moving one would make the golden file differ every
        // day.
        o.printDate = QDateTime(QDate(2024, 5, 6), QTime(14, 30));
        const QString actual = layoutReport(L, d, o).dump();
        const QString out = QDir::temp().filePath(QStringLiteral("report_grouped_layout.actual"));
        QFile f(out);
        // Written before the checks, so this run's layout is at hand when the golden file is
        // missing or differs. A failure to write it does not fail the test; the golden file alone
        // decides. The file is closed when f goes out of scope, also on an early return.
        if (f.open(QIODevice::WriteOnly))
            f.write(actual.toUtf8());
        QVERIFY2(QFileInfo::exists(golden),
                 qPrintable(QStringLiteral("golden file %1 is missing (this run's layout: %2)").arg(golden, out)));
        // Compared as one boolean so that the message can name both files to set side by side,
        // instead of printing two long texts.
        QVERIFY2(QString::fromUtf8(readAll(golden)) == actual,
                 qPrintable(QStringLiteral("layout differs from %1; this run's layout: %2").arg(golden, out)));
    }
};

// The moc output below needs the complete class, so it stays at the end of the file.
MARVOLT_TEST(TstReportTemplate)
#include "template_test.moc"
