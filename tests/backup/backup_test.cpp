/*
 * Exercises the backup and restore window, the folder dialogs it opens and the copying beneath
 * them, on real encrypted database files. A test builds a TestEnv, mostly logs in and opens the
 * window, and queues the answers to questions and dialogs before the click that asks for them,
 * because a click runs to its end before the next line. Results are checked from three sides: the
 * recorded prompts, the files left in the folders, and the rows in the database. Write faults and
 * upgrade steps are global switches, so a test that sets them has to set them back.
 */
#include "admin/qdlj.h"
#include "admin/qdlj2.h"
#include "admin/ts.h"
#include "admin/xtbf.h"
#include "core/global.h"
#include "fixture.h"
#include "platform/db/clock.h"
#include "platform/db/dbcopy.h"
#include "platform/db/filefault.h"
#include "platform/db/query.h"
#include "platform/db/schemaupgrade.h"
#include "platform/db/secrets.h"
#include "platform/db/wholefile.h"
#include "support/registry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <cerrno>
#include <cstring>

using namespace BackupFixture;

namespace {
// The text is compared after the notice has been hidden again; the label keeps it, which shows
// that the backup had set it.
const QString kTipBackup = QStringLiteral("系统正在进行数据备份,请稍候...");
// The question comes before the chosen file is examined, so it also appears in front of the
// refusals of foreign or absent files.
const QString kRestoreQuestion =
    QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!");
const QString kNotOurs = QStringLiteral("所选文件不是本系统的数据文件,不能恢复！");

// Opening goes through the registry, as in the program, which sets the global Formxtbf. The
// returned pointer is good only while the window is open: a successful backup or restore closes it
// and resets Formxtbf, so a test that goes on must call this again.
TFormxtbf* openBackup() {
    WindowRegistry::open(QStringLiteral("TFormxtbf"));
    return Formxtbf;
}

// Chooses the restore source through the "..." file dialog, as the operator does.
void chooseSource(TFormxtbf* w, const QString& file) {
    // This click must come first: it enables the source field and gives it the focus, and the
    // "..." button is shown only while that field or the button itself has the focus.
    w->rb3->click();
    // The answer has to be waiting before the button is clicked, because the file dialog is opened
    // and answered inside that click.
    FileDialogs::queueAnswer(file);
    w->BitBtn5->click();
}

// A keyed database file made here, with the given statements.
void makeDatabase(const QString& path, const QString& key, const QString& sql) {
    db::Connection c;
    // The third argument is given where the file does not exist yet and has to be created. Opens
    // of existing files leave it out.
    c.open(path, key, true);
    c.exec(sql);
}

// What a database holds, table by table: copies made through the engine are
// encrypted afresh, so their bytes differ while their contents are the same.
QStringList dump(db::Connection* c) {
    QStringList out;
    db::Query tables(c);
    // SQLite's own tables are left out, as they are bookkeeping and not data of the program.
    // Sorting by name gives two databases the same table order, so their dumps can be compared as
    // plain lists.
    tables.SQL.Add(
        QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name"));
    tables.Open();
    for (tables.First(); !tables.Eof(); tables.Next()) {
        const QString t = tables.Fields(0).AsString();
        db::Query q(c);
        // A table name cannot be bound as a parameter in SQL, so it is joined into the text. The
        // names come from the database itself and not from input.
        q.SQL.Add(QStringLiteral("select * from ") + t);
        q.Open();
        // The heading keeps an empty table visible: a table t without rows gives "t:0", while a
        // table that does not exist gives no line at all.
        out << t + QLatin1Char(':') + QString::number(q.RecordCount());
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row << q.Fields(i).AsString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}
// Opens the file through a connection of its own with the program's password, so the call also
// proves that a copy can be read with that key.
QStringList contents(const QString& file) {
    db::Connection c;
    c.open(file, Secrets::databasePassword());
    return dump(&c);
}
// The argument is not used; it only selects this overload, which reads the live database through
// the main connection that the window uses as well.
QStringList contents(TestEnv&) {
    return dump(&db::Connection::main());
}

// This one value serves as the marker in the restore tests: it is changed after a copy was taken,
// so reading it tells which state the live database is in.
QString orgName(TestEnv& env) {
    return env.scalar(QStringLiteral("select gsmc from cl_sygsmcb")).toString();
}
} // namespace

class TestBackupWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithTheDefaultFolder() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        // Two folders must not be mixed up: Edit1 is the target of a backup made by hand, Edit213
        // the automatic folder from the settings. The different names, backup and auto, show which
        // field got which.
        GlobalSettings->StrAutoPath = env.dir() + QStringLiteral("auto");
        TFormxtbf* w = openBackup();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("数据备份与恢复"));
        QVERIFY(w->RadioButton1->isChecked());
        QCOMPARE(w->Edit1->text(), env.dir() + QStringLiteral("backup"));
        QVERIFY(!w->Edit1->isEnabled());
        QVERIFY(!w->BitBtn4->isEnabled());
        QVERIFY(!w->Edit2->isEnabled());
        QCOMPARE(w->Edit213->text(), env.dir() + QStringLiteral("auto"));
        // A second open keeps the one window.
        WindowRegistry::open(QStringLiteral("TFormxtbf"));
        QCOMPARE(Formxtbf, w);
        click(w, "spSkinButton3");
        // Closing resets the global pointer, so w must not be used from here on.
        QVERIFY(!Formxtbf);
        QCOMPARE(env.unexpected(), QString());
    }

    void restoreIsForTheSuperUserOnly_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("super");
        QTest::newRow("admin") << QStringLiteral("admin") << true;
        // The code is compared without outer blanks and without regard to case, but as a whole: "
        // ADMIN " passes, while admin2 below does not.
        QTest::newRow("upper case, blanks") << QStringLiteral(" ADMIN ") << true;
        QTest::newRow("mixed case") << QStringLiteral("Admin") << true;
        QTest::newRow("operator") << QStringLiteral("op1") << false;
        QTest::newRow("admin-like") << QStringLiteral("admin2") << false;
    }
    void restoreIsForTheSuperUserOnly() {
        QFETCH(QString, code);
        QFETCH(bool, super);
        TestEnv env;
        env.loginAs(code);
        TFormxtbf* w = openBackup();
        QCOMPARE(w->spb2->isVisible(), super);
        QCOMPARE(w->rb3->isVisible(), super);
        QCOMPARE(w->Edit2->isVisible(), super);
        // Hidden even for admin, because this button follows the focus and not the rights.
        QVERIFY(!w->BitBtn5->isVisible());
        QVERIFY(w->spb1->isVisible());
        if (super)
            return;
        // The handler asks as well: a non-admin restore changes nothing.
        const QString backup = env.dir() + QStringLiteral("copy.ivi");
        QVERIFY(QFile::copy(env.dbFile(), backup));
        // Changed after the copy was made: had the restore gone through, the old name would be
        // back.
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='changed'"));
        w->rb3->setChecked(true);
        w->Edit2->setText(backup);
        // The button is hidden from this operator, so the handler is called directly. That tests
        // the check inside it, which has to hold even when the visible controls are bypassed.
        w->spb2Click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("您不是admin操作员，没有此功能！")});
        QCOMPARE(orgName(env), QStringLiteral("changed"));
    }

    void backupNeedsAnExistingFolder() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        TFormxtbf* w = openBackup();
        // The default folder has not been created, and the window must say so instead of creating
        // it.
        click(w, "spb1");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("路径不存在，不能备份！")});
        QCOMPARE(captions(env), QStringList{QStringLiteral("提示")});
        QVERIFY(!QFile::exists(BackupFileIn(env.dir() + QStringLiteral("backup"))));
        QVERIFY(tsfm()->isHidden());
        QCOMPARE(tsfm()->Label1->text(), kTipBackup);
        QVERIFY(Formxtbf); // stays open
        QVERIFY(connected(env));
    }

    void backupRefusesTheRestoreChoiceAndTheDatabaseFolder() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        TFormxtbf* w = openBackup();
        // With the restore choice selected there is no backup target, so the first click below is
        // refused. Only the second one gets as far as checking the folder.
        w->rb3->click();
        click(w, "spb1");
        w->RadioButton2->click();
        QVERIFY(w->Edit1->isEnabled());
        // The trailing slash is part of the case: the path must be recognised as the database's
        // own folder however it ends. A backup there would be called derOzir.ivi, which differs
        // from derozir.ivi only in case and is the same file on a file system that ignores case.
        w->Edit1->setText(env.dir() + QStringLiteral("dat/"));
        click(w, "spb1");
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("请您先选择备份路径！"), QStringLiteral("备份路径不对，不能备份！")}));
        QCOMPARE(QDir(env.dir() + QStringLiteral("dat")).entryList(QDir::Files),
                 QStringList{QStringLiteral("derozir.ivi")});
        QVERIFY(connected(env));
        QCOMPARE(env.unexpected(), QString());
    }

    // A backup, changes, and a restore of that backup: the changes are gone.
    void backupAndRestoreRoundTrip() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString folder = env.dir() + QStringLiteral("backup");
        QVERIFY(QDir().mkpath(folder));
        TFormxtbf* w = openBackup();
        click(w, "spb1");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据备份完毕")});
        QVERIFY(!Formxtbf); // a successful backup closes the window
        const QString backup = BackupFileIn(folder);
        QCOMPARE(QFileInfo(backup).fileName(), QStringLiteral("derOzir.ivi"));
        QCOMPARE(contents(backup), contents(env));
        // Qt keeps one hex digit per class of user: 0x0070 covers the group and 0x0007 all others.
        // An empty result means that neither has any access.
        QCOMPARE(QFile::permissions(backup) & 0x0077, QFileDevice::Permissions()); // owner-only
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("derOzir.ivi")});
        QVERIFY(connected(env));

        // One changed row and one new row: the restore has to bring back the old value and also
        // remove what was added since.
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='after the backup'"));
        env.exec(QStringLiteral("insert into cl_sscdb (sscd) values ('新车队')"));
        env.prompts.clear();

        w = openBackup();
        chooseSource(w, backup);
        QCOMPARE(w->Edit2->text(), backup);
        env.prompts.answer(Prompt::mrYes);
        // The second is part of the safety copy's name, so the clock is pinned to make it
        // predictable: 14:10:07 on 2024-03-05 becomes 20240305141007.
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(14, 10, 7)));
        click(w, "spb2");
        // The replaced database is kept beside it, and the message says where.
        const QString safety = env.dir() + QStringLiteral("dat/derozir.before-restore-20240305141007.ivi");
        QCOMPARE(env.prompts.texts(),
                 (QStringList{kRestoreQuestion, QStringLiteral("数据已经恢复!\n原有的数据已保存为：") + safety}));
        QVERIFY(!Formxtbf);
        QVERIFY(connected(env));
        QCOMPARE(orgName(env), QStringLiteral("岚拓车辆管理使用单位"));
        QCOMPARE(env.count(QStringLiteral("cl_sscdb"), QStringLiteral("sscd='新车队'")), 0);
        QCOMPARE(QFile::permissions(env.dbFile()) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(
            QDir(env.dir() + QStringLiteral("dat")).entryList({QStringLiteral("*.ivi")}, QDir::Files),
            (QStringList{QStringLiteral("derozir.before-restore-20240305141007.ivi"), QStringLiteral("derozir.ivi")}));
        QCOMPARE(QFile::permissions(safety) & 0x0077, QFileDevice::Permissions());
        {
            db::Connection kept;
            // The safety copy must hold the state just before the restore, including the latest
            // change, and not that of the backup. This is the operator's way back after restoring
            // the wrong file.
            kept.open(safety, Secrets::databasePassword());
            db::Query q(&kept);
            q.SQL.Add(QStringLiteral("select gsmc from cl_sygsmcb"));
            q.Open();
            QCOMPARE(q.Fields(0).AsString(), QStringLiteral("after the backup"));
        }
        QVERIFY(QFile::exists(backup)); // the backup itself stays
        QCOMPARE(env.unexpected(), QString());
    }

    void backupReplacesTheEarlierOneOnlyWhenWhole() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString folder = env.dir() + QStringLiteral("mine");
        QVERIFY(QDir().mkpath(folder));
        const QString backup = BackupFileIn(folder);
        // Not a database at all, which does not matter here: it only has to be recognised
        // afterwards as untouched.
        writeFile(backup, "an older backup");

        // The copy runs out of disk half-way: the older backup stays whole, no
        // part of the copy stays, and the failure is told with its cause.
        TFormxtbf* w = openBackup();
        w->RadioButton2->click();
        w->Edit1->setText(folder);
        // A positive count lets the copy get under way before writes fail with "disk full". A
        // count of 0 makes them fail from the start, and -1 switches the fault off.
        WholeFile::failWritesAfter(40000, ENOSPC);
        click(w, "spb1");
        // Switched off before the first check, since a failing QCOMPARE leaves the test at once
        // and the fault would then hit the tests that follow.
        WholeFile::failWritesAfter(-1);
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("数据备份出错，请确定退出了所有应用程序！\n原因：磁盘空间已满（%1）。\n"
                                            "请腾出磁盘空间后再试。")
                                 .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)))});
        QVERIFY(Formxtbf);
        // The text written above, "an older backup", is 15 bytes long, so the old file was neither
        // emptied nor partly overwritten.
        QCOMPARE(QFile(backup).size(), qint64(15));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("derOzir.ivi")});
        QVERIFY(connected(env));
        QVERIFY(tsfm()->isHidden());

        env.prompts.clear();
        // The same window is used again: after a failure it has to be ready for another try, this
        // time replacing the older file.
        click(w, "spb1");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据备份完毕")});
        QCOMPARE(contents(backup), contents(env));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("derOzir.ivi")});
    }

    // Files that are not a database of this program are refused; the live
    // database stays as it was and the connection works.
    void restoreRefusesWhatIsNotOurDatabase_data() {
        QTest::addColumn<QString>("kind");
        // Each row fails for another reason: no database, no content, the right tables under a
        // different key, and the right key with all but one of the expected tables absent. All
        // four must lead to the same message.
        QTest::newRow("text file") << QStringLiteral("text");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("another key") << QStringLiteral("key");
        QTest::newRow("without our tables") << QStringLiteral("tables");
    }
    void restoreRefusesWhatIsNotOurDatabase() {
        QFETCH(QString, kind);
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='live'"));
        const QString source = env.dir() + QStringLiteral("source.ivi");
        // The length 27 is given because the text holds a zero byte, where a plain C string would
        // end. The first 16 bytes are the header of an unencrypted SQLite file, so a check of the
        // header alone would be fooled.
        if (kind == QLatin1String("text"))
            writeFile(source, QByteArray("SQLite format 3\0 not really", 27).repeated(200));
        else if (kind == QLatin1String("empty"))
            writeFile(source, QByteArray());
        else if (kind == QLatin1String("key"))
            makeDatabase(source, Secrets::databasePassword() + QStringLiteral("x"),
                         QStringLiteral("create table userk(dm text); create table yhqxb(a); create table "
                                        "cl_sscdb(sscd); create table cl_sygsmcb(gsmc);"));
        else
            makeDatabase(source, Secrets::databasePassword(), QStringLiteral("create table userk(dm text);"));
        // The digest is taken with the connection closed, so that no open connection can alter the
        // file while it is read. The window needs the connection again, hence env.connect() after
        // it.
        db::Connection::main().close();
        const QByteArray before = digest(env.dbFile());
        env.connect();

        TFormxtbf* w = openBackup();
        chooseSource(w, source);
        env.prompts.answer(Prompt::mrYes);
        click(w, "spb2");
        QCOMPARE(env.prompts.texts(), (QStringList{kRestoreQuestion, kNotOurs}));
        QVERIFY(Formxtbf);
        QVERIFY(connected(env));
        QCOMPARE(orgName(env), QStringLiteral("live"));
        // Closed again for the same reason as above. Equal digests are stricter than equal rows:
        // not a single byte of the live file may have changed.
        db::Connection::main().close();
        QCOMPARE(digest(env.dbFile()), before);
        // Nothing beside the database but the lock that keeps restores apart.
        QCOMPARE(QDir(env.dir() + QStringLiteral("dat")).entryList(QDir::Files),
                 (QStringList{QStringLiteral("derozir.ivi"), QStringLiteral("derozir.restore.lock")}));
        QVERIFY(tsfm()->isHidden());
    }

    void restoreAsksForItsSource() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString backup = env.dir() + QStringLiteral("copy.ivi");
        QVERIFY(QFile::copy(env.dbFile(), backup));
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='live'"));
        TFormxtbf* w = openBackup();
        // Not chosen, then chosen without a file.
        click(w, "spb2");
        // The choice alone is not enough: the source field is still empty, so the same message
        // comes a second time.
        w->rb3->click();
        click(w, "spb2");
        // A file that is not there.
        w->Edit2->setText(env.dir() + QStringLiteral("gone.ivi"));
        env.prompts.answer(Prompt::mrYes);
        click(w, "spb2");
        // The question answered No.
        w->Edit2->setText(backup);
        env.prompts.answer(Prompt::mrNo);
        click(w, "spb2");
        // Four clicks give five prompts. The first two stop before the question; the third asks
        // it, gets Yes and only then finds the file gone; the fourth asks it, gets No and ends
        // without another word.
        QCOMPARE(env.prompts.texts(),
                 (QStringList{QStringLiteral("请您先选择需恢复的源数据路径！"),
                              QStringLiteral("请您先选择需恢复的源数据路径！"), kRestoreQuestion,
                              QStringLiteral("以前备份的路径或文件找不到,不能恢复！"), kRestoreQuestion}));
        QCOMPARE(orgName(env), QStringLiteral("live"));
        QVERIFY(Formxtbf);
        QCOMPARE(env.unexpected(), QString());
    }

    void radioButtonsSwitchTheFields() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        TFormxtbf* w = openBackup();
        w->RadioButton2->click();
        QVERIFY(w->Edit1->isEnabled() && w->BitBtn4->isEnabled() && !w->Edit2->isEnabled());
        // Only digits, Latin letters and Backspace reach the folder field.
        w->Edit1->clear();
        // The slash, the dash and the dot are dropped, so "ab/1-c.d" becomes "ab1cd". The filter
        // works on key presses; the other tests put full paths into the field with setText, which
        // is not filtered.
        QTest::keyClicks(w->Edit1, QStringLiteral("ab/1-c.d"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("ab1cd"));
        // A widget receives the keyboard focus only in the active window. Without this line
        // hasFocus() below could be false although the program asked for the focus.
        QApplication::setActiveWindow(w);
        w->rb3->click();
        QVERIFY(w->Edit2->isEnabled() && !w->Edit1->isEnabled());
        // The source's "..." shows while the source field or the button has the focus.
        QVERIFY(w->Edit2->hasFocus());
        QVERIFY(w->BitBtn5->isVisible());
        w->spb1->setFocus();
        QVERIFY(!w->BitBtn5->isVisible());
        w->RadioButton1->click();
        // Going back to the default choice also discards what was typed, here "ab1cd".
        QCOMPARE(w->Edit1->text(), env.dir() + QStringLiteral("backup"));
        QVERIFY(!w->Edit1->isEnabled() && !w->Edit2->isEnabled() && !w->BitBtn4->isEnabled());
    }
};

