#include "app/commands.h"
#include "app/login.h"
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/duerows.h"
#include "core/forms.h"
#include "core/global.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/inifile.h"
#include "platform/popup/msnpopup.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QDate kToday(2024, 5, 10);

// What each alert shows: component, title, text before and after the count.
struct Expected {
    const char *component;
    DueKind kind;
    const char *title;
    const char *before;
    const char *after;
};
const Expected kExpected[] = {
    {"MSNPopUp", DueKind::Insurance, "到期提示(有保险到期)", "到期提示:有保险到期", "条记录未处理请点击进入"},
    {"MSNPopUp2", DueKind::Maintenance, "到期提示(有保养到期)", "到期提示:有保养到期", "条"},
    {"MSNPopUp3", DueKind::Fee, "到期提示(有规费到期)", "有规费到期", "条"},
    {"MSNPopUp4", DueKind::Licence, "到期提示(有驾照到期)", "有驾照到期", "条"},
    {"MSNPopUp5", DueKind::Inspection, "到期提示(有年检到期)", "有年检到期", "条"},
    {"MSNPopUp6", DueKind::SecondMaint, "二保提示(有二保到期)", "有二保到期", "条"},
    {"msn7", DueKind::Other, "到期提示(二级维护、评定、运输证、行驶证等)", "到期提示:有到期", "条记录未处理请点击进入"},
};

// The main window after start-up (connected), its login timer stopped so the
// test decides when the login happens.
TFormmain *startMain(TestEnv &env) {
    Clock::pin(QDateTime(kToday, QTime(9, 30)));
    auto *m = new TFormmain();
    m->show();
    m->Timer1->stop();
    env.loginAs(QStringLiteral("kwt"));
    return m;
}

// One due row of a kind: the due value (a date, "" or null) and the flag.
void addDue(TestEnv &env, DueKind kind, const QVariant &due, const QString &sfcl = QStringLiteral("否")) {
    const DueKindInfo &k = DueRows::info(kind);
    env.exec(QStringLiteral("insert into %1(%2, Sfcl) values(:d, :s)")
                 .arg(QLatin1String(k.table), QLatin1String(k.dueColumn)),
             {{QStringLiteral("d"), due}, {QStringLiteral("s"), sfcl}});
}

TMSNPopUp *alert(TFormmain *m, const char *name) {
    return m->findChild<TMSNPopUp *>(QLatin1String(name));
}

QString textFor(const Expected &e, int n) {
    return QString::fromUtf8(e.before) + QString::number(n) + QString::fromUtf8(e.after) + QStringLiteral("\r\n\r\n");
}

// Which alerts have a window on screen, by component name.
QStringList shownAlerts(TFormmain *m) {
    QStringList l;
    for (const Expected &e : kExpected)
        if (!alert(m, e.component)->windows().isEmpty())
            l << QLatin1String(e.component);
    return l;
}

} // namespace

