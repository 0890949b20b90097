// The reminder centre through its window: each tab's list by lead days, unit and
// handled filter, settling a row, the day rules, the unit search and export.
#include "core/dbware.h"
#include "core/duerows.h"
#include "core/forms.h"
#include "core/global.h"
#include "core/windowregistry.h"
#include "export/xlsread.h"
#include "platform/db/clock.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "records/dqts.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2024, 5, 10);

// One tab as the operator meets it, with the table behind it.
struct TabUnderTest {
    DueKind kind;
    const char *sheet, *grid, *days, *unit, *unitPick, *handled;
    const char *query, *exportXls, *back, *settle, *reopen;
    const char *table, *due, *order, *ident; // ident: the column the test names rows by
    const char *settlePrefix, *reopenPrefix;
    bool shownIsDate; // the question names the due date, else the ident
};

const TabUnderTest kTabs[] = {
    {DueKind::Insurance, "TabSheet1", "DBGrid1", "Edit1", "edwmc1", "BitBtn38", "ComboBox2", "BitBtn1", "BitBtn2",
     "BitBtn3", "BitBtn4", "BitBtn23", "cl_bxdqb", "Dqrq", "cxdqrq", "cphm", "您确定要处理到期日期为：",
     "您确定要取消到期日期为：", true},
    {DueKind::Maintenance, "TabSheet2", "DBGrid2", "Edit2", "edwmc2", "BitBtn39", "ComboBox4", "BitBtn5", "BitBtn6",
     "BitBtn7", "BitBtn8", "BitBtn24", "cl_bydqb", "xcbyrq", "cxxcbyrq", "cphm", "您确定要处理下次保养日期为：",
     "您确定要取消下次保养日期为：", true},
    {DueKind::Fee, "TabSheet3", "DBGrid3", "Edit3", "edwmc3", "BitBtn40", "ComboBox6", "BitBtn9", "BitBtn10",
     "BitBtn11", "BitBtn12", "BitBtn25", "cl_gfdqb", "Xcjfrq", "cxXcjfrq", "cphm", "您确定要处理车牌号为：",
     "您确定要取消车牌号为：", false},
    {DueKind::Licence, "TabSheet4", "DBGrid4", "Edit4", "edwmc4", "BitBtn41", "ComboBox8", "BitBtn13", "BitBtn14",
     "BitBtn15", "BitBtn16", "BitBtn26", "cl_jzdqb", "Nsrq", "cxNsrq", "Jsyxm", "您确定要处理驾驶员姓名为：",
     "您确定要取消驾驶员姓名为：", false},
    {DueKind::Inspection, "TabSheet5", "DBGrid5", "Edit5", "edwmc5", "BitBtn42", "ComboBox10", "BitBtn17", "BitBtn18",
     "BitBtn19", "BitBtn20", "BitBtn27", "cl_njdqb", "Xcnjrq", "cxXcnjrq", "cphm", "您确定要处理车牌号为：",
     "您确定要取消车牌号为：", false},
    {DueKind::SecondMaint, "TabSheet7", "DBGrid6", "Edit6", nullptr, nullptr, "ComboBox12", "BitBtn28", "BitBtn29",
     "BitBtn30", "BitBtn31", "BitBtn32", "cl_ebb", "dqrq", nullptr, "cphm", "您确定要处理车牌号为：",
     "您确定要取消车牌号为：", false},
    {DueKind::Other, "TabSheet8", "DBGrid7", "Edit7", "edwmc6", "BitBtn43", "ComboBox13", "BitBtn33", "BitBtn34",
     "BitBtn35", "BitBtn36", "BitBtn37", "x_qtdqb", "dqrq", nullptr, "cphm", "您确定要处理到期日期为：",
     "您确定要取消处理到期日期为：", true},
};

void addRow(TestEnv& env, const TabUnderTest& t, const QString& ident, const QDate& due, const QString& unit = {},
            const QString& sfcl = u"否"_s) {
    QString cols = QLatin1String(t.due) + u","_s + QLatin1String(t.ident) + u",sfcl"_s;
    QString vals = u":d,:i,:s"_s;
    if (t.order) {
        cols += u","_s + QLatin1String(t.order);
        vals += u",:d"_s;
    }
    if (t.unit) {
        cols += u",sscd"_s;
        vals += u",:u"_s;
    }
    Invariants::skip(QStringLiteral("due-owner")); // seeded without its owner or history
    env.exec(u"insert into %1(%2) values(%3)"_s.arg(QLatin1String(t.table), cols, vals),
             {{u"d"_s, due}, {u"i"_s, ident}, {u"s"_s, sfcl}, {u"u"_s, unit}});
}

