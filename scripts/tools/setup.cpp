// Set-up commands of an installation, run from the command line:
//   marvolt-setup init-secrets SECRETS_FILE     (the build runs it; makes what is missing)
//   marvolt-setup reset-admin [PROGRAM_DIR]     (new factory password for "admin")
//   marvolt-setup rekey [PROGRAM_DIR]           (new database key)
//   marvolt-setup rekey-backup OLD_SECRETS IN OUT
//       (a backup made under an older key, written as OUT under the current key;
//        OLD_SECRETS is "-" to read the old key from MARVOLT_OLD_DB_PASSWORD)
// PROGRAM_DIR defaults to the folder of this program. rekey-backup writes OUT under
// that installation's current key and, like rekey and reset-admin, only while no
// program instance and no other set-up command runs there.
//
// Tests end the tool where a kill could land: MARVOLT_SETUP_STOP_AT=N ends it after
// step N of a rekey or a reset-admin, =write:K at the K-th page written into the database file,
// =journal just before the engine removes the database's journal (the moment a
// re-encryption becomes final).
#include "platform/db/filefault.h"
#include "platform/db/installation.h"
#include "platform/db/secrets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {
constexpr int kStopped = 75; // the exit code of a run ended by MARVOLT_SETUP_STOP_AT

[[noreturn]] void stopHere() {
    std::fflush(nullptr);
    ::_exit(kStopped);
}

// The live database file: the stop-at seam counts only its writes.
bool isDatabase(const char* name) {
    const char* tail = "/dat/derozir.ivi";
    const size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

void armStop() {
    const QString at = qEnvironmentVariable("MARVOLT_SETUP_STOP_AT");
    if (at.isEmpty())
        return;
    if (at.startsWith(QLatin1String("write:"))) {
        // Ends at the write into the database file that takes this to 0.
        auto writesLeft = std::make_shared<long long>(at.mid(6).toLongLong());
        FileFault::setEngineHooks({[writesLeft](const char* path) {
                                       if (isDatabase(path) && --*writesLeft == 0)
                                           stopHere();
                                   },
                                   {}});
    } else if (at == QLatin1String("journal")) {
        FileFault::setEngineHooks({{}, [](const char* path) {
                                       if (std::strstr(path, "/dat/derozir.ivi-journal"))
                                           stopHere();
                                   }});
    } else {
        const int step = at.toInt();
        Installation::setStepHook([step](int done) {
            if (done == step)
                stopHere();
        });
    }
}

int usage() {
    std::fprintf(stderr, "usage: marvolt-setup init-secrets SECRETS_FILE\n"
                         "       marvolt-setup reset-admin [PROGRAM_DIR]\n"
                         "       marvolt-setup rekey [PROGRAM_DIR]\n"
                         "       marvolt-setup rekey-backup OLD_SECRETS|- IN.ivi OUT.ivi [PROGRAM_DIR]\n");
    return 2;
}

// The factory password is shown to whoever ran the set-up; the secrets file keeps it.
void showAdminPassword(const QString& pw, const QString& secretsFile) {
    std::printf("\n"
                "==================================================================\n"
                "  Operator \"admin\" logs in with the factory password:  %s\n"
                "  It is kept in %s (readable by its owner only).\n"
                "  Change it in 系统维护 -> 操作员管理;\n"
                "  scripts/setup reset-admin replaces it with a new one.\n"
                "==================================================================\n\n",
                qPrintable(pw), qPrintable(QDir::toNativeSeparators(secretsFile)));
    std::fflush(stdout);
}

int finish(const Installation::Report& r) {
    std::fputs(qPrintable(r.text), r.ok ? stdout : stderr);
    if (!r.ok && !r.text.endsWith(QLatin1Char('\n')))
        std::fputs("\n", stderr);
    return r.ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FileFault::installEngineLayer();
    const QStringList a = app.arguments();
    if (a.size() < 2)
        return usage();
    const QString cmd = a[1];
    auto programDir = [&](int at) {
        return QDir(a.size() > at ? a[at] : QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    };
    QString pw;
    if (cmd == QLatin1String("init-secrets") && a.size() == 3) {
        const Installation::Report r = Installation::ensureSecrets(a[2], &pw);
        if (!pw.isEmpty())
            showAdminPassword(pw, QFileInfo(a[2]).absoluteFilePath());
        return finish(r);
    }
    if (cmd == QLatin1String("reset-admin") && a.size() <= 3) {
        armStop();
        const Installation::Report r = Installation::resetAdmin(programDir(2), &pw);
        if (!pw.isEmpty())
            showAdminPassword(pw, programDir(2) + QStringLiteral("Marvolt.secrets"));
        return finish(r);
    }
    if (cmd == QLatin1String("rekey") && a.size() <= 3) {
        armStop();
        return finish(Installation::rekey(programDir(2)));
    }
    if (cmd == QLatin1String("rekey-backup") && (a.size() == 5 || a.size() == 6)) {
        const bool fromEnv = a[2] == QLatin1String("-");
        const QString oldKey = fromEnv ? qEnvironmentVariable("MARVOLT_OLD_DB_PASSWORD")
                                       : Secrets::fileValue(a[2], QStringLiteral("db_password"));
        if (oldKey.isEmpty())
            return finish({false, fromEnv ? QStringLiteral("MARVOLT_OLD_DB_PASSWORD is not set")
                                          : QStringLiteral("%1 holds no db_password, or others may read it (chmod 600 "
                                                           "%1)")
                                                .arg(a[2])});
        // The current key is read under the set-up commands' lock.
        return finish(Installation::rekeyBackup(programDir(5), a[3], a[4], oldKey));
    }
    return usage();
}
