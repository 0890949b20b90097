// Windows on the office's screens: every list window the program can open, the
// print preview and the report designer fit 1024×768, 1366×768 and 1920×1080 with
// every button, field and sum panel in sight.
//
// The screen is the platform's own: the test program runs itself once per
// screen size with the offscreen platform configured for that screen, so the
// main window is maximised into that screen's available area as on a desk.
#include "support/registry.h"
#include "support/testenv.h"

#include "app/mainform.h"
#include "core/windowregistry.h"
#include "platform/report/reportdata.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/seams.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const char* const kScreenVar = "MARVOLT_LAYOUT_SCREEN";

struct ScreenSize {
    int w, h;
};
const ScreenSize kScreens[] = {{1024, 768}, {1366, 768}, {1920, 1080}};

// What the operator must be able to reach in a window.
bool mustBeSeen(QWidget* w) {
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return true;
    if (qobject_cast<QLineEdit*>(w))
        return !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
    // Sum and count panels of a status bar.
    return qobject_cast<QLabel*>(w) && qobject_cast<QStatusBar*>(w->parentWidget());
}

// The widget a check stands for: inside a scroll area (not a grid) the area
// itself, which scrolls to it; nullptr for what belongs to a view's cells or
// to a tab bar's own scroll buttons.
QWidget* reachedThrough(QWidget* w, QWidget* window) {
    QWidget* seen = w;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p))
            return nullptr;
        if (auto* s = qobject_cast<QScrollArea*>(p))
            seen = s;
    }
    return seen;
}

// Every button, field and sum panel of `window` that is shown lies inside
// `area` (global coordinates).
QStringList outside(QWidget* window, const QRect& area, const QString& who) {
    QStringList faults;
    QSet<QWidget*> done;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !mustBeSeen(w))
            continue;
        QWidget* seen = reachedThrough(w, window);
        if (!seen || done.contains(seen))
            continue;
        done.insert(seen);
        // A tool bar keeps what does not fit behind its extension button.
        if (qobject_cast<QToolBar*>(seen->parentWidget()) && !seen->isVisible())
            continue;
        const QRect r(seen->mapToGlobal(QPoint(0, 0)), seen->size());
        if (!area.contains(r)) {
            QString name = seen->objectName();
            if (auto* b = qobject_cast<QAbstractButton*>(seen))
                name += u" "_s + b->text();
            if (auto* l = qobject_cast<QLabel*>(seen))
                name += u" "_s + l->text();
            faults << u"%1: %2 at %3,%4 %5x%6 outside %7,%8 %9x%10"_s.arg(who, name)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height());
        }
    }
    return faults;
}