TFormdqts* openCentre() {
    WindowRegistry::open(u"TFormdqts"_s);
    return Formdqts;
}

template <class T> T* in(TFormdqts* w, const char* name) {
    T* c = child<T>(w, name);
    if (!c)
        qFatal("no component %s", name);
    return c;
}

// The idents the tab's grid lists, top to bottom.
QStringList listed(TFormdqts* w, const TabUnderTest& t) {
    db::Query* q = in<DBGrid>(w, t.grid)->query();
    QStringList out;
    if (!q->Active())
        return out;
    const int col = q->fieldIndex(QLatin1String(t.ident));
    for (int r = 0; r < q->RecordCount(); ++r)
        out << q->cellValue(r, col).toString();
    return out;
}

// Makes the tab current without its change handler (as the alerts do).
void showTab(TFormdqts* w, const TabUnderTest& t) {
    QSignalBlocker b(w->pg1);
    w->pg1->setCurrentWidget(in<QWidget>(w, t.sheet));
}

void runQuery(TFormdqts* w, const TabUnderTest& t) {
    QTest::mouseClick(in<QPushButton>(w, t.query), Qt::LeftButton);
}

int rowOf(TFormdqts* w, const TabUnderTest& t, const QString& ident) {
    return int(listed(w, t).indexOf(ident));
}

void tabRows() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < 7; ++i)
        QTest::newRow(kTabs[i].sheet) << i;
}

void closeCentre() {
    if (Formdqts)
        Formdqts->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::unpin();
}

} // namespace

