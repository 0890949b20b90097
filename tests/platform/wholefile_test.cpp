// Whole-file saves on a full disk: the old file stays, no temporary file is left
// and the cause is reported; a finished save keeps the file's permissions.
#include "platform/db/inifile.h"
#include "platform/db/wholefile.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

namespace {
// The disk fills after `bytes` more bytes, for the life of the object.
struct DiskFull {
    explicit DiskFull(qint64 bytes, int err = ENOSPC) { WholeFile::failWritesAfter(bytes, err); }
    ~DiskFull() { WholeFile::failWritesAfter(-1); }
};

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void plant(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class TstWholeFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no room at all") << qint64(0) << ENOSPC << QStringLiteral("磁盘空间已满");
        QTest::newRow("one byte") << qint64(1) << ENOSPC << QStringLiteral("磁盘空间已满");
        QTest::newRow("mid-way") << qint64(70000) << ENOSPC << QStringLiteral("磁盘空间已满");
        QTest::newRow("last byte missing") << qint64(99999) << ENOSPC << QStringLiteral("磁盘空间已满");
        QTest::newRow("quota") << qint64(10) << EDQUOT << QStringLiteral("磁盘配额已用完");
        QTest::newRow("disk error") << qint64(10) << EIO << QStringLiteral("磁盘读写错误");
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(qint64, room);
        QFETCH(int, err);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.dat"));
        plant(path, "old");
        const QByteArray bytes(100000, 'x');
        QString error;
        {
            DiskFull full(room, err);
            QVERIFY(!WholeFile::save(path, bytes, &error));
        }
        QVERIFY2(error.startsWith(cause), qPrintable(error));
        QCOMPARE(read(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.dat")});
        // With room again the same save goes through.
        QVERIFY(WholeFile::save(path, bytes, &error));
        QCOMPARE(read(path), bytes);
    }

    // A writer that gives up (its own refusal) abandons the file as well.
    void writerRefusalKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.dat"));
        plant(path, "old");
        QVERIFY(!WholeFile::save(path, [](QIODevice& d) { return d.write("half") == 4 && false; }));
        QCOMPARE(read(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        // No folder: the cause says so and nothing is made.
        QString error;
        QVERIFY(!WholeFile::save(dir.filePath(QStringLiteral("none/out.dat")), QByteArray("x"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("文件夹不存在")), qPrintable(error));
    }

    void permissionsAreKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.ini"));
        plant(path, "old");
        const auto rw_r = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QFile::setPermissions(path, rw_r);
        QVERIFY(WholeFile::save(path, QByteArray("new")));
        QCOMPARE(QFile::permissions(path) & 0x7077, rw_r); // without the Read/WriteUser copies
        const QString secret = dir.filePath(QStringLiteral("secret"));
        QVERIFY(WholeFile::save(secret, QByteArray("k"), nullptr, WholeFile::Mode::OwnerOnly));
        QCOMPARE(QFile::permissions(secret) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The settings file: a failed write keeps every value it had, never an empty file.
    void settingsFileIsNeverEmptied() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Marvolt.ini"));
        const QByteArray before = "[Judge]\r\nstrfd=07\r\nstrautopath=/backup\r\n\r\n";
        plant(path, before);
        IniFile ini(path);
        {
            DiskFull full(0);
            QVERIFY(!ini.WriteString(QStringLiteral("Judge"), QStringLiteral("strfd"), QStringLiteral("08")));
        }
        QVERIFY2(ini.error().startsWith(QStringLiteral("磁盘空间已满")), qPrintable(ini.error()));
        QCOMPARE(read(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        // An unchanged value writes nothing, so a full disk cannot touch the file.
        {
            DiskFull full(0);
            QVERIFY(IniFile(path).WriteString(QStringLiteral("judge"), QStringLiteral("STRAUTOPATH"),
                                              QStringLiteral("/backup")));
        }
        // The value that did not reach the file is written by the next try.
        QVERIFY(ini.WriteString(QStringLiteral("Judge"), QStringLiteral("strfd"), QStringLiteral("08")));
        QCOMPARE(IniFile(path).ReadString(QStringLiteral("judge"), QStringLiteral("strfd"), {}), QStringLiteral("08"));
    }
};

MARVOLT_TEST(TstWholeFile)
#include "wholefile_test.moc"