// The count of each kind: lead days, due dates, handled and empty rows.
class TstAlertCounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::unpin(); }

    void leadDays_data() {
        QTest::addColumn<QString>("tqs");
        QTest::addColumn<QList<int>>("dueOffsets");
        QTest::addColumn<int>("counted");
        QTest::addColumn<QString>("tqsAfter");
        QTest::newRow("0: today and a year ago, not tomorrow") << "0" << QList<int>{0, -365, 1} << 2 << "0";
        QTest::newRow("3: today+3, not today+4") << "3" << QList<int>{3, 4} << 1 << "3";
        QTest::newRow("-2: two days ago, not yesterday") << "-2" << QList<int>{-2, -1} << 1 << "-2";
        QTest::newRow("letters count as 0") << "abc" << QList<int>{0, 1} << 1 << "0";
        QTest::newRow("empty counts as 0") << "" << QList<int>{0, 1} << 1 << "0";
        QTest::newRow("decimal counts as 0") << "2.5" << QList<int>{0, 1, 2} << 1 << "0";
    }
    void leadDays() {
        QFETCH(QString, tqs);
        QFETCH(QList<int>, dueOffsets);
        QFETCH(int, counted);
        QFETCH(QString, tqsAfter);
        TestEnv env(false);
        TFormmain *m = startMain(env);
        GlobalSettings->StrTqs = tqs;
        for (int d : dueOffsets)
            addDue(env, DueKind::Insurance, kToday.addDays(d));
        RunAlertPass(m);
        QCOMPARE(GlobalSettings->StrTqs, tqsAfter);
        const QList<TMSNPopUpWindow *> w = m->MSNPopUp->windows();
        QCOMPARE(w.size(), 1);
        QCOMPARE(w[0]->text(), QStringLiteral("到期提示:有保险到期%1条记录未处理请点击进入\n\n").arg(counted));
        QCOMPARE(m->MSNPopUp->Text, textFor(kExpected[0], counted));
        QCOMPARE(shownAlerts(m), QStringList{"MSNPopUp"});
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }

    // Per table, with its own due column: only open rows with a date on or
    // before the limit count; handled rows and rows without a date never do.
    void countingRules_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 7; ++i)
            QTest::newRow(kExpected[i].component) << i;
    }
    void countingRules() {
        QFETCH(int, index);
        const Expected &e = kExpected[index];
        TestEnv env(false);
        TFormmain *m = startMain(env);
        addDue(env, e.kind, kToday);                       // due today: counted
        addDue(env, e.kind, QDate(2023, 1, 2));            // overdue: counted
        addDue(env, e.kind, kToday, QStringLiteral("是")); // handled: not counted
        addDue(env, e.kind, kToday.addDays(1));            // tomorrow: not counted
        addDue(env, e.kind, QString(QLatin1String("")));   // empty date: not counted
        addDue(env, e.kind, QVariant());                   // no date: not counted
        addDue(env, e.kind, QDateTime(kToday, QTime(0, 0)).toString("yyyy-MM-dd HH:mm:ss"));
        RunAlertPass(m);
        QCOMPARE(shownAlerts(m), QStringList{QLatin1String(e.component)});
        TMSNPopUp *p = alert(m, e.component);
        QCOMPARE(p->Title, QString::fromUtf8(e.title));
        QCOMPARE(p->Text, textFor(e, 3));
        QCOMPARE(p->windows()[0]->title(), QString::fromUtf8(e.title));
        QVERIFY(!dbhouse->qtx->Active());
    }

    void noRowsNoAlert() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        addDue(env, DueKind::Fee, kToday.addDays(5));
        addDue(env, DueKind::Other, kToday, QStringLiteral("是"));
        RunAlertPass(m);
        QVERIFY(shownAlerts(m).isEmpty());
        QVERIFY(TMSNPopUpWindow::openWindows().isEmpty());
        QVERIFY(m->MSNPopUp3->Text.isEmpty());
    }

    // Marking a row handled removes it from the next run's count.
    void handledLeavesNextRun() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        addDue(env, DueKind::Inspection, kToday);
        addDue(env, DueKind::Inspection, kToday);
        RunAlertPass(m);
        QCOMPARE(m->MSNPopUp5->Text, textFor(kExpected[4], 2));
        const int iid = env.scalar("select min(iid) from cl_njdqb").toInt();
        QCOMPARE(DueRows::setHandled(DueKind::Inspection, iid, true), 1);
        CloseOtherForms();
        RunAlertPass(m);
        QCOMPARE(m->MSNPopUp5->Text, textFor(kExpected[4], 1));
    }
};

// The alerts as shown: all seven, their look and their place on the desktop.
class TstAlertDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::unpin(); }

    void designedComponents() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        for (const Expected &e : kExpected) {
            TMSNPopUp *p = alert(m, e.component);
            QVERIFY2(p, e.component);
            QCOMPARE(p->Width, 200);
            QCOMPARE(p->Height, 121);
            QCOMPARE(p->TimeOut, 7);
            QCOMPARE(p->TextAlignment, Qt::Alignment(Qt::AlignHCenter));
            QCOMPARE(p->GradientColor1, QColor(153, 204, 255));
        }
        QCOMPARE(m->MSNPopUp, alert(m, "MSNPopUp"));
        QCOMPARE(m->msn7, alert(m, "msn7"));
    }

    void allSevenDue() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        GlobalSettings->StrTqs = QStringLiteral("10");
        for (int i = 0; i < 7; ++i)
            for (int n = 0; n <= i; ++n)
                addDue(env, kExpected[i].kind, kToday.addDays(10)); // i+1 rows of kind i
        RunAlertPass(m);
        QCOMPARE(TMSNPopUpWindow::openWindows().size(), 7);
        QSet<QPoint> places;
        const QRect screen = m->screen()->availableGeometry();
        for (int i = 0; i < 7; ++i) {
            const Expected &e = kExpected[i];
            TMSNPopUp *p = alert(m, e.component);
            QCOMPARE(p->windows().size(), 1);
            TMSNPopUpWindow *w = p->windows()[0];
            QCOMPARE(p->Text, textFor(e, i + 1));
            QCOMPARE(w->title(), QString::fromUtf8(e.title));
            QCOMPARE(w->size(), QSize(400, 300));
            QCOMPARE(p->TextAlignment, Qt::Alignment(Qt::AlignLeft));
            QCOMPARE(p->TimeOut, 900000000);
            QVERIFY(w->isVisible());
            QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
            places.insert(w->restingPos());
        }
        QCOMPARE(places.size(), 7); // stacked, none on top of another
        // The first alert rests in the lower right corner.
        const QPoint first = m->MSNPopUp->windows()[0]->restingPos();
        QCOMPARE(first, QPoint(screen.right() + 1 - 400, screen.bottom() + 1 - 300));
    }

    // They stay: no time-out closes them.
    void alertsStayUntilClosed() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        addDue(env, DueKind::Licence, kToday);
        RunAlertPass(m);
        TMSNPopUpWindow *w = m->MSNPopUp4->windows().value(0);
        QVERIFY(w);
        QVERIFY(!w->hasTimeOut());
        w->closeButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m->MSNPopUp4->windows().isEmpty());
    }
};