class TstReminderCentreTabs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeCentre(); }

    void eachTab_data() { tabRows(); }

    // Lead days, unit and handled filters, the order, and settling a row open and back.
    void eachTab() {
        QFETCH(int, index);
        const TabUnderTest& t = kTabs[index];
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0))); // after the environment, which unpins it
        GlobalSettings->StrTqs = u"2"_s;
        addRow(env, t, u"A1"_s, kToday.addDays(2), u"一队"_s);
        addRow(env, t, u"A2"_s, kToday.addDays(-30), u"二队"_s);
        addRow(env, t, u"A3"_s, kToday.addDays(3), u"一队"_s);
        addRow(env, t, u"A4"_s, kToday, u"一队"_s, u"是"_s);

        TFormdqts* w = openCentre();
        QVERIFY(w);
        QCOMPARE(in<QLineEdit>(w, t.days)->text(), u"2"_s);
        QCOMPARE(in<QComboBox>(w, t.handled)->currentText(), u"否"_s);
        QVERIFY(!in<DBGrid>(w, t.grid)->query()->Active()); // no list before a query
        showTab(w, t);

        runQuery(w, t);
        QCOMPARE(listed(w, t), (QStringList{u"A2"_s, u"A1"_s}));

        if (t.unit) {
            in<QLineEdit>(w, t.unit)->setText(u"一"_s);
            runQuery(w, t);
            QCOMPARE(listed(w, t), QStringList{u"A1"_s});
            // A wildcard typed is matched as text.
            in<QLineEdit>(w, t.unit)->setText(u"%"_s);
            runQuery(w, t);
            QCOMPARE(listed(w, t), QStringList{});
            in<QLineEdit>(w, t.unit)->clear();
        }

        // Without the handled filter both kinds are listed; handled rows are red.
        in<QComboBox>(w, t.handled)->setCurrentText(QString());
        runQuery(w, t);
        QCOMPARE(listed(w, t), (QStringList{u"A2"_s, u"A4"_s, u"A1"_s}));
        auto* grid = in<DBGrid>(w, t.grid);
        QCOMPARE(DueRowTextColour(grid, 1), QColor(Qt::red));
        QCOMPARE(DueRowTextColour(grid, 0), QColor(Qt::black));

        // 处理 of A1 with the filter "否": No changes nothing, Yes sets "是" and the row leaves.
        in<QComboBox>(w, t.handled)->setCurrentText(u"否"_s);
        runQuery(w, t);
        grid->clickRow(rowOf(w, t, u"A1"_s));
        const QString shown = t.shownIsDate ? u"2024-05-12"_s : u"A1"_s;
        env.prompts.answer(Prompt::mrNo);
        QTest::mouseClick(in<QPushButton>(w, t.settle), Qt::LeftButton);
        QCOMPARE(env.prompts.last(), QString::fromUtf8(t.settlePrefix) + shown + u"记录吗？"_s);
        QCOMPARE(env.prompts.shown().last().caption, u"询问"_s);
        QCOMPARE(env.prompts.shown().last().buttons, Prompt::Buttons::YesNo);
        const QString flagOfA1 =
            u"select sfcl from %1 where %2='A1'"_s.arg(QLatin1String(t.table), QLatin1String(t.ident));
        QCOMPARE(env.scalar(flagOfA1).toString(), u"否"_s);
        QCOMPARE(listed(w, t), (QStringList{u"A2"_s, u"A1"_s}));
        env.prompts.answer(Prompt::mrYes);
        QTest::mouseClick(in<QPushButton>(w, t.settle), Qt::LeftButton);
        QCOMPARE(env.scalar(flagOfA1).toString(), u"是"_s);
        QCOMPARE(listed(w, t), QStringList{u"A2"_s});
        QCOMPARE(grid->query()->RecNo(), 1);

        // With the filter "是": 取消处理 opens the row again and it leaves this list.
        in<QComboBox>(w, t.handled)->setCurrentText(u"是"_s);
        runQuery(w, t);
        QCOMPARE(listed(w, t), (QStringList{u"A4"_s, u"A1"_s}));
        grid->clickRow(rowOf(w, t, u"A1"_s));
        env.prompts.answer(Prompt::mrYes);
        QTest::mouseClick(in<QPushButton>(w, t.reopen), Qt::LeftButton);
        QCOMPARE(env.prompts.last(), QString::fromUtf8(t.reopenPrefix) + shown + u"记录吗？"_s);
        QCOMPARE(env.scalar(flagOfA1).toString(), u"否"_s);
        QCOMPARE(listed(w, t), QStringList{u"A4"_s});
        // Only A1's flag moved.
        QCOMPARE(env.count(QLatin1String(t.table), u"sfcl='是'"_s), 1);

        // 返回 closes the centre and its lists.
        in<QPushButton>(w, t.back)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Formdqts);
        QVERIFY(!TFormdqts::listQuery(t.kind)->Active());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // 处理, 取消处理 and 导出Excel on an empty or unqueried list do nothing and say nothing.
    void emptyListButtonsDoNothing() {
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0))); // after the environment, which unpins it
        TFormdqts* w = openCentre();
        for (const TabUnderTest& t : kTabs) {
            showTab(w, t);
            for (const char* b : {t.settle, t.reopen, t.exportXls})
                in<QPushButton>(w, b)->click();
            runQuery(w, t); // nothing due
            QVERIFY(in<DBGrid>(w, t.grid)->query()->Active());
            for (const char* b : {t.settle, t.reopen, t.exportXls})
                in<QPushButton>(w, b)->click();
        }
        QVERIFY(env.prompts.shown().isEmpty());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

namespace {
// Per tab: the column that names the reminder's item, and one the question does not name.
const char* const kItem[] = {"Bxzl", "bylb", "Fymc", "Jsybh", "bz", "yyzh", "xmmc"};
const char* const kUnnamed[] = {"bz", "Bz", "Bz", "Sjhm", "Cgsmc", "bzsm", "blrq"};
} // namespace

