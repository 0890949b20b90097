// The map of the windows (src/WINDOWS.md): for every window class its file, its
// caption and where it opens from. The map is generated here from what the
// program really does: every menu item and shortcut button of the main window is
// triggered with every right granted, then every window is opened and every
// button, menu item, region tree and grid of it is clicked, on a database with a
// row in every table; each window that shows meanwhile is noted under the window
// whose button showed it. The result is compared with the file kept in the
// repository; run with MARVOLT_UPDATE_WINDOW_MAP=1 to write it anew.
#include "support/registry.h"
#include "support/testenv.h"

#include "app/mainform.h"
#include "app/menudesign.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "support/invariants.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QString sourceRoot() {
    return QDir::cleanPath(QStringLiteral(MARVOLT_TEST_DATA "/../..")) + QLatin1Char('/');
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

struct WindowInfo {
    QString file;     // header, relative to src/
    QString caption;  // title of the window
    QStringList from; // menu items, shortcut buttons, other windows
};

// Bases that make a class something other than a window.
bool notAWindow(const QString& base) {
    static const QSet<QString> others = {QStringLiteral("QObject"), QStringLiteral("QThread"), QStringLiteral("std")};
    return others.contains(base);
}

// Every class named T... that derives from a widget class, by header.
QMap<QString, WindowInfo> scanClasses(QMap<QString, QStringList>& classesOfFile) {
    QMap<QString, WindowInfo> map;
    static const QRegularExpression def(QStringLiteral(R"re(^class (T\w+)\s*(?:final\s*)?:\s*public\s+(\w+))re"),
                                        QRegularExpression::MultilineOption);
    QDirIterator it(sourceRoot() + QStringLiteral("src"), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(sourceRoot().size() + 4);
        auto m = def.globalMatch(readText(path));
        while (m.hasNext()) {
            const auto hit = m.next();
            if (notAWindow(hit.captured(2)))
                continue;
            map[hit.captured(1)].file = rel;
            classesOfFile[rel.chopped(2)] << hit.captured(1);
        }
    }
    return map;
}