// A damaged due table: its count fails, the others are still counted and shown,
// and the operator is told which reminder could not be counted.
class TstAlertFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::unpin(); }

    void damagedTableDoesNotSilenceTheOthers() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        addDue(env, DueKind::Insurance, kToday);
        addDue(env, DueKind::Licence, kToday);
        addDue(env, DueKind::Other, kToday);
        env.exec("drop table cl_gfdqb");
        RunAlertPass(m);
        QCOMPARE(shownAlerts(m), (QStringList{"MSNPopUp", "MSNPopUp4", "msn7"}));
        QCOMPARE(env.prompts.shown().size(), 1);
        QCOMPARE(env.prompts.shown()[0].kind, Prompt::Kind::Error);
        QVERIFY(env.prompts.last().contains(QStringLiteral("到期提示(有规费到期)")));
        QVERIFY(!env.prompts.last().contains(QStringLiteral("有驾照到期")));
        QVERIFY(!dbhouse->qtx->Active());
    }
};

// A stand-in for the reminder centre (built in its own area): the page control
// with the tabs and query buttons the alerts rely on.
class TFakedqts : public QWidget {
    Q_OBJECT
public:
    TFakedqts() {
        setObjectName(QStringLiteral("Formdqts"));
        setAttribute(Qt::WA_DeleteOnClose);
        auto *v = new QVBoxLayout(this);
        pg1 = new QTabWidget(this);
        pg1->setObjectName(QStringLiteral("pg1"));
        v->addWidget(pg1);
        for (const DueKindInfo &k : DueRows::kinds()) {
            auto *page = new QWidget(pg1);
            page->setObjectName(QLatin1String(k.tab));
            auto *b = new QPushButton(QStringLiteral("查询"), page);
            b->setObjectName(QLatin1String(k.queryButton));
            const QString tab = QLatin1String(k.tab);
            connect(b, &QPushButton::clicked, this,
                    [this, tab] { queried << tab + "@" + pg1->currentWidget()->objectName(); });
            pg1->addTab(page, QString::fromUtf8(k.tabCaption));
        }
        connect(pg1, &QTabWidget::currentChanged, this, [this] { ++tabChanges; });
    }
    QTabWidget *pg1;
    QStringList queried;
    int tabChanges = 0;
};

