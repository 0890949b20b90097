// What killed restores leave beside the database goes with the next restore; two
// restores within one second keep both safety copies; one restore at a time.
#include "admin/xtbf.h"
#include "core/windowregistry.h"
#include "fixture.h"
#include "platform/db/clock.h"
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"
#include "platform/db/instancelock.h"
#include "platform/db/secrets.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace BackupFixture;

namespace {
void restoreFrom(TestEnv& env, const QString& backup) {
    WindowRegistry::open(QStringLiteral("TFormxtbf"));
    TFormxtbf* w = Formxtbf;
    QVERIFY(w);
    w->rb3->click();
    FileDialogs::queueAnswer(backup);
    w->BitBtn5->click();
    env.prompts.answer(Prompt::mrYes);
    click(w, "spb2");
}

QStringList datFiles(TestEnv& env) {
    return QDir(env.dir() + QStringLiteral("dat")).entryList(QDir::Files);
}
} // namespace

class TestRestoreLeftovers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedRestoresLeaveNothingBehindTheNext() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
        const QString backup = env.dir() + QStringLiteral("copy.ivi");
        db::DbCopy::copyTo(db::Connection::main(), backup, Secrets::databasePassword());
        // Interrupted restores: partial safety copies with their journals and
        // incoming copies, as this program names them and as earlier versions
        // did (those without a hold go once nothing has written them for a while).
        const QString dat = env.dir() + QStringLiteral("dat/");
        for (const char* name : {"derozir.before-restore-20240301080000.ivi.part",
                                 "derozir.before-restore-20240301080000.ivi.part-journal", "derozir.ivi.restore",
                                 "derozir.ivi.restore-journal", "derozir.before-restore-20240302080000.ivi.part-0a1b2c",
                                 "derozir.before-restore-20240302080000.ivi.part-0a1b2c-journal",
                                 "derozir.ivi.restore.part-3d4e5f", "derozir.ivi.restore.part-3d4e5f-journal"}) {
            writeFile(dat + QLatin1String(name), QByteArray("partial"));
            QFile f(dat + QLatin1String(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // A whole safety copy of an earlier restore is kept, not a leftover.
        writeFile(dat + QStringLiteral("derozir.before-restore-20240301070000.ivi"), QByteArray("kept"));

        restoreFrom(env, backup);
        QVERIFY2(env.prompts.last().startsWith(QStringLiteral("数据已经恢复!")), qPrintable(env.prompts.last()));
        QCOMPARE(datFiles(env), (QStringList{QStringLiteral("derozir.before-restore-20240301070000.ivi"),
                                             QStringLiteral("derozir.before-restore-20240305090000.ivi"),
                                             QStringLiteral("derozir.copy.lock"), QStringLiteral("derozir.ivi"),
                                             QStringLiteral("derozir.restore.lock")}));

        // A second restore in the same second keeps the first one's copy.
        env.prompts.clear();
        restoreFrom(env, backup);
        const QString second = dat + QStringLiteral("derozir.before-restore-20240305090000-2.ivi");
        QVERIFY2(env.prompts.last().contains(QDir::toNativeSeparators(second)), qPrintable(env.prompts.last()));
        QVERIFY(QFileInfo::exists(dat + QStringLiteral("derozir.before-restore-20240305090000.ivi")));
        QVERIFY(QFileInfo::exists(second));
    }

    // While another restore runs, a restore is refused and removes nothing.
    void oneRestoreAtATime() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        const QString backup = env.dir() + QStringLiteral("copy.ivi");
        db::DbCopy::copyTo(db::Connection::main(), backup, Secrets::databasePassword());
        const QString partial = env.dir() + QStringLiteral("dat/derozir.ivi.restore");
        writeFile(partial, QByteArray("in progress"));
        const db::InstanceLock other(db::InstanceLock::restoreFileFor(env.dir()), db::InstanceLock::Exclusive);
        QVERIFY(other.held());
        restoreFrom(env, backup);
        QCOMPARE(env.prompts.last(), QStringLiteral("另一个程序正在恢复数据，请等它完成后再试！"));
        QVERIFY(QFileInfo::exists(partial));
        QVERIFY(
            QDir(env.dir() + QStringLiteral("dat")).entryList({QStringLiteral("derozir.before-restore-*")}).isEmpty());
    }
};

MARVOLT_TEST(TestRestoreLeftovers)
#include "leftovers_test.moc"
