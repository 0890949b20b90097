// Whole-file saves on a full disk, a disk without a free file entry, a read-only
// folder, without permission and with a disk error at any step: the old file
// stays, no temporary file is left and the cause is reported; a finished save
// keeps the file's permissions.
#include "platform/db/filefault.h"
#include "platform/db/inifile.h"
#include "platform/db/wholefile.h"
#include "support/registry.h"
#include "support/smalldisk.h"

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

    // Each file call of a save failing as a disk makes it fail: the save is
    // refused with that call's cause, the earlier file (or none) stays as it was.
    void failureAtEachStep_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("err");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("cause");
        using C = FileFault::Call;
        const struct {
            const char* name;
            C call;
            int err;
            const char* cause;
        } rows[] = {
            {"create, disk error", C::Create, EIO, "磁盘读写错误"},
            {"create, read-only", C::Create, EROFS, "文件夹只读"},
            {"create, no permission", C::Create, EACCES, "没有写入权限"},
            {"create, no room", C::Create, ENOSPC, "磁盘空间已满"},
            {"write, disk error", C::Write, EIO, "磁盘读写错误"},
            {"write, quota", C::Write, EDQUOT, "磁盘配额已用完"},
            {"flush, disk error", C::Sync, EIO, "磁盘读写错误"},
            {"flush, no room", C::Sync, ENOSPC, "磁盘空间已满"},
            {"rename, disk error", C::Rename, EIO, "磁盘读写错误"},
            {"rename, no permission", C::Rename, EACCES, "没有写入权限"},
            {"folder sync, disk error", C::FolderSync, EIO, "磁盘读写错误"},
            {"folder sync, no room", C::FolderSync, ENOSPC, "磁盘空间已满"},
        };
        for (const auto& r : rows) {
            QTest::newRow(r.name) << int(r.call) << r.err << true << QString::fromUtf8(r.cause);
            QTest::newRow((QByteArray(r.name) + ", new file").constData())
                << int(r.call) << r.err << false << QString::fromUtf8(r.cause);
        }
    }
    void failureAtEachStep() {
        QFETCH(int, call);
        QFETCH(int, err);
        QFETCH(bool, earlier);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.dat"));
        if (earlier)
            plant(path, "old");
        QString error;
        FileFault::failCall(FileFault::Call(call), err);
        const bool saved = WholeFile::save(path, QByteArray(5000, 'x'), &error);
        const bool used = !FileFault::injectionArmed();
        FileFault::clearInjections();
        QVERIFY(used);
        QVERIFY(!saved);
        QVERIFY2(error.startsWith(cause), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 earlier ? QStringList{QStringLiteral("out.dat")} : QStringList());
        if (earlier)
            QCOMPARE(read(path), QByteArray("old"));
    }

    // The same on a real small disk: no room, no free file entry, read-only, no
    // permission to write the folder.
    void onARealDisk_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no room") << QStringLiteral("room") << QStringLiteral("磁盘空间已满");
        QTest::newRow("no file entry") << QStringLiteral("entries") << QStringLiteral("磁盘上的文件数已达上限");
        QTest::newRow("read-only") << QStringLiteral("read-only") << QStringLiteral("文件夹只读");
        QTest::newRow("no permission") << QStringLiteral("permission") << QStringLiteral("没有写入权限");
    }
    void onARealDisk() {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        SmallDisk disk;
        if (!disk.available())
            QSKIP(qPrintable(disk.why()));
        const QString path = disk.path() + QStringLiteral("Marvolt.ini");
        plant(path, "old");
        DiskFault failing(disk, fault);
        QVERIFY(failing.applied());
        QString error;
        const bool saved = WholeFile::save(path, QByteArray(100000, 'x'), &error);
        failing.lift();
        QVERIFY(!saved);
        QVERIFY2(error.startsWith(cause), qPrintable(error));
        QCOMPARE(read(path), QByteArray("old"));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList{QStringLiteral("Marvolt.ini")});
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
        QVERIFY2(error.startsWith(QStringLiteral("文件或文件夹不存在")), qPrintable(error));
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
