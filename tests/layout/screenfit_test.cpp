// Windows on the office's screens: every list window the program can open (the
// statistics windows and the status board among them), every dialog, the print
// preview and the report designer fit 1024×768, 1366×768 and 1920×1080 with
// every button, field and sum panel in sight; date fields show a whole date, a
// date range stands on one line, the status board scrolls its vehicles, and the
// pick-up windows leave their parts grid room for several lines.
//
// The screen is the platform's own: the test program runs itself once per
// screen size with the offscreen platform configured for that screen, so the
// main window is maximised into that screen's available area as on a desk.
#include "dialogcases.h"
#include "onscreen.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
const char* const kScreenVar = OnScreen::kVar;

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
// Date fields that cannot show their date whole ("26-11-18" for "2026-11-18"),
// and date ranges whose "从" and "到" stand on different lines.
QStringList datesWhole(QWidget* window, const QString& who, bool ranges = true) {
    QStringList faults;
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || !date.match(e->text()).hasMatch())
            continue;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
        if (room < e->fontMetrics().horizontalAdvance(e->text()))
            faults << u"%1: %2 shows %3 in %4 px"_s.arg(who, e->objectName(), e->text()).arg(room);
    }
    if (!ranges)
        return faults; // a dialog's form puts "到" on the row below by design
    QMap<QWidget*, QList<QLabel*>> from, to;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisible())
            continue;
        if (l->text().endsWith(u"从"_s))
            from[l->parentWidget()] << l;
        else if (l->text() == u"到"_s)
            to[l->parentWidget()] << l;
    }
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        const QList<QLabel*> ends = to.value(it.key());
        for (int i = 0; i < it.value().size() && i < ends.size(); ++i) {
            QLabel* a = it.value()[i];
            QLabel* b = ends[i];
            if (std::abs(a->geometry().center().y() - b->geometry().center().y()) > a->height() / 2)
                faults << u"%1: the range %2 … %3 is split over two lines"_s.arg(who, a->text(), b->text());
        }
    }
    return faults;
}

// The status board: every thumbnail within the view's width, the rest
// reached by scrolling, the hint inside the window.
QStringList boardFits(QWidget* board, const QRect& area, const QString& who) {
    QStringList faults;
    auto* view = board->findChild<QListWidget*>(u"ImageEnMView1"_s);
    if (!view)
        return {who + u": no thumbnail view"_s};
    QApplication::processEvents();
    const int width = view->viewport()->width();
    int below = 0;
    for (int i = 0; i < view->count(); ++i) {
        const QRect r = view->visualItemRect(view->item(i));
        if (r.right() > width)
            faults << u"%1: vehicle %2 reaches %3 px of a %4 px view"_s.arg(who).arg(i).arg(r.right()).arg(width);
        if (r.bottom() > view->viewport()->height())
            ++below;
    }
    if (below > 0 && !view->verticalScrollBar()->isVisible())
        faults << u"%1: %2 vehicles below the view and no scroll bar"_s.arg(who).arg(below);
    if (!area.contains(globalRect(view)))
        faults << who + u": the thumbnail view reaches beyond the screen"_s;
    if (auto* hint = board->findChild<QLabel*>(u"Label1"_s); !hint || !area.contains(globalRect(hint)))
        faults << who + u": the hint is not inside the window"_s;
    return faults;
}
} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs the checks below once for each screen, each in a program of its own
    // whose offscreen screen has that size.
    void everyScreen() {
        if (OnScreen::inside())
            QSKIP("inside one screen's run");
        for (const ScreenSize& s : kScreens) {
            const QString failed = OnScreen::run("ScreenFitTest", s.w, s.h);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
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
        // A fleet larger than one screen of the status board.
        for (int i = 0; i < 60; ++i)
            env.exec(u"insert into cl_cldab(Cphm,Clpp,Sscd,Dqzt) values(:p,'丰田','一车队','可用')"_s,
                     {{u"p"_s, u"京A%1"_s.arg(i, 3, 10, QLatin1Char('0'))}});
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
        int boards = 0;
        for (const QString& cls : WindowRegistry::names()) {
            const QList<QMdiSubWindow*> before = main.mdi->subWindowList();
            WindowRegistry::open(cls, &main);
            QApplication::processEvents();
            for (QMdiSubWindow* sub : main.mdi->subWindowList()) {
                if (before.contains(sub) || !sub->widget())
                    continue;
                listWindows << cls;
                const auto area = [&] { return globalRect(main.mdi->viewport()) & avail & globalRect(sub->widget()); };
                faults << everyPage(sub->widget(), area, cls + u" "_s + sub->windowTitle());
                faults << datesWhole(sub->widget(), cls);
                if (cls == u"TFormftgl"_s) {
                    faults << boardFits(sub->widget(), area(), cls);
                    ++boards;
                }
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
        QCOMPARE(boards, 1);

        // Every dialog, as it opens over the main window; the pick-up windows
        // with room for several lines of parts.
        auto dialogOnScreen = [&](QDialog* d, const QString& cls) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            faults << dialogFits(d, avail, cls) << datesWhole(d, cls, false);
            if (cls == u"TFormqcgl"_s || cls == u"TFormxgqc"_s) {
                auto* grid = d->findChild<QAbstractItemView*>(u"DBGrid1"_s);
                const int lines = grid->viewport()->height() / 22;
                if (lines < 4)
                    faults << u"%1: the parts grid shows %2 lines"_s.arg(cls).arg(lines);
            }
            d->close();
        };
        for (const EditorCase& c : kEditors) {
            std::unique_ptr<Editor> e(c.make());
            dialogOnScreen(e.get(), QString::fromLatin1(c.cls));
        }
        for (const auto& [cls, make] : kOtherDialogs) {
            std::unique_ptr<QDialog> d(make());
            dialogOnScreen(d.get(), QString::fromLatin1(cls));
        }
        Modal::unexpected().clear();
        env.prompts.clear();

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
