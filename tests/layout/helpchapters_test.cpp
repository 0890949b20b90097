// The help document beside the program: what it tells a new clerk (the login
// button's real caption, the first set-up in its order, the chapters on fees,
// inspections, insurance, ETC cards, debts and repayments), and what F1 says
// when the desktop has no program to show it.
#include "app/mainform.h"
#include "app/menudesign.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMap>
#include <QTest>
#include <QToolButton>

namespace {
const QString kDocName = QStringLiteral("岚拓车辆管理系统操作说明.doc");

// The document's text as a word processor shows it (every other character is \uN?).
QString documentText() {
    QFile f(QFileInfo(QStringLiteral(MARVOLT_BUILT_SECRETS)).absolutePath() + QLatin1Char('/') + kDocName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString s = QString::fromLatin1(f.readAll());
    static const QRegularExpression u(QStringLiteral("\\\\u(-?\\d+)\\?"));
    QString text;
    qsizetype at = 0;
    for (auto it = u.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        text += s.mid(at, m.capturedStart() - at);
        text += QChar(ushort(qint16(m.captured(1).toInt())));
        at = m.capturedEnd();
    }
    return text + s.mid(at);
}

qsizetype at(const QString& text, const char* what) {
    return text.indexOf(QString::fromUtf8(what));
}
} // namespace

class TstHelpChapters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loginNamesItsButton() {
        const QString text = documentText();
        QVERIFY(!text.isEmpty());
        QVERIFY(text.contains(QStringLiteral("点“登录”")));
        QVERIFY(!text.contains(QStringLiteral("按“确定”")));
        QVERIFY(text.contains(QStringLiteral("Marvolt.secrets")));
    }

    // The first set-up in the order the windows need it.
    void firstSetUpInOrder() {
        const QString text = documentText();
        const char* steps[] = {"首次使用",     "新增下一级类别",   "新增单位",     "为什么要填“核定车辆数”",
                               "部门信息设置", "新增车辆信息",     "驾驶员信息管理", "新增油卡",
                               "登记每辆车的 ETC 卡", "提前天数弹出到期提示"};
        qsizetype last = -1;
        for (const char* s : steps) {
            const qsizetype here = at(text, s);
            QVERIFY2(here > last, s);
            last = here;
        }
        QVERIFY(text.contains(QStringLiteral("在“所有”上点鼠标右键")));
    }

    // Each chapter names its menu item, its windows and their buttons as they read.
    void chapters_data() {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("fees, inspections, insurance") << QStringLiteral("规费、年检与保险录入")
                                                      << QStringList{QStringLiteral("日常处理 → 规费管理"),
                                                                     QStringLiteral("新增规费"),
                                                                     QStringLiteral("周期付"),
                                                                     QStringLiteral("日常处理 → 年检记录"),
                                                                     QStringLiteral("新增年检"),
                                                                     QStringLiteral("日常处理 → 保险记录"),
                                                                     QStringLiteral("新增保险"),
                                                                     QStringLiteral("交强险")};
        QTest::newRow("ETC cards") << QStringLiteral("ETC卡管理")
                                   << QStringList{QStringLiteral("快捷按钮“ETC管理”"), QStringLiteral("编辑ETC"),
                                                  QStringLiteral("ETC充值管理"),        QStringLiteral("ETC消费管理"),
                                                  QStringLiteral("充值删除"),           QStringLiteral("消费删除")};
        QTest::newRow("debts and repayments") << QStringLiteral("欠款与还款")
                                              << QStringList{QStringLiteral("日常处理 → 欠款还款管理"),
                                                             QStringLiteral("欠款登记"),
                                                             QStringLiteral("新增还款"),
                                                             QStringLiteral("还款管理"),
                                                             QStringLiteral("删除还款"),
                                                             QStringLiteral("已付清"),
                                                             QStringLiteral("欠款统计")};
    }
    void chapters() {
        QFETCH(QString, chapter);
        QFETCH(QStringList, says);
        const QString text = documentText();
        const qsizetype start = text.indexOf(chapter);
        QVERIFY2(start >= 0, qPrintable(chapter));
        // The chapter runs to the next chapter heading (a number followed by "、").
        static const QRegularExpression next(QStringLiteral("[一二三四五六七八九十]+、"));
        const auto m = next.match(text, start + chapter.size());
        const QString body = text.mid(start, m.hasMatch() ? m.capturedStart() - start : -1);
        for (const QString& s : says)
            QVERIFY2(body.contains(s), qPrintable(s));
    }

    // Every menu path the help names ("菜单 → 项") is an item the menu shows
    // under that menu, and every shortcut button it names is on the bar.
    void namedPlacesExist() {
        const QString text = documentText();
        QMap<QString, QStringList> shown;
        for (const TopMenuDesign& top : MainMenuDesign())
            for (const MenuItemDesign& it : top.items)
                if (it.visible)
                    shown[QString::fromUtf8(top.caption)] << QString::fromUtf8(it.caption);
        static const QRegularExpression path(QStringLiteral("“([^“”→]+) → ([^“”→]+)”"));
        QStringList faults;
        int paths = 0;
        for (auto it = path.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            ++paths;
            if (!shown.value(m.captured(1)).contains(m.captured(2)))
                faults << m.captured(0);
        }
        TestEnv env;
        TFormmain main;
        QStringList buttons;
        for (QToolButton* b : main.findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("spSkinSpeedButton")) && !b->isHidden())
                buttons << b->text();
        static const QRegularExpression button(QStringLiteral("快捷按钮“([^“”]+)”"));
        int named = 0;
        for (auto it = button.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            ++named;
            if (!buttons.contains(m.captured(1)))
                faults << m.captured(0);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(paths > 20);
        QVERIFY(named >= 3);
        // 提前天数 is set where the help says: the organisation settings dialog.
        QVERIFY(text.contains(QStringLiteral("“帮助 → 使用单位名称设置”打开设置窗口")));
    }

    // F1 without a program for the document says where it is.
    void f1WithoutAViewerSaysWhere() {
        TestEnv env;
        Desktop::setNoProgram(true);
        OpenHelpDocument();
        Desktop::setNoProgram(false);
        QCOMPARE(Desktop::opened(), QStringList{env.dir() + kDocName});
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("本机没有能打开帮助文档的程序，帮助文档在：\n") +
                                                  QDir::toNativeSeparators(env.dir() + kDocName)});
        env.prompts.clear();
        OpenHelpDocument();
        QVERIFY(env.prompts.texts().isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstHelpChapters)
#include "helpchapters_test.moc"
