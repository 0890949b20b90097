// Where the export's save dialog starts (the folder used last, kept in the
// settings file, else the documents folder, else the home folder), the name it
// offers (the window's caption, "文件1", or none for the own .xls writer), and
// what the operator is told
// when the desktop has no program to open the written file.
#include "core/export.h"
#include "core/global.h"
#include "fixture.h"
#include "platform/ui/seams.h"
#include "support/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace {
using Exporter = void (*)(ExportFixture&);
void gridToExcel(ExportFixture& f) {
    ExportGridToExcel(f.grid.get());
}
void gridEhOpened(ExportFixture& f) {
    ExportGridEhToFile(f.grid.get(), true);
}
void ownXls(ExportFixture& f) {
    ExportDataSetToXlsFile(&f.q, f.grid.get());
}
void ownXlsEh(ExportFixture& f) {
    ExportDataSetToXlsFileEh(&f.q, f.grid.get());
}
void ownXlsSkipFirst(ExportFixture& f) {
    ExportDataSetToXlsFileSkipFirstColumn(&f.q, f.grid.get());
}
QString documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
// HOME pointed at a folder of the test's own for as long as it lives.
struct OwnHome {
    explicit OwnHome(const QString& dir) : was(qgetenv("HOME")) { qputenv("HOME", dir.toLocal8Bit()); }
    ~OwnHome() { qputenv("HOME", was); }
    QByteArray was;
};
} // namespace
Q_DECLARE_METATYPE(Exporter)

class TstExportFolderAndOpen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exporters_data() {
        QTest::addColumn<Exporter>("exporter");
        QTest::addColumn<QString>("startName"); // what the dialog proposes after the folder
        // The window's caption, without what a file name cannot hold.
        QTest::newRow("ExportGridToExcel") << &gridToExcel << QStringLiteral("/车辆费用_明细_查询.xls");
        QTest::newRow("ExportGridEhToFile") << &gridEhOpened << QStringLiteral("/文件1");
        // The own writer's dialog offers the folder alone, with an empty name.
        QTest::newRow("ExportDataSetToXlsFile") << &ownXls << QString();
        QTest::newRow("ExportDataSetToXlsFileEh") << &ownXlsEh << QString();
        QTest::newRow("ExportDataSetToXlsFileSkipFirstColumn") << &ownXlsSkipFirst << QString();
    }

    // The first export starts in the home folder while there is no documents
    // folder, in the documents folder once there is one; the next one where the
    // last file went, also after the program restarts (the folder is in
    // Marvolt.ini); a remembered folder that is gone falls back again.
    void exporters() {
        QFETCH(Exporter, exporter);
        QFETCH(QString, startName);
        ExportFixture f;
        f.showStandard();
        f.grid->setWindowTitle(QStringLiteral("车辆费用/明细:查询"));
        QVERIFY(f.env.prompts.shown().isEmpty());
        const QString home = f.path(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        const OwnHome own(home);
        QVERIFY(!QFileInfo(documents()).isDir());
        const QString chosen = f.path(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(chosen));

        FileDialogs::queueAnswer(chosen + QStringLiteral("/a.xls"), QStringLiteral("EXCEL电子表格"));
        exporter(f);
        QCOMPARE(FileDialogs::lastStartPath(), home + startName);
        QVERIFY(QFileInfo::exists(chosen + QStringLiteral("/a.xls")));

        FileDialogs::queueAnswer(QString()); // cancelled: the folder stays
        exporter(f);
        QCOMPARE(FileDialogs::lastStartPath(), chosen + startName);
        // Read back as the next start of the program reads it.
        QCOMPARE(TGlobal(f.env.iniFile()).StrExportPath, chosen);

        QVERIFY(QDir(chosen).removeRecursively());
        QVERIFY(QDir().mkpath(documents()));
        QVERIFY(documents().startsWith(home));
        FileDialogs::queueAnswer(QString());
        exporter(f);
        QCOMPARE(FileDialogs::lastStartPath(), documents() + startName);
        QCOMPARE(f.env.unexpected(), QString());
    }

    // Without a program for the written file (or a file manager for its folder) the
    // operator is told where the file is; with one nothing more is said.
    void noProgramSaysWhere_data() {
        QTest::addColumn<Exporter>("exporter");
        QTest::addColumn<QStringList>("before"); // what the exporter says in any case
        QTest::addColumn<QString>("told");
        QTest::newRow("ExportGridToExcel")
            << &gridToExcel << QStringList() << QStringLiteral("本机没有能打开该文件的电子表格程序，文件已保存在：");
        QTest::newRow("ExportGridEhToFile")
            << &gridEhOpened << QStringList() << QStringLiteral("本机没有能打开该文件的电子表格程序，文件已保存在：");
        QTest::newRow("own .xls writer") << &ownXls << QStringList{ExportText::Done}
                                         << QStringLiteral("本机没有能打开文件夹的程序，文件已保存在：");
    }
    void noProgramSaysWhere() {
        QFETCH(Exporter, exporter);
        QFETCH(QStringList, before);
        QFETCH(QString, told);
        ExportFixture f;
        f.showStandard();
        const QString file = f.path(QStringLiteral("b.xls"));

        FileDialogs::queueAnswer(file, QStringLiteral("EXCEL电子表格"));
        exporter(f);
        QCOMPARE(f.env.prompts.texts(), before);
        QCOMPARE(Desktop::opened().size(), 1);

        f.env.prompts.clear();
        Desktop::opened().clear();
        Desktop::setNoProgram(true);
        FileDialogs::queueAnswer(file, QStringLiteral("EXCEL电子表格"));
        f.env.prompts.answer(Prompt::mrYes); // overwrite b.xls
        exporter(f);
        Desktop::setNoProgram(false);
        QCOMPARE(Desktop::opened().size(), 1);
        QCOMPARE(f.env.prompts.texts(), QStringList{ExportText::Overwrite} + before +
                                            QStringList{told + QLatin1Char('\n') + QDir::toNativeSeparators(file)});
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(f.env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstExportFolderAndOpen)
#include "folder_and_open_test.moc"
