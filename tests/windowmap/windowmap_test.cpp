// The map of the windows (src/WINDOWS.md): for every window class its file, its
// caption and where it opens from. The map is generated here from the window
// registry, the menu design and the sources, and compared with the file kept in
// the repository; run with MARVOLT_UPDATE_WINDOW_MAP=1 to write it anew.
#include "support/registry.h"
#include "support/testenv.h"

#include "app/mainform.h"
#include "app/menudesign.h"
#include "core/windowregistry.h"
#include "platform/ui/seams.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QString sourceRoot() { return QDir::cleanPath(QStringLiteral(MARVOLT_TEST_DATA "/../..")) + QLatin1Char('/'); }

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

struct WindowInfo {
    QString file;        // header, relative to src/
    QString caption;     // title of the window
    QStringList from;    // menu items, shortcut buttons, other windows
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
            if (notAWindow(hit.captured(2))) continue;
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
    if (at < 0) return {};
    const QString body = cpp.mid(at, 1500);
    static const QRegularExpression title(QStringLiteral(R"re(setWindowTitle\(\s*(?:QStringLiteral\()?u?"([^"]*)")re"));
    static const QRegularExpression first(QStringLiteral(R"re(^[^{]*?u?"([^"]*)")re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    auto m = title.match(body);
    if (!m.hasMatch()) m = first.match(body);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Which windows name a class: the files that include its header or open it by
// class name, other than its own files and the menu commands.
void scanOpeners(QMap<QString, WindowInfo>& map, const QMap<QString, QStringList>& classesOfFile) {
    QMap<QString, QString> texts;
    QDirIterator it(sourceRoot() + QStringLiteral("src"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(sourceRoot().size() + 4);
        if (rel.startsWith(QStringLiteral("app/cmd_")) || rel == QStringLiteral("app/commands.cpp")) continue;
        texts.insert(rel.chopped(4), readText(path));
    }
    for (auto w = map.begin(); w != map.end(); ++w) {
        const QString own = w.value().file.chopped(2);
        const QString include = QLatin1Char('"') + w.value().file + QLatin1Char('"');
        const QString byName = QLatin1Char('"') + w.key() + QLatin1Char('"');
        QStringList openers;
        for (auto t = texts.cbegin(); t != texts.cend(); ++t) {
            if (t.key() == own) continue;
            // A file of the same folder may include the header by its bare name.
            const bool sameFolder = t.key().section(QLatin1Char('/'), 0, -2) == own.section(QLatin1Char('/'), 0, -2);
            const QString bare = QLatin1Char('"') + w.value().file.section(QLatin1Char('/'), -1) + QLatin1Char('"');
            if (!t.value().contains(include) && !t.value().contains(byName) && !(sameFolder && t.value().contains(bare)))
                continue;
            const QStringList users = classesOfFile.value(t.key());
            for (const QString& c : users)
                if (c != w.key()) openers << c;
        }
        openers.removeDuplicates();
        openers.sort();
        for (const QString& o : openers) w.value().from << o;
    }
}

QString render(const QMap<QString, WindowInfo>& map) {
    QString out = QStringLiteral(
        "# Windows\n\n"
        "Every window of the program: its class, the header that declares it (under src/), its caption and\n"
        "where it opens from (menu items and shortcut buttons of the main window, or the windows that open\n"
        "it). Generated by the windowmap test from the window registry, the menu design and the sources;\n"
        "the test fails when this file is stale. Write it anew with\n"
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
        QMap<QString, QStringList> classesOfFile;
        QMap<QString, WindowInfo> map = scanClasses(classesOfFile);
        QVERIFY(map.size() > 100);

        // Menu items and shortcut buttons: trigger each with the registry's openers
        // replaced by recorders, so nothing opens and each trigger names its window.
        TFormmain main;
        for (QTimer* t : main.findChildren<QTimer*>()) t->stop();
        const QStringList registered = WindowRegistry::names();
        QMap<QString, WindowRegistry::Opener> real;
        QString trigger;
        QMap<QString, QStringList> triggers;
        for (const QString& cls : registered) {
            real.insert(cls, WindowRegistry::get(cls));
            WindowRegistry::set(cls, [cls, &trigger, &triggers](QWidget*) { triggers[cls] << trigger; });
        }
        for (const TopMenuDesign& top : MainMenuDesign())
            for (const MenuItemDesign& item : top.items) {
                QAction* a = main.menuItem(QLatin1String(item.name));
                if (!a || QLatin1String(item.caption) == QLatin1String("-")) continue;
                a->setEnabled(true);
                trigger = QStringLiteral("菜单 %1 › %2 (`%3`)")
                              .arg(QString::fromUtf8(top.caption), QString::fromUtf8(item.caption),
                                   QLatin1String(item.name));
                a->trigger();
            }
        for (int b = 1; b < 15; ++b) {
            if (!main.spSkinSpeedButton[b]) continue;
            trigger = QStringLiteral("快捷按钮 %1 (`spSkinSpeedButton%1`)").arg(b);
            main.spSkinSpeedButton[b]->click();
        }
        for (QPushButton* b : {main.BitBtn1, main.BitBtn2, main.BitBtn3}) {
            trigger = QStringLiteral("主窗口隐藏按钮 (`%1`)").arg(b->objectName());
            b->click();
        }
        for (auto it = real.cbegin(); it != real.cend(); ++it) WindowRegistry::set(it.key(), it.value());

        for (auto w = map.begin(); w != map.end(); ++w) {
            w.value().caption = staticCaption(w.key(), w.value().file);
            QStringList from = triggers.value(w.key());
            from.removeDuplicates();
            w.value().from = from;
        }
        scanOpeners(map, classesOfFile);
        for (const QString& cls : registered)
            if (map.contains(cls) && map[cls].from.isEmpty()) map[cls].from << QStringLiteral("按类名打开 (WindowRegistry)");

        // A registered window's caption is read from the window itself.
        for (const QString& cls : registered) {
            if (!map.contains(cls)) continue;
            QString caption;
            Modal::intercept(cls, [&caption](QDialog* d) { caption = d->windowTitle(); });
            WindowRegistry::open(cls, &main);
            if (caption.isEmpty())
                for (QWidget* w : QApplication::allWidgets())
                    if (QLatin1String(w->metaObject()->className()) == cls) caption = w->windowTitle();
            if (!caption.isEmpty()) map[cls].caption = caption;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &main && w->isVisible()) w->close();
            for (QWidget* w : main.findChildren<QWidget*>())
                if (w->isWindow() && w->isVisible()) w->close();
        }
        Modal::clearIntercepts();
        Modal::unexpected().clear();
        env.prompts.clear();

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