// Copies of a database in use: consistent copies, and a restore that other
// instances holding the file open take part in.
class TestBackupSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Another instance is in the middle of a write: the backup holds the
    // committed data only and is sound.
    void backupDuringAnotherInstancesWrite() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString folder = env.dir() + QStringLiteral("backup");
        QVERIFY(QDir().mkpath(folder));
        db::Connection other;
        other.open(env.dbFile(), Secrets::databasePassword());
        // "begin immediate" takes the write lock at once, and the transaction stays open during
        // the entire backup. The copy must succeed beside it without waiting for the commit.
        other.exec(QStringLiteral("begin immediate; insert into cl_sscdb (sscd) values ('未提交');"));
        TFormxtbf* w = openBackup();
        click(w, "spb1");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("数据备份完毕")});
        other.exec(QStringLiteral("commit"));
        db::Connection copy;
        copy.open(BackupFileIn(folder), Secrets::databasePassword());
        QVERIFY(db::DbCopy::quickCheck(copy));
        db::Query q(&copy);
        q.SQL.Add(QStringLiteral("select count(*) from cl_sscdb where sscd='未提交'"));
        q.Open();
        QCOMPARE(q.Fields(0).AsInteger(), 0);
        // The commit came after the copy, so the row exists in the live database and not in the
        // backup. This shows that the 0 above is due to the moment of copying and not to a lost
        // insert.
        QCOMPARE(env.count(QStringLiteral("cl_sscdb"), QStringLiteral("sscd='未提交'")), 1);
    }

    // A kept copy, proven either way, is the database as it was while another
    // instance held a write; a full disk leaves no copy and the database as it was.
    void keptCopyIsTheDatabaseAsItWas_data() {
        // The proof is carried as an int and cast back at the call, which saves registering the
        // enum with Qt's meta-type system for the data table.
        QTest::addColumn<int>("proof");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("structure") << int(db::DbCopy::Proof::Structure) << false;
        QTest::newRow("complete") << int(db::DbCopy::Proof::Complete) << false;
        QTest::newRow("structure, disk full") << int(db::DbCopy::Proof::Structure) << true;
        QTest::newRow("complete, disk full") << int(db::DbCopy::Proof::Complete) << true;
    }
    void keptCopyIsTheDatabaseAsItWas() {
        QFETCH(int, proof);
        QFETCH(bool, diskFull);
        TestEnv env;
        // The version is stored in the file header and not in a table, so contents() would not
        // notice its loss. A value of 7 set here has to be found again in the copy.
        env.exec("pragma user_version = 7");
        const QStringList before = contents(env);
        db::Connection other;
        other.open(env.dbFile(), Secrets::databasePassword());
        other.exec(QStringLiteral("begin immediate; insert into cl_sscdb (sscd) values ('未提交');"));
        const QString target = env.dir() + QStringLiteral("dat/derozir.v7-20240305090000.ivi");
        QString kept;
        if (diskFull)
            WholeFile::failWritesAfter(40000, ENOSPC);
        // A failed copy is reported by an exception, and kept then stays empty. Nothing is checked
        // in the handler: with a full disk the empty name is expected, and without one the
        // comparison with target fails.
        try {
            kept = db::DbCopy::copyToKept(db::Connection::main(), target, Secrets::databasePassword(),
                                          db::DbCopy::Proof(proof));
        } catch (const db::DbError&) {
        }
        // The fault goes off before anything else is done with the database, so neither the
        // rollback nor a check can run into it.
        WholeFile::failWritesAfter(-1);
        other.exec(QStringLiteral("rollback"));
        QCOMPARE(contents(env), before);
        if (diskFull) {
            QVERIFY(kept.isEmpty());
            // The second asterisk also catches names with something added after .ivi, so a
            // half-written file under a temporary name would show up.
            QCOMPARE(QDir(env.dir() + "dat").entryList({"*.ivi*"}, QDir::Files), QStringList{"derozir.ivi"});
            return;
        }
        QCOMPARE(kept, target);
        QCOMPARE(contents(kept), before);
        db::Connection copy;
        copy.open(kept, Secrets::databasePassword());
        QVERIFY(db::DbCopy::quickCheck(copy));
        db::Query q(&copy);
        q.SQL.Add(QStringLiteral("pragma user_version"));
        q.Open();
        QCOMPARE(q.Fields(0).AsInteger(), 7);
    }

    // Another instance keeps its connection across the restore: it goes on with
    // the restored data, not with a file renamed away under it.
    void restoreReachesAnotherOpenInstance() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString backup = env.dir() + QStringLiteral("copy.ivi");
        // The engine's copy is taken before the name is changed, so the backup holds the original
        // name and the live file holds "live".
        db::DbCopy::copyTo(db::Connection::main(), backup, Secrets::databasePassword());
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='live'"));
        db::Connection other;
        other.open(env.dbFile(), Secrets::databasePassword());
        // Each call runs a new query on the same connection, so it shows what the other instance
        // sees at that moment and not a result it fetched earlier.
        auto otherName = [&] {
            db::Query q(&other);
            q.SQL.Add(QStringLiteral("select gsmc from cl_sygsmcb"));
            q.Open();
            return q.Fields(0).AsString();
        };
        QCOMPARE(otherName(), QStringLiteral("live"));
        TFormxtbf* w = openBackup();
        chooseSource(w, backup);
        env.prompts.answer(Prompt::mrYes);
        click(w, "spb2");
        QVERIFY(env.prompts.last().startsWith(QStringLiteral("数据已经恢复!")));
        QCOMPARE(orgName(env), QStringLiteral("岚拓车辆管理使用单位"));
        QCOMPARE(otherName(), QStringLiteral("岚拓车辆管理使用单位"));
        // What the other instance writes now lands in the live file.
        other.exec(QStringLiteral("insert into cl_sscdb (sscd) values ('其它实例')"));
        // Written through the other connection and read through the main one: both must still be
        // on the same file after the restore.
        QCOMPARE(env.count(QStringLiteral("cl_sscdb"), QStringLiteral("sscd='其它实例'")), 1);
    }

    // A backup made by an older program is upgraded once restored.
    void restoreOfAnOlderBackupIsUpgraded() {
        db::Schema::setSteps({{1, QStringLiteral("create table x_later (iid integer primary key autoincrement);")}});
        // The destructor brings the built-in steps back on every way out, including the early
        // return of a failing check. It is declared before env and so runs after env has been torn
        // down.
        struct Reset {
            ~Reset() { db::Schema::useBuiltinSteps(); }
        } reset;
        TestEnv env;
        db::Schema::setVersion(db::Connection::main(), 0); // older than these steps
        env.loginAs(QStringLiteral("admin"));
        const QString backup = env.dir() + QStringLiteral("older.ivi");
        // The order matters: the copy is taken at version 0, and only then is the live database
        // upgraded to 1. The restore therefore puts an older schema into a current program and has
        // to upgrade it again.
        db::DbCopy::copyTo(db::Connection::main(), backup, Secrets::databasePassword());
        db::Schema::upgrade(db::Connection::main(), Secrets::databasePassword()); // the live one is current
        QCOMPARE(db::Schema::version(db::Connection::main()), 1);
        TFormxtbf* w = openBackup();
        chooseSource(w, backup);
        env.prompts.answer(Prompt::mrYes);
        click(w, "spb2");
        QVERIFY(env.prompts.last().endsWith(QStringLiteral("\n恢复的数据已从版本0升级到版本1。")));
        QCOMPARE(db::Schema::version(db::Connection::main()), 1);
        // The count could not be read if the table did not exist, so this also shows that the
        // upgrade step ran on the restored data.
        QCOMPARE(env.count(QStringLiteral("x_later")), 0);
    }

    // A backup of a newer program's database is refused; nothing changes.
    void restoreRefusesANewerDatabase() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString backup = env.dir() + QStringLiteral("newer.ivi");
        db::DbCopy::copyTo(db::Connection::main(), backup, Secrets::databasePassword());
        {
            db::Connection c;
            c.open(backup, Secrets::databasePassword());
            // One above the program's own version, whatever that is, so the test stays valid when
            // upgrade steps are added. The block ends here to close the file before the window
            // reads it.
            db::Schema::setVersion(c, db::Schema::programVersion() + 1);
        }
        env.exec(QStringLiteral("update cl_sygsmcb set gsmc='live'"));
        TFormxtbf* w = openBackup();
        chooseSource(w, backup);
        env.prompts.answer(Prompt::mrYes);
        click(w, "spb2");
        QCOMPARE(env.prompts.texts(),
                 (QStringList{kRestoreQuestion, QStringLiteral("所选备份的数据版本比本程序新,不能恢复！")}));
        QCOMPARE(orgName(env), QStringLiteral("live"));
        QCOMPARE(QDir(env.dir() + QStringLiteral("dat")).entryList({QStringLiteral("*.ivi")}, QDir::Files),
                 QStringList{QStringLiteral("derozir.ivi")});
    }
};