bool hasAny(const QString& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

QRect globalRect(QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The checks on every page of the window's tab widgets in turn.
QStringList everyPage(QWidget* window, const std::function<QRect()>& area, const QString& who) {
    QApplication::processEvents();
    QStringList faults = outside(window, area(), who);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was || !tabs->isVisible())
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            faults << outside(window, area(), who + u" › "_s + tabs->tabText(i));
        }
        tabs->setCurrentIndex(was);
    }
    faults.removeDuplicates();
    return faults;
}
// A dialog shown on the screen: its frame within the available area, and
// every button and field of it inside.
QStringList dialogFits(QDialog* d, const QRect& avail, const QString& who) {
    QApplication::processEvents();
    QStringList faults;
    const QRect frame = d->frameGeometry();
    if (!avail.contains(frame))
        faults << u"%1: %2,%3 %4x%5 outside the screen's %6x%7"_s.arg(who)
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(avail.width())
                      .arg(avail.height());
    // The offscreen frame is a thin border; a window manager adds a title bar.
    const int titleBar = 30;
    if (d->geometry().height() + titleBar > avail.height())
        faults << u"%1: %2 px high leaves no room for a title bar on a %3 px screen"_s.arg(who)
                      .arg(d->geometry().height())
                      .arg(avail.height());
    return faults << everyPage(
               d, [&] { return avail & globalRect(d); }, who);
}
} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs the checks below once for each screen, each in a program of its own
    // whose offscreen screen has that size.
    void everyScreen() {
        if (qEnvironmentVariableIsSet(kScreenVar))
            QSKIP("inside one screen's run");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const ScreenSize& s : kScreens) {
            const QString config = dir.filePath(u"screen-%1x%2.json"_s.arg(s.w).arg(s.h));
            QFile f(config);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QJsonObject screen{{u"name"_s, u"Office"_s},  {u"x"_s, 0},        {u"y"_s, 0},
                                     {u"width"_s, s.w},         {u"height"_s, s.h}, {u"logicalDpi"_s, 96},
                                     {u"logicalBaseDpi"_s, 96}, {u"dpr"_s, 1}};
            f.write(QJsonDocument(QJsonObject{{u"screens"_s, QJsonArray{screen}}}).toJson());
            f.close();
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
            env.insert(QString::fromLatin1(kScreenVar), u"%1x%2"_s.arg(s.w).arg(s.h));
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QCoreApplication::applicationFilePath(), {u"ScreenFitTest"_s});
            QVERIFY(p.waitForFinished(600000));
            const QString out = QString::fromUtf8(p.readAll());
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(u"screen %1x%2:\n"_s.arg(s.w).arg(s.h) + out));
        }
    }

    // One screen: the main window maximised, then every window the registry
    // opens into the work area, one after another.
    void listWindowsFit() {
        if (!qEnvironmentVariableIsSet(kScreenVar))
            QSKIP("run per screen by everyScreen");
        const QStringList size = qEnvironmentVariable(kScreenVar).split(u'x');
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(size[0].toInt(), size[1].toInt()));
        const QRect avail = screen->availableGeometry();

        TestEnv env;
        env.loginAs(u"admin"_s);
        TFormmain main;
        main.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // No login box a second after the show: the operator is logged in.
        for (QTimer* t : main.findChildren<QTimer*>())
            t->stop();
        QTRY_VERIFY(main.isMaximized());
        QStringList faults;
        if (!avail.contains(main.frameGeometry()))
            faults << u"main window %1x%2"_s.arg(main.frameGeometry().width()).arg(main.frameGeometry().height());

        // Every print preview a list window's buttons open.
        QStringList previews;
        auto previewFits = [&](QDialog* d, const QString& who) {
            previews << who;
            faults << dialogFits(d, avail, u"打印预览 of "_s + who);
        };

        QStringList listWindows;
        for (const QString& cls : WindowRegistry::names()) {
            const QList<QMdiSubWindow*> before = main.mdi->subWindowList();
            WindowRegistry::open(cls, &main);
            QApplication::processEvents();
            for (QMdiSubWindow* sub : main.mdi->subWindowList()) {
                if (before.contains(sub) || !sub->widget())
                    continue;
                listWindows << cls;
                faults << everyPage(
                    sub->widget(), [&] { return globalRect(main.mdi->viewport()) & avail & globalRect(sub->widget()); },
                    cls + u" "_s + sub->windowTitle());
                for (QPushButton* b : sub->widget()->findChildren<QPushButton*>()) {
                    if (!b->isVisible() || !b->isEnabled() || !hasAny(b->text(), {"预览", "打印"}))
                        continue;
                    const QString who = cls + u" "_s + b->text();
                    const int ticket = Modal::intercept(u"TReportPreview"_s, [&](QDialog* d) { previewFits(d, who); });
                    b->click();
                    Modal::withdraw(ticket);
                    Modal::unexpected().clear();
                    env.prompts.clear();
                }
            }
            for (QMdiSubWindow* sub : main.mdi->subWindowList())
                if (!before.contains(sub))
                    sub->close();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &main && w->isVisible())
                    w->close();
            Modal::clearIntercepts();
            Modal::unexpected().clear();
            env.prompts.clear();
        }
        // The preview and the designer opened over the main window.
        const int ticket =
            Modal::intercept(u"TReportPreview"_s, [&](QDialog* d) { previewFits(d, u"an empty report"_s); });
        report::preview(report::Layout(), report::RowsData(), {}, &main);
        QVERIFY(!Modal::withdraw(ticket));
        QTemporaryDir dir;
        const QString sheet = QFileInfo(QStringLiteral(MARVOLT_BUILT_SECRETS)).absolutePath() + u"/report/st.rmf"_s;
        QVERIFY(QFile::copy(sheet, dir.filePath(u"st.rmf"_s)));
        int designers = 0;
        Modal::intercept(u"TReportDesigner"_s, [&](QDialog* d) {
            ++designers;
            faults << dialogFits(d, avail, u"报表设计"_s);
        });
        QVERIFY(
            report::designTemplate(dir.filePath(u"st.rmf"_s), report::RowsData({u"cphm"_s}, {{u"京A12345"_s}}), &main));
        QCOMPARE(designers, 1);
        Modal::unexpected().clear();

        qInfo() << listWindows.size() << "list windows," << previews.size() << "previews";
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(u"%1 faults"_s.arg(faults.size())));
        // The windows the menu opens into the work area.
        QVERIFY(listWindows.size() >= 45);
        QVERIFY(!previews.isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(ScreenFitTest)
#include "screenfit_test.moc"