// The caption a class gives itself in its constructor: the title it sets, or the
// first text handed to its base (the record-window kit takes the caption first).
QString staticCaption(const QString& cls, const QString& header) {
    const QString cpp = readText(sourceRoot() + QStringLiteral("src/") + header.chopped(2) + QStringLiteral(".cpp"));
    const int at = cpp.indexOf(cls + QStringLiteral("::") + cls + QLatin1Char('('));
    if (at < 0)
        return {};
    const QString body = cpp.mid(at, 1500);
    static const QRegularExpression title(QStringLiteral(R"re(setWindowTitle\(\s*(?:QStringLiteral\()?u?"([^"]*)")re"));
    static const QRegularExpression first(QStringLiteral(R"re(^[^{]*?u?"([^"]*)")re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    auto m = title.match(body);
    if (!m.hasMatch())
        m = first.match(body);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Two rows in every table the factory database leaves empty, so that the buttons
// that act on a chosen row (修改, 选择, 回车登记 ...) and the choosers that open
// only for several matches open their windows. Every text column holds the same
// text, so plates, names and numbers of one table find the rows of the others;
// the vehicles stand in the given state. The rows are made afresh before each
// window, so what an earlier window deleted is back.
class Seed {
public:
    explicit Seed(TestEnv& env) : env_(env) {
        db::Query tables(&db::Connection::main());
        tables.OpenWith(QStringLiteral(
            "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name"));
        for (tables.First(); !tables.Eof(); tables.Next())
            if (env.count(tables.Fields(0).AsString()) == 0)
                empty_ << tables.Fields(0).AsString();
    }
    void fill(const QString& vehicleState) {
        const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        static const QRegularExpression dateText(QStringLiteral("(rq|sj|date)\\d*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        db::Transaction t;
        for (const QString& table : empty_) {
            env_.exec(QStringLiteral("delete from ") + table);
            db::Query cols(&db::Connection::main());
            cols.OpenWith(QStringLiteral("pragma table_info(") + table + QLatin1Char(')'));
            QStringList columns, values;
            for (cols.First(); !cols.Eof(); cols.Next()) {
                const QString name = cols.FieldByName(QStringLiteral("name")).AsString();
                const QString type = cols.FieldByName(QStringLiteral("type")).AsString().toUpper();
                if (cols.FieldByName(QStringLiteral("pk")).AsInteger() > 0 ||
                    !cols.FieldByName(QStringLiteral("dflt_value")).IsNull())
                    continue;
                QString v;
                if (name.compare(QStringLiteral("dqzt"), Qt::CaseInsensitive) == 0)
                    v = QLatin1Char('\'') + vehicleState + QLatin1Char('\'');
                else if (type.contains(QStringLiteral("DATE")))
                    v = QLatin1Char('\'') + today + QStringLiteral(" 00:00:00'");
                else if (type.contains(QStringLiteral("INT")) || type.contains(QStringLiteral("REAL")) ||
                         type.contains(QStringLiteral("NUM")) || type.contains(QStringLiteral("FLOA")) ||
                         type.contains(QStringLiteral("DOUB")) || type.contains(QStringLiteral("BLOB")))
                    v = QStringLiteral("1");
                else if (dateText.match(name).hasMatch())
                    v = QLatin1Char('\'') + today + QLatin1Char('\'');
                else
                    v = QStringLiteral("'甲1'");
                columns << name;
                values << v;
            }
            cols.Close();
            const QString insert = columns.isEmpty()
                                       ? QStringLiteral("insert into ") + table + QStringLiteral(" default values")
                                       : QStringLiteral("insert into %1 (%2) values (%3)")
                                             .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
            for (int i = 0; i < 2; ++i) {
                try {
                    env_.exec(insert);
                } catch (const std::exception&) {
                    // a key that takes one row only
                }
            }
        }
        t.commit();
    }

private:
    TestEnv& env_;
    QStringList empty_;
};

// Opens every window it is given and clicks everything in it; notes which window
// classes show while a window's controls are clicked.
class Explorer : public QObject {
public:
    explicit Explorer(const QMap<QString, WindowInfo>& map) : map_(map) {
        qApp->installEventFilter(this);
        // A control that runs a window of its own event loop (a print dialog, a
        // menu's exec) is ended, so a click can never hang the test.
        connect(&watchdog_, &QTimer::timeout, this, [this] {
            if (QWidget* p = QApplication::activePopupWidget())
                p->close();
            if (QWidget* m = QApplication::activeModalWidget())
                if (!exploring_.contains(m))
                    if (auto* d = qobject_cast<QDialog*>(m))
                        d->reject();
        });
        watchdog_.start(50);
        Modal::setFallback([this](QDialog* d) { explore(d); });
    }
    ~Explorer() override {
        Modal::setFallback({});
        qApp->removeEventFilter(this);
    }

    // Opened by class name from the main window's commands: explored as it stands.
    void exploreOpened(const QString& cls) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == cls)
                return explore(w);
    }
    void explore(QWidget* w) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (!map_.contains(cls) || explored_.contains(cls) || stack_.size() > 8)
            return;
        explored_.insert(cls);
        stack_ << cls;
        exploring_ << w;
        QPointer<QWidget> self = w;
        caption(cls, w);
        // Menus first, then buttons (返回 and 退出 among them), then the grids'
        // double-click and find key; before each, the first row or node is chosen.
        QList<QPointer<QAction>> actions;
        for (QAction* a : w->findChildren<QAction*>())
            if (!qobject_cast<QLineEdit*>(a->parent()) && !a->isSeparator() && !a->menu())
                actions << a;
        for (const QPointer<QAction>& a : actions)
            act(cls, self, a ? a->objectName() : QString(), [&] {
                if (!a)
                    return;
                a->setEnabled(true);
                a->trigger();
            });
        QList<QPointer<QAbstractItemView>> views;
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (ownerOf(v) == w)
                views << v;
        for (const QPointer<QAbstractItemView>& v : views) {
            act(cls, self, v ? v->objectName() : QString(), [&] {
                if (v && v->isVisible())
                    QTest::keyClick(v, Qt::Key_F, Qt::ControlModifier);
            });
            act(cls, self, v ? v->objectName() : QString(), [&] {
                if (v && v->isVisible() && v->model() && v->model()->rowCount() > 0)
                    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                                       v->visualRect(v->model()->index(0, 0)).center());
            });
        }
        // The buttons that delete the chosen row come late, those that close the window last.
        static const QStringList closers = {QStringLiteral("返回"), QStringLiteral("退出"), QStringLiteral("关闭"),
                                            QStringLiteral("取消")};
        QList<QPointer<QAbstractButton>> buttons, deleting, closing;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (ownerOf(b) != w)
                continue;
            const QString text = b->text().remove(QLatin1Char('&'));
            (closers.contains(text) ? closing : text.contains(QStringLiteral("删除")) ? deleting : buttons) << b;
        }
        // What a button opens may depend on a choice: each radio button and each
        // entry of a short drop-down list is taken in turn, and the buttons pressed again.
        QList<QPointer<QAbstractButton>> plain;
        QList<QPointer<QRadioButton>> radios;
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (auto* r = qobject_cast<QRadioButton*>(b.data()))
                radios << r;
            else if (!qobject_cast<QCheckBox*>(b.data()))
                plain << b;
        }
        auto pressPlain = [&] {
            for (const QPointer<QAbstractButton>& b : plain)
                act(cls, self, b ? b->objectName() : QString(), [&] {
                    if (!b)
                        return;
                    for (QWidget* p = b; p && p != self; p = p->parentWidget())
                        p->setEnabled(true);
                    b->click();
                });
        };
        for (const QPointer<QRadioButton>& r : radios) {
            if (!r || !self)
                continue;
            r->setEnabled(true);
            r->click();
            pressPlain();
        }
        QList<QPointer<QComboBox>> combos;
        for (QComboBox* c : w->findChildren<QComboBox*>())
            if (ownerOf(c) == w && c->count() > 1 && c->count() <= 6)
                combos << c;
        for (const QPointer<QComboBox>& c : combos)
            for (int i = 0; c && self && i < c->count(); ++i) {
                c->setCurrentIndex(i);
                pressPlain();
            }
        for (const QPointer<QAbstractButton>& b : buttons + deleting + closing)
            act(cls, self, b ? b->objectName() : QString(), [&] {
                if (!b)
                    return;
                // Every gated or waiting button is enabled: the map lists what a button can open.
                for (QWidget* p = b; p && p != self; p = p->parentWidget())
                    p->setEnabled(true);
                b->click();
            });
        exploring_.removeAll(w);
        stack_.removeLast();
    }

    // What a window does on its own (a timer), with the windows it shows noted under it.
    template <class F> void during(const QString& cls, F f) {
        stack_ << cls;
        try {
            f();
        } catch (const std::exception& e) {
            escaped << cls + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        afterClick(cls, nullptr);
        stack_.removeLast();
    }
    // Every window is explored again (the data changed).
    void nextRound() { explored_.clear(); }
    // The window whose control runs now (empty between windows).
    QString current() const { return stack_.isEmpty() ? QString() : stack_.last(); }
    QMap<QString, QSet<QString>> openers; // class -> the windows that showed it
    QStringList escaped;                  // controls whose handler let an exception out
    QMap<QString, QString> captions;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            if (map_.contains(cls) && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))) {
                if (!stack_.isEmpty() && stack_.last() != cls)
                    openers[cls].insert(stack_.last());
                shown_ << w;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    // One control of a window, as an operator would use it: a row and a region
    // chosen first, every question answered 是; then the windows it showed.
    template <class F> void act(const QString& cls, const QPointer<QWidget>& self, const QString& control, F f) {
        if (!self)
            return;
        chooseFirst(self);
        // A file dialog answers with a file in a scratch folder, so exports go on to write.
        FileDialogs::clearAnswers();
        FileDialogs::queueAnswer(scratch_.filePath(QStringLiteral("导出.xls")));
        Prompt::Recorder* r = Prompt::currentRecorder();
        for (int i = 0; r && i < 4; ++i)
            r->answer(Prompt::mrYes);
        try {
            f();
        } catch (const std::exception& e) {
            escaped << cls + QLatin1Char('.') + control + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        if (r)
            r->clear();
        FileDialogs::clearAnswers();
        afterClick(cls, self);
    }
    void chooseFirst(QWidget* w) {
        if (!w->isVisible())
            return;
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
            if (ownerOf(v) != w || !v->isVisible() || !v->model() || v->model()->rowCount() == 0)
                continue;
            if (auto* t = qobject_cast<QTreeWidget*>(v); t && t->topLevelItemCount() > 0)
                QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(0)).center());
            else if (!v->currentIndex().isValid() || v->currentIndex().row() != 0)
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
        }
    }
    // The window (a class of the map) a control belongs to.
    QWidget* ownerOf(QWidget* c) const {
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
            if (map_.contains(QString::fromLatin1(p->metaObject()->className())))
                return p;
        return nullptr;
    }
    // A caption that names the document shown ("打印预览 - 部门用车明细表",
    // "报表设计 - st.rmf") is mapped by its own part: which opener shows such a
    // window first depends on how fast the windows before it ran.
    void caption(const QString& cls, QWidget* w) {
        QString t = w->windowTitle();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); t.isEmpty() && sub)
            t = sub->windowTitle();
        t = t.section(QStringLiteral(" - "), 0, 0);
        if (!t.isEmpty() && captions.value(cls).isEmpty())
            captions[cls] = t;
    }
    // Windows a click showed outside the modal seam are explored in their turn,
    // then closed, so the next click meets the window it was made for.
    void afterClick(const QString&, QWidget* self) {
        const QList<QPointer<QWidget>> shown = shown_;
        shown_.clear();
        for (const QPointer<QWidget>& w : shown) {
            if (!w || w == self || exploring_.contains(w))
                continue;
            caption(QString::fromLatin1(w->metaObject()->className()), w);
            if (w->isVisible())
                explore(w);
            if (w && !exploring_.contains(w)) {
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                    sub->close();
                else if (w->isVisible())
                    w->close();
            }
        }
    }

    const QMap<QString, WindowInfo>& map_;
    QSet<QString> explored_;
    QStringList stack_;
    QList<QPointer<QWidget>> exploring_;
    QList<QPointer<QWidget>> shown_;
    QTimer watchdog_;
    QTemporaryDir scratch_;
};