// Both dialogs are modal, so each test registers its handler first and then clicks the button that
// opens one: BitBtn4 for the folder of a backup by hand, BitBtn151 for the automatic folder.
// Capturing locals by reference is allowed because the handler runs inside that click.
class TestFolderPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupFolderPickerFillsThePath() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString target = env.dir() + QStringLiteral("usb");
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inner")));
        writeFile(target + QStringLiteral("/old.ivi"), "x");
        writeFile(target + QStringLiteral("/note.txt"), "x");
        TFormxtbf* w = openBackup();
        w->RadioButton2->click();
        // Filled inside the handler but compared after the click, because a failing check in the
        // handler leaves only the handler and the test would run on.
        QStringList files;
        Modal::intercept(QStringLiteral("Tqdljfm"), [&](QDialog* d) {
            auto* p = static_cast<Tqdljfm*>(d);
            QCOMPARE(p->windowTitle(), QStringLiteral("确定路径"));
            // Double-clicking the folder list walks into a folder.
            p->setFolder(env.dir());
            QListWidget* dirs = p->DirectoryListBox1;
            QListWidgetItem* usb = nullptr;
            // The entry is searched by its trimmed text, so neither its position in the list nor
            // blanks around the name matter.
            for (int i = 0; i < dirs->count(); ++i)
                if (dirs->item(i)->text().trimmed() == QLatin1String("usb"))
                    usb = dirs->item(i);
            QVERIFY(usb);
            emit dirs->itemDoubleClicked(usb);
            for (int i = 0; i < p->FileListBox1->count(); ++i)
                files << p->FileListBox1->item(i)->text();
            p->BitBtn2->click();
        });
        click(w, "BitBtn4");
        // note.txt lies in the same folder and must not be listed: the file list shows the .ivi
        // files only.
        QCOMPARE(files, QStringList{QStringLiteral("old.ivi")});
        QCOMPARE(w->Edit1->text(), target);

        // The root gives the root itself, without a doubled separator.
        Modal::intercept(QStringLiteral("Tqdljfm"), [](QDialog* d) {
            auto* p = static_cast<Tqdljfm*>(d);
            p->setFolder(QStringLiteral("/"));
            p->BitBtn2->click();
        });
        click(w, "BitBtn4");
        QCOMPARE(w->Edit1->text(), QStringLiteral("/"));
        // The root already ends in a separator, so joining must give /derOzir.ivi and not
        // //derOzir.ivi.
        QCOMPARE(BackupFileIn(w->Edit1->text()), QStringLiteral("/derOzir.ivi"));
        QCOMPARE(env.unexpected(), QString());
    }

    void theDatabaseFolderIsTurnedAway() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        TFormxtbf* w = openBackup();
        w->RadioButton2->click();
        Modal::intercept(QStringLiteral("Tqdljfm"), [&](QDialog* d) {
            auto* p = static_cast<Tqdljfm*>(d);
            p->setFolder(env.dir() + QStringLiteral("dat"));
            p->BitBtn2->click();
        });
        click(w, "BitBtn4");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("不是系统备份路径，错误的路径!")});
        // The picked folder dat must not reach the field after the message; the field shows data
        // instead.
        QCOMPARE(w->Edit1->text(), env.dir() + QStringLiteral("data"));
    }

    void newFolderIsMadeInTheShownFolder() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        TFormxtbf* w = openBackup();
        w->RadioButton2->click();
        // The answers are used up in this order, one per click on the button for a new folder.
        env.prompts.answerInput(QStringLiteral("备份2024"));
        env.prompts.answerInput(QStringLiteral("../outside"));
        env.prompts.answerInput(QString());
        QStringList listed;
        Modal::intercept(QStringLiteral("Tqdljfm"), [&](QDialog* d) {
            auto* p = static_cast<Tqdljfm*>(d);
            p->setFolder(env.dir());
            p->BitBtn1->click(); // a good name
            p->BitBtn1->click(); // a path is refused
            p->BitBtn1->click(); // empty: nothing
            // Read while the dialog is still open: the list has to show the new folder at once,
            // without the dialog being opened again.
            for (int i = 0; i < p->DirectoryListBox1->count(); ++i)
                listed << p->DirectoryListBox1->item(i)->text().trimmed();
        });
        click(w, "BitBtn4");
        QVERIFY(QFileInfo(env.dir() + QStringLiteral("备份2024")).isDir());
        QVERIFY(listed.contains(QStringLiteral("备份2024")));
        QVERIFY(!QFileInfo(env.dir() + QStringLiteral("../outside")).exists());
        QCOMPARE(env.prompts.shown().at(0).caption, QStringLiteral("新建文件夹"));
        QCOMPARE(env.prompts.shown().at(0).text, QStringLiteral("新文件夹名称："));
        QCOMPARE(env.prompts.texts().at(2), QStringLiteral("文件夹不能创建：../outside"));
        // Three questions and one refusal. The refusal has index 2, right after the second
        // question; the empty answer adds its question but no message.
        QCOMPARE(env.prompts.texts().size(), 4);
        QCOMPARE(env.unexpected(), QString());
    }

    // The automatic backup folder is written to the settings file at once.
    void automaticFolderIsStoredAtOnce() {
        TestEnv env;
        // An ordinary operator: unlike the restore, choosing the automatic folder is not reserved
        // for admin.
        env.loginAs(QStringLiteral("op1"));
        GlobalSettings->StrAutoPath = env.dir() + QStringLiteral("backup");
        // A second setting with a value other than its default, so that the check at the end shows
        // that saving the folder does not reset the rest.
        GlobalSettings->StrTqs = QStringLiteral("3");
        GlobalSettings->SaveSettings();
        const QString chosen = env.dir() + QStringLiteral("nightly");
        QVERIFY(QDir().mkpath(chosen));
        TFormxtbf* w = openBackup();
        Modal::intercept(QStringLiteral("TFormqdlj2"), [&](QDialog* d) {
            auto* p = static_cast<TFormqdlj2*>(d);
            QCOMPARE(p->windowTitle(), QStringLiteral("自动备份路径选择"));
            p->setFolder(chosen);
            p->BitBtn2->click();
            QVERIFY(!p->isVisible());
        });
        click(w, "BitBtn151");
        QCOMPARE(w->Edit213->text(), chosen);
        QCOMPARE(GlobalSettings->StrAutoPath, chosen);
        // A new TGlobal reads the file itself; GlobalSettings would show the new folder even if
        // nothing had been saved.
        const TGlobal onDisk(env.iniFile());
        QCOMPARE(onDisk.StrAutoPath, chosen);
        QCOMPARE(onDisk.StrTqs, QStringLiteral("3"));
        QCOMPARE(env.unexpected(), QString());
    }

    // On a full disk the chosen folder cannot be kept: the operator is told so
    // and the settings file keeps the folder it had.
    void automaticFolderOnAFullDisk() {
        TestEnv env;
        env.loginAs(QStringLiteral("op1"));
        const QString before = env.dir() + QStringLiteral("backup");
        GlobalSettings->StrAutoPath = before;
        // The file must hold a known folder before the fault is set, otherwise there would be
        // nothing to compare with afterwards.
        QVERIFY(GlobalSettings->SaveSettings());
        const QString chosen = env.dir() + QStringLiteral("nightly");
        QVERIFY(QDir().mkpath(chosen));
        TFormxtbf* w = openBackup();
        Modal::intercept(QStringLiteral("TFormqdlj2"), [&](QDialog* d) {
            auto* p = static_cast<TFormqdlj2*>(d);
            p->setFolder(chosen);
            // The fault covers just the click that confirms the choice. Choosing the folder
            // happens before it, and the reset follows at once so that later writes work again.
            WholeFile::failWritesAfter(0);
            p->BitBtn2->click();
            WholeFile::failWritesAfter(-1);
        });
        click(w, "BitBtn151");
        QVERIFY2(env.prompts.last().startsWith(
                     QStringLiteral("设置文件“%1”保存失败：磁盘空间已满").arg(QDir::toNativeSeparators(env.iniFile()))),
                 qPrintable(env.prompts.last()));
        // Read from disk again: a failed save must leave the earlier file whole, not emptied or
        // cut short.
        QCOMPARE(TGlobal(env.iniFile()).StrAutoPath, before);
        QCOMPARE(env.unexpected(), QString());
    }
};

// As these classes are defined in a .cpp file, the code that Qt generates for them is included as
// the last line, where the class definitions are already known.
MARVOLT_TEST(TestBackupWindow)
MARVOLT_TEST(TestBackupSafety)
MARVOLT_TEST(TestFolderPickers)
#include "backup_test.moc"
