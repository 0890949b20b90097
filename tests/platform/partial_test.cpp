// Partial files are held while written and carry a name only this program
// makes: a sweep removes what dead writers left and never a file a live writer
// (of this or another workstation) holds, nor an operator's file named like a
// partial one; what holds a key is owner-only while it is written. The cause a
// message names is the one of the file call that failed.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/filefault.h"
#include "platform/db/wholefile.h"
#include "support/registry.h"
#include "support/smalldisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

namespace {
void plant(const QString& path, qint64 ageSecs = 0, const QByteArray& bytes = "partial") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    QVERIFY(f.flush());
    if (ageSecs)
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime));
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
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

struct Injected {
    Injected(FileFault::Call call, int err, int skip = 0, const QString& where = {}) {
        FileFault::failCall(call, err, skip, where);
    }
    ~Injected() { FileFault::clearInjections(); }
};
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
        QVERIFY(live.path().startsWith(d + QStringLiteral("2024030514derozir.ivi.part-marvolt-")));
        plant(live.path() + QStringLiteral("-journal"));
        // Dead writers: this version's name nobody holds (with journal), a journal
        // whose file is gone, earlier versions' names of the program's own files.
        plant(d + QStringLiteral("2024030513derozir.ivi.part-marvolt-0a1b2c"));
        plant(d + QStringLiteral("2024030513derozir.ivi.part-marvolt-0a1b2c-journal"));
        plant(d + QStringLiteral("report.rmf.part-marvolt-abcdef-journal"));
        plant(d + QStringLiteral("2024030512derozir.ivi.part"), 3600);
        plant(d + QStringLiteral("Marvolt.ini.part-123abc"));
        // Not ours, or maybe still written: an operator's files, a fresh unheld name.
        plant(d + QStringLiteral("notes.part-final.txt"));
        plant(d + QStringLiteral("archive.part-000001"), 3600);
        plant(d + QStringLiteral("2024030511derozir.ivi.part"));
        plant(d + QStringLiteral("derozir.ivi"));

        QStringList removed = WholeFile::sweep(d);
        removed.sort();
        QCOMPARE(removed, sorted({QStringLiteral("2024030512derozir.ivi.part"),
                                  QStringLiteral("2024030513derozir.ivi.part-marvolt-0a1b2c"),
                                  QStringLiteral("Marvolt.ini.part-123abc"),
                                  QStringLiteral("report.rmf.part-marvolt-abcdef-journal")}));
        const QString liveName = QFileInfo(live.path()).fileName();
        const QStringList kept{QStringLiteral("2024030511derozir.ivi.part"), QStringLiteral("archive.part-000001"),
                               QStringLiteral("derozir.ivi"), QStringLiteral("notes.part-final.txt")};
        QCOMPARE(names(d), sorted(kept + QStringList{liveName, liveName + QStringLiteral("-journal")}));
        // Once its writer is gone, it goes with its journal.
        live.remove();
        QCOMPARE(names(d), sorted(kept));
    }

    // An operator's file named like a partial one (of this version or of an
    // earlier one) is never taken, however old, with its journal-like companion;
    // the program's own names of earlier versions go.
    void operatorsFilesNamedLikePartialsStay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        for (const char* n :
             {"archive.part-000001", "archive.part-000001-journal", "photo.jpg.part-abcdef", "notes.ivi.part",
              "old.ivi.restore", "book.xls.part", "st.rmf.part-0a1b2c", "derozir.ivi.part-marvolt",
              "x.part-marvolt-12345", "x.part-marvolt-12345g", "Marvolt.ini.bak.part-123456", "derozir.ivi.part-12345g",
              "derozir.txt.part-123456", "123derozir.ivi.part-0a1b2c", "derozir.v1.ivi.part"})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
        for (const char* n :
             {"Marvolt.secrets.part-0a1b2c", "Marvolt.secrets.kept.part", "Marvolt.ini.part-abcdef",
              "derozir.ivi.restore", "derozir.ivi.restore.part-3d4e5f", "derozir.before-rekey-20240301090000.ivi.part",
              "derozir.before-restore-20240301090000-2.ivi.part-0a1b2c", "derozir.v3-20240301090000.ivi.part",
              "2024030514derozir.ivi.part", "report.rmf.part-marvolt-0a1b2c", "any.thing.part-marvolt-ffffff"})
            QTest::newRow(n) << QString::fromLatin1(n) << true;
    }
    void operatorsFilesNamedLikePartialsStay() {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(name);
        plant(path, 3600, "the operator's bytes");
        const QStringList removed = WholeFile::sweep(tmp.path());
        QCOMPARE(removed.contains(name), ours);
        QCOMPARE(QFileInfo::exists(path), !ours);
        if (!ours)
            QCOMPARE(read(path), QByteArray("the operator's bytes"));
        QCOMPARE(WholeFile::partialTarget(name).isEmpty(), !ours);
    }

    // A whole-file save never sweeps the folder it writes into (it may be one
    // the operator chose for an export); a key file's partial is owner-only from
    // its first byte; a save that fails leaves no partial.
    void wholeFileSavesFollowTheRule() {
        QTemporaryDir tmp;
        const QString d = tmp.path() + QLatin1Char('/');
        const QString secrets = d + QStringLiteral("Marvolt.secrets");
        plant(d + QStringLiteral("Marvolt.secrets.part-marvolt-123abc"));
        plant(d + QStringLiteral("archive.part-000001"));
        WholeFile::Partial other; // another program's save in progress
        QVERIFY(other.create(d + QStringLiteral("Marvolt.ini")));
        QFile::Permissions during;
        QVERIFY(WholeFile::save(
            secrets,
            [&](QIODevice& dev) {
                for (const QString& n : names(d))
                    if (n.startsWith(QStringLiteral("Marvolt.secrets.part-marvolt-")) && !n.endsWith("123abc"))
                        during = QFile::permissions(d + n);
                return dev.write("k=1\n") == 4;
            },
            nullptr, WholeFile::Mode::OwnerOnly));
        QCOMPARE(during & 0x0077, QFileDevice::Permissions());
        QVERIFY(during & QFileDevice::ReadOwner);
        const QStringList before{QStringLiteral("Marvolt.secrets"),
                                 QStringLiteral("Marvolt.secrets.part-marvolt-123abc"),
                                 QStringLiteral("archive.part-000001"), QFileInfo(other.path()).fileName()};
        QCOMPARE(names(d), sorted(before));

        WholeFile::failWritesAfter(2);
        QString error;
        QVERIFY(!WholeFile::save(secrets, QByteArray("k=2\n"), &error, WholeFile::Mode::OwnerOnly));
        WholeFile::failWritesAfter(-1);
        QVERIFY2(error.startsWith(QStringLiteral("磁盘空间已满")), qPrintable(error));
        QCOMPARE(read(secrets), QByteArray("k=1\n"));
        QCOMPARE(names(d), sorted(before));
    }

    // The cause a message names, from the system's error or the engine's code.
    void causesAreNamed_data() {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("todo");
        QTest::newRow("full disk") << 13 << 0 << QStringLiteral("磁盘空间已满") << QStringLiteral("请腾出磁盘空间");
        QTest::newRow("journal not creatable on a full disk")
            << 14 << int(ENOSPC) << QStringLiteral("磁盘空间已满") << QStringLiteral("请腾出磁盘空间");
        QTest::newRow("key error after a full disk")
            << 26 << int(ENOSPC) << QStringLiteral("磁盘空间已满") << QStringLiteral("请腾出磁盘空间");
        QTest::newRow("quota") << 10 << int(EDQUOT) << QStringLiteral("磁盘配额已用完")
                               << QStringLiteral("请腾出磁盘空间");
        QTest::newRow("no permission") << 14 << int(EACCES) << QStringLiteral("没有写入权限")
                                       << QStringLiteral("请让本程序的用户可以写入");
        QTest::newRow("read-only disk") << 10 << int(EROFS) << QStringLiteral("文件夹只读")
                                        << QStringLiteral("请换一个可写的磁盘");
        QTest::newRow("key error after a disk error")
            << 26 << int(EIO) << QStringLiteral("磁盘读写错误") << QStringLiteral("请检查磁盘");
        QTest::newRow("no file locks") << 0 << int(ENOLCK) << QStringLiteral("所在的文件系统不支持文件锁")
                                       << QStringLiteral("支持文件锁的磁盘");
        QTest::newRow("in use") << 5 << 0 << QStringLiteral("文件正被其他程序使用") << QStringLiteral("请关闭");
        QTest::newRow("wrong key") << 26 << 0 << QStringLiteral("数据库密钥不对") << QStringLiteral("Marvolt.secrets");
        QTest::newRow("another call's own reason")
            << 14 << int(ENAMETOOLONG) << QStringLiteral("文件操作失败（") << QStringLiteral("请检查磁盘");
    }
    void causesAreNamed() {
        QFETCH(int, engine);
        QFETCH(int, err);
        QFETCH(QString, cause);
        QFETCH(QString, todo);
        FileFault::clear();
        FileFault::record(err);
        const QString text = FileFault::reason(FileFault::classify(engine));
        FileFault::clear();
        QVERIFY2(text.startsWith(QStringLiteral("\n原因：") + cause), qPrintable(text));
        QVERIFY2(text.section(QLatin1Char('\n'), 2).contains(todo), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("后再试。")), qPrintable(text));
    }

    // The engine makes a new file and, when that fails, tries the name again
    // read-only: the cause kept is the failed create's, on a disk without a free
    // file entry and in a folder it may not write, not the retry's "no such file".
    void engineRetryDoesNotHideTheCause_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no file entry left") << QStringLiteral("entries") << QStringLiteral("磁盘上的文件数已达上限");
        QTest::newRow("read-only disk") << QStringLiteral("read-only") << QStringLiteral("文件夹只读");
        QTest::newRow("no permission") << QStringLiteral("permission") << QStringLiteral("没有写入权限");
    }
    void engineRetryDoesNotHideTheCause() {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        SmallDisk disk;
        if (!disk.available())
            QSKIP(qPrintable(disk.why()));
        const QString file = disk.path() + QStringLiteral("t.ivi");
        {
            db::Connection c;
            c.open(file, QStringLiteral("k"), true);
            c.exec(QStringLiteral("create table t (v text)"));
        }
        const QByteArray before = read(file);
        DiskFault failing(disk, fault);
        QVERIFY(failing.applied());
        // A write needs the engine's journal: a new file beside the database.
        int code = 0;
        FileFault::clear();
        try {
            db::Connection c;
            c.open(file, QStringLiteral("k"));
            c.exec(QStringLiteral("insert into t values('x')"));
        } catch (const db::DbError& e) {
            code = e.code();
        }
        const FileFault::Fault f = FileFault::classify(code, disk.path());
        failing.lift();
        QVERIFY(code != 0);
        QVERIFY2(FileFault::cause(f).startsWith(cause), qPrintable(FileFault::cause(f)));
        QCOMPARE(read(file), before);
        QCOMPARE(names(disk.path()), QStringList{QStringLiteral("t.ivi")});
    }

    // A rename into place whose folder cannot be synced is undone like any failed
    // write: the earlier file has its name and bytes again, the new one is back
    // under its own name; a kept copy's name is given up again.
    void failedFolderSyncUndoesTheRename() {
        QTemporaryDir tmp;
        const QString target = tmp.filePath(QStringLiteral("Marvolt.secrets"));
        const QString fresh = tmp.filePath(QStringLiteral("Marvolt.secrets.new"));
        plant(target, 0, "old");
        plant(fresh, 0, "new");
        {
            Injected io(FileFault::Call::FolderSync, EIO);
            FileFault::clear();
            QVERIFY(!WholeFile::replace(fresh, target));
        }
        QCOMPARE(FileFault::last().cause, FileFault::Cause::IoError);
        QCOMPARE(read(target), QByteArray("old"));
        QCOMPARE(read(fresh), QByteArray("new"));
        QCOMPARE(names(tmp.path()), sorted({QStringLiteral("Marvolt.secrets"), QStringLiteral("Marvolt.secrets.new")}));
        // Without an earlier file the target is gone again.
        const QString none = tmp.filePath(QStringLiteral("Marvolt.ini"));
        {
            Injected io(FileFault::Call::FolderSync, EIO);
            QVERIFY(!WholeFile::replace(fresh, none));
        }
        QVERIFY(!QFileInfo::exists(none));
        QCOMPARE(read(fresh), QByteArray("new"));
        // A kept copy.
        {
            Injected io(FileFault::Call::FolderSync, EIO);
            QVERIFY(WholeFile::renameUnused(fresh, [&](int n) {
                        return tmp.filePath(QStringLiteral("k%1").arg(n));
                    }).isEmpty());
        }
        QCOMPARE(read(fresh), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("k1"))));
        // The disk well again: each goes through.
        QVERIFY(WholeFile::replace(fresh, target));
        QCOMPARE(read(target), QByteArray("new"));
        QCOMPARE(names(tmp.path()), QStringList{QStringLiteral("Marvolt.secrets")});
    }
};

MARVOLT_TEST(TstPartialFiles)
#include "partial_test.moc"