class TstAlertClick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        Clock::unpin();
        ReminderCentre::setShowTab(nullptr);
    }

    // Until the reminder centre is built the click only closes the windows.
    void clickWithoutCentre() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        WindowRegistry::set(QStringLiteral("TFormdqts"), [](QWidget *) {});
        addDue(env, DueKind::Fee, kToday);
        addDue(env, DueKind::Insurance, kToday);
        RunAlertPass(m);
        auto *other = new TFakedqts; // any other open window
        MdiHost::show(other);
        QPointer<TFakedqts> guard(other);
        QTest::mouseClick(m->MSNPopUp3->windows()[0], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(TMSNPopUpWindow::openWindows().isEmpty());
        QVERIFY(!guard);
        QVERIFY(ReminderCentre::window() == nullptr);
        QVERIFY(m->isVisible());
    }

    void clickOpensCentreOnTab_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 7; ++i)
            QTest::newRow(kExpected[i].component) << i;
    }
    void clickOpensCentreOnTab() {
        QFETCH(int, index);
        const Expected &e = kExpected[index];
        const DueKindInfo &k = DueRows::info(e.kind);
        TestEnv env(false);
        TFormmain *m = startMain(env);
        WindowRegistry::set(QStringLiteral("TFormdqts"), [](QWidget *) { MdiHost::show(new TFakedqts); });
        for (const Expected &x : kExpected)
            addDue(env, x.kind, kToday);
        RunAlertPass(m);
        QCOMPARE(TMSNPopUpWindow::openWindows().size(), 7);
        QTest::mouseClick(alert(m, e.component)->windows()[0], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(TMSNPopUpWindow::openWindows().isEmpty()); // every alert went with the other windows
        auto *centre = qobject_cast<TFakedqts *>(ReminderCentre::window());
        QVERIFY(centre);
        QCOMPARE(centre->pg1->currentWidget()->objectName(), QLatin1String(k.tab));
        QCOMPARE(centre->queried, QStringList{QLatin1String(k.tab) + "@" + QLatin1String(k.tab)});
        QCOMPARE(centre->tabChanges, 0); // the tab-change handler did not run a query of its own
        QCOMPARE(m->mdi->subWindowList().size(), 1);
    }

    // A second click (second-level maintenance) replaces an open centre with a
    // fresh one on its tab; the centre's own way of showing a tab is used.
    void secondClickReplacesCentre() {
        TestEnv env(false);
        TFormmain *m = startMain(env);
        WindowRegistry::set(QStringLiteral("TFormdqts"), [](QWidget *) { MdiHost::show(new TFakedqts); });
        QList<DueKind> asked;
        ReminderCentre::setShowTab([&asked](QWidget *, DueKind kind) { asked << kind; });
        addDue(env, DueKind::Fee, kToday);
        addDue(env, DueKind::SecondMaint, kToday);
        RunAlertPass(m);
        // The first click closes every alert; show the second one again as a later run would.
        QTest::mouseClick(m->MSNPopUp3->windows()[0], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<QWidget> first = ReminderCentre::window();
        QVERIFY(first);
        m->MSNPopUp6->ShowPopUp();
        QTest::mouseClick(m->MSNPopUp6->windows()[0], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(ReminderCentre::window());
        QCOMPARE(asked, (QList<DueKind>{DueKind::Fee, DueKind::SecondMaint}));
        QCOMPARE(m->mdi->subWindowList().size(), 1);
    }
};

// From the login to the alerts, as at start-up.
class TstAlertAfterLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::unpin(); }

    void passRunsOnceThreeSecondsAfterLogin() {
        TestEnv env(false);
        Clock::pin(QDateTime(kToday, QTime(9, 30)));
        {
            IniFile ini(env.iniFile());
            ini.WriteString(QStringLiteral("judge"), QStringLiteral("str_tqs"), QStringLiteral("x1"));
        }
        GlobalSettings->LoadSettings();
        auto *m = new TFormmain();
        m->show();
        QVERIFY(!m->tgb->isActive());
        env.addOperator(QStringLiteral("kwt"), QStringLiteral("123"), QStringLiteral("007"));
        Modal::intercept("Tloginfm", [](QDialog *d) {
            auto *dlg = static_cast<Tloginfm *>(d);
            dlg->Edit1->setText(QStringLiteral("kwt"));
            dlg->Edit2->setText(QStringLiteral("123"));
            dlg->BitBtn1->click();
        });
        addDue(env, DueKind::Maintenance, kToday);
        m->Timer1->stop();
        m->Timer1Timer();
        QVERIFY(LoginOk);
        QVERIFY(m->tgb->isActive());
        QCOMPARE(m->tgb->interval(), 3000);
        QVERIFY(m->tgb->isSingleShot());
        QVERIFY(TMSNPopUpWindow::openWindows().isEmpty());
        m->tgbTimer();
        QVERIFY(!m->tgb->isActive());
        QCOMPARE(shownAlerts(m), QStringList{"MSNPopUp2"});
        QCOMPARE(m->MSNPopUp2->Text, textFor(kExpected[1], 1));
        // The lead days that were not a number are "0" in the settings file after exit.
        QCOMPARE(GlobalSettings->StrTqs, QStringLiteral("0"));
        m->close();
        delete GlobalSettings;
        GlobalSettings = nullptr;
        QCOMPARE(IniFile(env.iniFile()).ReadString(QStringLiteral("judge"), QStringLiteral("str_tqs"), QString()),
                 QStringLiteral("0"));
        QVERIFY2(env.unexpected().isEmpty(), qPrintable(env.unexpected()));
    }
};

MARVOLT_TEST(TstAlertCounts)
MARVOLT_TEST(TstAlertDisplay)
MARVOLT_TEST(TstAlertFaults)
MARVOLT_TEST(TstAlertClick)
MARVOLT_TEST(TstAlertAfterLogin)
#include "test_alertpass.moc"
