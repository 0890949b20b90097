// Partial files are held while written: a sweep removes what dead writers left
// and never a file a live writer (of this or another workstation) holds; what
// holds a key is owner-only while it is written.
#include "platform/db/filefault.h"
#include "platform/db/wholefile.h"
#include "support/registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

namespace {
void plant(const QString& path, qint64 ageSecs = 0) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("partial");
    QVERIFY(f.flush());
    if (ageSecs)
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime));
}

QStringList names(const QString& dir) {
    QStringList l = QDir(dir).entryList(QDir::Files);
    l.sort();
    return l;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}
} // namespace

class TstPartialFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a sweep takes and what it leaves, in one folder.
    void sweepTakesOnlyDeadPartials() {
        QTemporaryDir tmp;
        const QString d = tmp.path() + QLatin1Char('/');
        // A live writer's copy with the engine's journal beside it.
        WholeFile::Partial live;
        QVERIFY(live.create(d + QStringLiteral("2024030514derozir.ivi")));
        plant(live.path() + QStringLiteral("-journal"));
        // Dead writers: a held name nobody holds (with journal), a journal whose
        // file is gone, an old unheld name of an earlier version.
        plant(d + QStringLiteral("2024030513derozir.ivi.part-0a1b2c"));
        plant(d + QStringLiteral("2024030513derozir.ivi.part-0a1b2c-journal"));
        plant(d + QStringLiteral("Marvolt.ini.part-abcdef-journal"));
        plant(d + QStringLiteral("2024030512derozir.ivi.part"), 3600);
        // Not ours, or maybe still written: an operator's file, a fresh unheld name.
        plant(d + QStringLiteral("notes.part-final.txt"));
        plant(d + QStringLiteral("2024030511derozir.ivi.part"));
        plant(d + QStringLiteral("derozir.ivi"));

        QStringList removed = WholeFile::sweep(
            d, {QStringLiteral("*.part-*"), QStringLiteral("*.ivi.part"), QStringLiteral("*.ivi.restore")});
        removed.sort();
        QCOMPARE(removed, (QStringList{QStringLiteral("2024030512derozir.ivi.part"),
                                       QStringLiteral("2024030513derozir.ivi.part-0a1b2c"),
                                       QStringLiteral("Marvolt.ini.part-abcdef-journal")}));
        const QString liveName = QFileInfo(live.path()).fileName();
        QCOMPARE(names(d),
                 sorted({QStringLiteral("2024030511derozir.ivi.part"), QStringLiteral("derozir.ivi"), liveName,
                         liveName + QStringLiteral("-journal"), QStringLiteral("notes.part-final.txt")}));
        // Once its writer is gone, it goes with its journal.
        live.remove();
        QCOMPARE(names(d), sorted({QStringLiteral("2024030511derozir.ivi.part"), QStringLiteral("derozir.ivi"),
                                   QStringLiteral("notes.part-final.txt")}));
    }

    // A whole-file save first removes what a killed save of that folder left;
    // a key file's partial is owner-only from its first byte; a save that fails
    // leaves no partial.
    void wholeFileSavesFollowTheRule() {
        QTemporaryDir tmp;
        const QString d = tmp.path() + QLatin1Char('/');
        const QString secrets = d + QStringLiteral("Marvolt.secrets");
        plant(d + QStringLiteral("Marvolt.secrets.part-123abc"));
        WholeFile::Partial other; // another program's save in progress
        QVERIFY(other.create(d + QStringLiteral("Marvolt.ini")));
        QFile::Permissions during;
        QVERIFY(WholeFile::save(
            secrets,
            [&](QIODevice& dev) {
                for (const QString& n : names(d))
                    if (n.startsWith(QStringLiteral("Marvolt.secrets.part-")))
                        during = QFile::permissions(d + n);
                return dev.write("k=1\n") == 4;
            },
            nullptr, WholeFile::Mode::OwnerOnly));
        QCOMPARE(during & 0x0077, QFileDevice::Permissions());
        QVERIFY(during & QFileDevice::ReadOwner);
        QCOMPARE(names(d), sorted({QStringLiteral("Marvolt.secrets"), QFileInfo(other.path()).fileName()}));

        WholeFile::failWritesAfter(2);
        QString error;
        QVERIFY(!WholeFile::save(secrets, QByteArray("k=2\n"), &error, WholeFile::Mode::OwnerOnly));
        WholeFile::failWritesAfter(-1);
        QVERIFY2(error.startsWith(QStringLiteral("磁盘空间已满")), qPrintable(error));
        QCOMPARE(names(d), sorted({QStringLiteral("Marvolt.secrets"), QFileInfo(other.path()).fileName()}));
    }

    // The cause a message names, from the system's error or the engine's code.
    void causesAreNamed_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << 13 << 0 << QStringLiteral("磁盘空间已满");
        QTest::newRow("journal not creatable on a full disk") << 14 << int(ENOSPC) << QStringLiteral("磁盘空间已满");
        QTest::newRow("key error after a full disk") << 26 << int(ENOSPC) << QStringLiteral("磁盘空间已满");
        QTest::newRow("no permission") << 14 << int(EACCES) << QStringLiteral("文件夹不能写入");
        QTest::newRow("read-only disk") << 10 << int(EROFS) << QStringLiteral("磁盘是只读的");
        QTest::newRow("in use") << 5 << 0 << QStringLiteral("文件正被其他程序使用");
        QTest::newRow("wrong key") << 26 << 0 << QStringLiteral("数据库密钥不对");
    }
    void causesAreNamed() {
        QFETCH(int, engine);
        QFETCH(int, err);
        QFETCH(QString, cause);
        FileFault::clear();
        FileFault::record(err);
        const QString text = FileFault::reason(FileFault::classify(engine));
        FileFault::clear();
        QVERIFY2(text.startsWith(QStringLiteral("\n原因：") + cause), qPrintable(text));
    }
};

MARVOLT_TEST(TstPartialFiles)
#include "partial_test.moc"