QString render(const QMap<QString, WindowInfo>& map) {
    QString out = QStringLiteral(
        "# Windows\n\n"
        "Every window of the program: its class, the header that declares it (under src/), its caption and\n"
        "where it opens from (menu items and shortcut buttons of the main window, or the windows that open\n"
        "it). Generated by the windowmap test from what the program does: every menu item and shortcut\n"
        "button triggered with every right granted, every window opened and everything in it clicked on a\n"
        "database with rows in every table; the test fails when this file is stale. Write it anew with\n"
        "`MARVOLT_UPDATE_WINDOW_MAP=1 build/tests/test_windowmap`.\n\n"
        "| class | file | caption | opens from |\n|---|---|---|---|\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                   .arg(it.key(), it.value().file, it.value().caption, it.value().from.join(QStringLiteral("; ")));
    return out;
}

} // namespace

class TstWindowMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapIsCurrent() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        for (const QString& check : Invariants::names())
            Invariants::skip(check); // the seeded rows are for clicking, not for sense
        QMap<QString, QStringList> classesOfFile;
        QMap<QString, WindowInfo> map = scanClasses(classesOfFile);
        QVERIFY(map.size() > 100);
        Seed seed(env);
        seed.fill(QStringLiteral("可用"));

        // Menu items and shortcut buttons, with every right granted: trigger each
        // with the registry's openers replaced by recorders, so nothing opens and
        // each trigger names its window.
        TFormmain main;
        for (QTimer* t : main.findChildren<QTimer*>())
            t->stop();
        const QStringList registered = WindowRegistry::names();
        QMap<QString, WindowRegistry::Opener> real;
        QString trigger;
        Explorer* exploring = nullptr; // while windows are explored: whose control runs
        QMap<QString, QStringList> triggers;
        QMap<QString, QSet<QString>> byName; // class -> windows that opened it by name
        for (const QString& cls : registered) {
            real.insert(cls, WindowRegistry::get(cls));
            WindowRegistry::set(cls, [cls, &trigger, &triggers, &exploring, &byName](QWidget*) {
                if (!exploring)
                    triggers[cls] << trigger;
                else if (!exploring->current().isEmpty() && exploring->current() != cls)
                    byName[cls].insert(exploring->current());
            });
        }
        for (const TopMenuDesign& top : MainMenuDesign())
            for (const MenuItemDesign& item : top.items)
                if (main.menuItem(QLatin1String(item.name)))
                    main.setItemEnabled(QLatin1String(item.name), true);
        for (const TopMenuDesign& top : MainMenuDesign())
            for (const MenuItemDesign& item : top.items) {
                QAction* a = main.menuItem(QLatin1String(item.name));
                // 退出 ends the program and opens nothing.
                if (!a || QLatin1String(item.caption) == QLatin1String("-") || QLatin1String(item.name) == "s_tc")
                    continue;
                trigger =
                    QStringLiteral("菜单 %1 › %2 (`%3`)")
                        .arg(QString::fromUtf8(top.caption), QString::fromUtf8(item.caption), QLatin1String(item.name));
                a->trigger();
            }
        for (int b = 1; b < 15; ++b) {
            if (!main.spSkinSpeedButton[b])
                continue;
            trigger = QStringLiteral("快捷按钮 %1 (`spSkinSpeedButton%1`)").arg(b);
            main.spSkinSpeedButton[b]->click();
        }
        for (QPushButton* b : {main.BitBtn1, main.BitBtn2, main.BitBtn3}) {
            trigger = QStringLiteral("主窗口隐藏按钮 (`%1`)").arg(b->objectName());
            b->click();
        }
        QCOMPARE(env.prompts.unexpected(), QStringList()); // no right refused

        // Every window opened as its command opens it, and everything in it clicked.
        {
            // The main window stays hidden: list windows open on their own, shown.
            QMdiArea* area = MdiHost::area();
            MdiHost::setArea(nullptr);
            Explorer explorer(map);
            exploring = &explorer;
            // A vehicle's state decides what its records offer (回车登记 for one
            // that is out, 维修取车 for one in repair): one round per state.
            for (const QString& state : {QStringLiteral("可用"), QStringLiteral("出车"), QStringLiteral("维修")}) {
                explorer.nextRound();
                for (const QString& cls : registered) {
                    if (!map.contains(cls))
                        continue;
                    seed.fill(state);
                    real.value(cls)(&main);
                    explorer.exploreOpened(cls);
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w != &main && w->isVisible())
                            w->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    env.prompts.clear();
                }
            }
            // The main window's own timers: the due-date alerts after the login, and
            // the login a second after the start (last: a login that fails ends the main window).
            explorer.during(QStringLiteral("TFormmain"), [&] { main.tgbTimer(); });
            explorer.during(QStringLiteral("TFormmain"), [&] { main.Timer1Timer(); });
            exploring = nullptr;
            MdiHost::setArea(area);
            for (const QString& e : explorer.escaped)
                qWarning("exception out of a handler: %s", qPrintable(e));
            for (auto it = explorer.openers.cbegin(); it != explorer.openers.cend(); ++it)
                byName[it.key()] += it.value();
            for (auto w = map.begin(); w != map.end(); ++w) {
                w.value().caption = explorer.captions.value(w.key());
                if (w.value().caption.isEmpty())
                    w.value().caption = staticCaption(w.key(), w.value().file);
            }
        }
        for (auto it = real.cbegin(); it != real.cend(); ++it)
            WindowRegistry::set(it.key(), it.value());

        for (auto w = map.begin(); w != map.end(); ++w) {
            QStringList from = triggers.value(w.key());
            from.removeDuplicates();
            QStringList windows(byName.value(w.key()).cbegin(), byName.value(w.key()).cend());
            windows.sort();
            w.value().from = from + windows;
        }
        // The program's start makes the main window; no window opens it.
        if (map.contains(QStringLiteral("TFormmain")) && map[QStringLiteral("TFormmain")].from.isEmpty())
            map[QStringLiteral("TFormmain")].from << QStringLiteral("程序启动 (`main.cpp`)");
        for (const QString& cls : registered)
            if (map.contains(cls) && map[cls].from.isEmpty())
                map[cls].from << QStringLiteral("按类名打开 (WindowRegistry)");
        Modal::clearIntercepts();
        Modal::unexpected().clear();
        FileDialogs::clearAnswers();
        env.prompts.clear();

        // Openings a scan of the sources gets wrong: an include that opens nothing,
        // shortcut buttons behind a right, openers that reach a window through a
        // helper, captions set when the window is made.
        const struct {
            const char* window;
            const char* from;
            bool listed;
        } openings[] = {
            {"TFormqtgl", "TFormkhqkcx", false},
            {"TFormwzjlcx", "TFormsgcx", false},
            {"TFormbxcx", "快捷按钮 4 (`spSkinSpeedButton4`)", true},
            {"TFormbxcx", "快捷按钮 6 (`spSkinSpeedButton6`)", true},
            {"TFormcldacx", "快捷按钮 13 (`spSkinSpeedButton13`)", true},
            {"TFormdcpjxx", "TFormqcgl", true},
            {"TFormdcetc", "TFormetcxh", true},
            {"TFormtpbj", "TFormjsytp", true},
            {"Tloginfm", "TFormmain", true},
        };
        for (const auto& o : openings)
            QVERIFY2(map.value(QLatin1String(o.window)).from.contains(QString::fromUtf8(o.from)) == o.listed,
                     qPrintable(QStringLiteral("%1 from %2").arg(QLatin1String(o.window), QString::fromUtf8(o.from))));
        QCOMPARE(map.value(QStringLiteral("TFormxzectcz")).caption, QStringLiteral("ETC充值管理"));
        QCOMPARE(map.value(QStringLiteral("TFormetcxh")).caption, QStringLiteral("ETC消费管理"));

        const QString text = render(map);
        const QString path = sourceRoot() + QStringLiteral("src/WINDOWS.md");
        if (qEnvironmentVariableIsSet("MARVOLT_UPDATE_WINDOW_MAP")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
        }
        QVERIFY2(readText(path) == text,
                 "src/WINDOWS.md is stale: run MARVOLT_UPDATE_WINDOW_MAP=1 build/tests/test_windowmap and commit it");
    }
};
MARVOLT_TEST(TstWindowMap)
#include "windowmap_test.moc"