// 处理 and 取消处理 act only on the reminder the question named: when another
// desk changed its vehicle (driver), item or due date after the list was read
// (a policy renewed, a licence reviewed) the row is left as that desk stored
// it and the operator is told to refresh; a change of what the question does
// not name leaves the settle free.
class TstReminderCentreNamedRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeCentre(); }

    void settleActsOnTheNamedReminder_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<QString>("changed"); // "due", "ident", "item" or "unnamed"
        for (int i = 0; i < 7; ++i) {
            for (const char* what : {"due", "ident", "item", "unnamed"})
                QTest::addRow("%s 处理, %s changed", kTabs[i].sheet, what) << i << false << QString::fromLatin1(what);
            QTest::addRow("%s 取消处理, due changed", kTabs[i].sheet) << i << true << u"due"_s;
            QTest::addRow("%s 取消处理, unnamed changed", kTabs[i].sheet) << i << true << u"unnamed"_s;
        }
    }
    void settleActsOnTheNamedReminder() {
        QFETCH(int, index);
        QFETCH(bool, reopen);
        QFETCH(QString, changed);
        const TabUnderTest& t = kTabs[index];
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0)));
        GlobalSettings->StrTqs = u"0"_s;
        const QString before = reopen ? u"是"_s : u"否"_s;
        addRow(env, t, u"A1"_s, kToday.addDays(-1), u"一队"_s, before);
        TFormdqts* w = openCentre();
        showTab(w, t);
        in<QComboBox>(w, t.handled)->setCurrentText(before);
        runQuery(w, t);
        QCOMPARE(listed(w, t), QStringList{u"A1"_s});
        in<DBGrid>(w, t.grid)->clickRow(0);

        // Another desk's change once the list was read.
        const QString table = QLatin1String(t.table);
        QString set;
        if (changed == u"due") {
            set = QLatin1String(t.due) + u"='2025-06-04 00:00:00'"_s;
            if (t.order)
                set += u","_s + QLatin1String(t.order) + u"='2025-06-04 00:00:00'"_s;
        } else if (changed == u"ident") {
            set = QLatin1String(t.ident) + u"='B9'"_s;
        } else {
            const char* column = changed == u"item" ? kItem[index] : kUnnamed[index];
            set = QLatin1String(column) +
                  (QLatin1String(column) == QLatin1String("blrq") ? u"='2024-01-01 00:00:00'"_s : u"='他处改'"_s);
        }
        env.exec(u"update "_s + table + u" set "_s + set);

        env.prompts.answer(Prompt::mrYes);
        QTest::mouseClick(in<QPushButton>(w, reopen ? t.reopen : t.settle), Qt::LeftButton);
        const bool refused = changed != u"unnamed";
        const QString flag = env.scalar(u"select sfcl from "_s + table).toString();
        if (refused) {
            QCOMPARE(env.prompts.last(), u"该记录已被其他工作站修改，请刷新后再操作！"_s);
            QCOMPARE(flag, before);
        } else {
            QCOMPARE(env.prompts.shown().size(), 1); // the question only
            QCOMPARE(flag, reopen ? u"否"_s : u"是"_s);
        }
        QCOMPARE(env.count(table), 1);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

class TstReminderCentreRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeCentre(); }

    // What each tab makes of its day edit: the text after the query, and the
    // rows listed (due today-3, today-1, today, today+1), or the conversion error.
    void dayEdit_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("rows"); // empty with error
        QTest::addColumn<bool>("error");
        const QStringList upToToday{u"M3"_s, u"M1"_s, u"D0"_s};
        QTest::newRow("insurance empty -> 0") << 0 << ""
                                              << "0" << upToToday << false;
        QTest::newRow("other items empty -> 0") << 6 << ""
                                                << "0" << upToToday << false;
        QTest::newRow("fees empty: error") << 2 << ""
                                           << "" << QStringList() << true;
        QTest::newRow("maintenance empty: error") << 1 << ""
                                                  << "" << QStringList() << true;
        QTest::newRow("licence letters: error") << 3 << "abc"
                                                << "abc" << QStringList() << true;
        QTest::newRow("insurance 1.5: error") << 0 << "1.5"
                                              << "1.5" << QStringList() << true;
        QTest::newRow("second maint letters -> 0") << 5 << "abc"
                                                   << "0" << upToToday << false;
        QTest::newRow("second maint empty -> 0") << 5 << ""
                                                 << "0" << upToToday << false;
        QTest::newRow("inspection -3") << 4 << "-3"
                                       << "-3" << QStringList{u"M3"_s} << false;
        QTest::newRow("inspection 1") << 4 << "1"
                                      << "1" << QStringList{u"M3"_s, u"M1"_s, u"D0"_s, u"P1"_s} << false;
    }
    void dayEdit() {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QStringList, rows);
        QFETCH(bool, error);
        const TabUnderTest& t = kTabs[index];
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0))); // after the environment, which unpins it
        addRow(env, t, u"D0"_s, kToday);
        addRow(env, t, u"P1"_s, kToday.addDays(1));
        addRow(env, t, u"M1"_s, kToday.addDays(-1));
        addRow(env, t, u"M3"_s, kToday.addDays(-3));
        TFormdqts* w = openCentre();
        showTab(w, t);
        // A list that stands before the failing query keeps its rows.
        in<QLineEdit>(w, t.days)->setText(u"5"_s);
        runQuery(w, t);
        QCOMPARE(listed(w, t).size(), 4);
        in<QLineEdit>(w, t.days)->setText(typed);
        runQuery(w, t);
        QCOMPARE(in<QLineEdit>(w, t.days)->text(), after);
        if (error) {
            QCOMPARE(env.prompts.shown().size(), 1);
            QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
            QVERIFY(env.prompts.last().contains(typed.isEmpty() ? u"''"_s : typed));
            QCOMPARE(listed(w, t).size(), 4);
        } else {
            QVERIFY(env.prompts.shown().isEmpty());
            QCOMPARE(listed(w, t), rows);
        }
    }

    // Menu opening: first tab, no list; switching tabs queries the new tab, and
    // the last two tabs always go back to the open rows.
    void tabChangeQueries() {
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0))); // after the environment, which unpins it
        GlobalSettings->StrTqs = u"1"_s;
        for (const TabUnderTest& t : kTabs) {
            addRow(env, t, u"O"_s, kToday);
            addRow(env, t, u"H"_s, kToday, {}, u"是"_s);
            addRow(env, t, u"L"_s, kToday.addDays(2));
        }
        TFormdqts* w = openCentre();
        QCOMPARE(w->pg1->currentWidget(), w->TabSheet1);
        QCOMPARE(w->pg1->count(), 7);
        QCOMPARE(w->pg1->tabText(5), u"二保提醒"_s);
        QCOMPARE(w->windowTitle(), u"到期提示信息"_s);
        for (const TabUnderTest& t : kTabs)
            QVERIFY(!TFormdqts::listQuery(t.kind)->Active());

        // Tabs 2 to 5 keep the handled filter the operator set.
        w->ComboBox4->setCurrentText(QString());
        w->pg1->setCurrentWidget(w->TabSheet2);
        QCOMPARE(listed(w, kTabs[1]), (QStringList{u"O"_s, u"H"_s}));
        QCOMPARE(w->ComboBox4->currentText(), QString());
        w->pg1->setCurrentWidget(w->TabSheet3);
        QCOMPARE(listed(w, kTabs[2]), QStringList{u"O"_s});
        // Tabs 7 and 8 are set back to "否" before their query.
        w->ComboBox12->setCurrentText(u"是"_s);
        w->pg1->setCurrentWidget(w->TabSheet7);
        QCOMPARE(w->ComboBox12->currentText(), u"否"_s);
        QCOMPARE(listed(w, kTabs[5]), QStringList{u"O"_s});
        w->ComboBox13->setCurrentText(QString());
        w->pg1->setCurrentWidget(w->TabSheet8);
        QCOMPARE(w->ComboBox13->currentText(), u"否"_s);
        QCOMPARE(listed(w, kTabs[6]), QStringList{u"O"_s});
        // The day edits take only what a number is typed with.
        w->Edit3->clear();
        QTest::keyClicks(w->Edit3, "x-2a");
        QCOMPARE(w->Edit3->text(), u"-2"_s);
        // Back on the first tab: its query runs too.
        w->pg1->setCurrentWidget(w->TabSheet1);
        QCOMPARE(listed(w, kTabs[0]), QStringList{u"O"_s});
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // A handled row's text is drawn red in the grid itself.
    void handledRowsDrawnRed() {
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0))); // after the environment, which unpins it
        const TabUnderTest& t = kTabs[2];
        addRow(env, t, u"OPEN"_s, kToday);
        addRow(env, t, u"DONE"_s, kToday.addDays(-1), {}, u"是"_s);
        TFormdqts* w = openCentre();
        w->resize(1000, 500);
        showTab(w, t);
        w->ComboBox6->setCurrentText(QString());
        runQuery(w, t);
        QCOMPARE(listed(w, t), (QStringList{u"DONE"_s, u"OPEN"_s}));
        auto* grid = in<DBGrid>(w, t.grid);
        grid->clearSelection();
        grid->setCurrentIndex({});
        const QImage img = grid->viewport()->grab().toImage();
        auto redPixels = [&](int row) {
            const QRect r = grid->visualRect(grid->model()->index(row, 2)); // 车牌号码
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    n += c.red() > 160 && c.green() < 90 && c.blue() < 90;
                }
            return n;
        };
        QVERIFY(redPixels(0) > 5);
        QCOMPARE(redPixels(1), 0);
    }

    // ">>>": shown while the unit filter has the focus; one vehicle fills the unit
    // at once, several open the chooser, none leaves the filter; no query runs.
    void unitSearch() {
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0))); // after the environment, which unpins it
        for (auto [plate, dwmc, sscd] :
             {std::tuple{"京A1", "甲单位", "一队"}, {"京B2", "乙单位", "二队"}, {"京C3", "乙单位分部", "三队"}})
            env.exec(u"insert into cl_cldab(cphm,dwmc,sscd) values(:c,:d,:s)"_s, {{u"c"_s, QString::fromUtf8(plate)},
                                                                                  {u"d"_s, QString::fromUtf8(dwmc)},
                                                                                  {u"s"_s, QString::fromUtf8(sscd)}});
        TFormdqts* w = openCentre();
        showTab(w, kTabs[6]);
        QApplication::setActiveWindow(w);
        QVERIFY(w->BitBtn43->isHidden());
        w->edwmc6->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!w->BitBtn43->isHidden());
        w->Edit7->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(w->BitBtn43->isHidden());

        w->edwmc6->setText(u"丙"_s);
        w->BitBtn43->click();
        QCOMPARE(w->edwmc6->text(), u"丙"_s);
        w->edwmc6->setText(u"甲"_s);
        w->BitBtn43->click();
        QCOMPARE(w->edwmc6->text(), u"一队"_s);
        w->edwmc6->setText(u"B2"_s); // a plate finds its vehicle too
        w->BitBtn43->click();
        QCOMPARE(w->edwmc6->text(), u"二队"_s);

        w->edwmc6->setText(u"乙"_s);
        Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* d) {
            auto* g = child<DBGrid>(d, "DBGrid1");
            QCOMPARE(g->query()->RecordCount(), 2);
            g->clickRow(1);
            child<QPushButton>(d, "BitBtn1")->click();
        });
        w->BitBtn43->click();
        QCOMPARE(w->edwmc6->text(), u"三队"_s);
        Modal::intercept(u"TFormdcclkwt"_s, [](QDialog* d) { child<QPushButton>(d, "BitBtn2")->click(); });
        w->edwmc6->setText(u"单位"_s);
        w->BitBtn43->click();
        QCOMPARE(w->edwmc6->text(), u"单位"_s);
        QVERIFY(!dbhouse->qkhcx->Active());
        QVERIFY(!dbhouse->qtdq->Active());
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // 导出Excel writes the tab's list to a workbook and opens it.
    void exportWritesTheTab() {
        TestEnv env;
        Clock::pin(QDateTime(kToday, QTime(9, 0))); // after the environment, which unpins it
        const TabUnderTest& t = kTabs[1];
        addRow(env, t, u"京A1"_s, kToday);
        TFormdqts* w = openCentre();
        showTab(w, t);
        runQuery(w, t);
        const QString out = env.dir() + u"due.xls"_s;
        FileDialogs::queueAnswer(out);
        Desktop::setRecording(true);
        Desktop::opened().clear();
        w->BitBtn6->click();
        QCOMPARE(Desktop::opened(), QStringList{out});
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(8), QByteArray::fromHex("d0cf11e0a1b11ae1")); // a workbook file
        const ReadSheet sheet = readXls(out);
        QCOMPARE(sheet.error, 0);
        QCOMPARE(sheet.rows, 2u);
        QCOMPARE(sheet.at(0, 2).toString(), u"车牌号"_s);
        QCOMPARE(sheet.at(1, 2).toString(), u"京A1"_s);
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(TstReminderCentreTabs)
MARVOLT_TEST(TstReminderCentreRules)
MARVOLT_TEST(TstReminderCentreNamedRow)
#include "dqts_test.moc"
