// Set-up commands of an installation, run from the command line:
//   marvolt-setup init-secrets SECRETS_FILE     (the build runs it; makes what is missing)
//   marvolt-setup reset-admin [PROGRAM_DIR]     (new factory password for "admin")
//   marvolt-setup rekey [PROGRAM_DIR]           (new database key)
//   marvolt-setup rekey-backup OLD_SECRETS IN OUT
//       (a backup made under an older key, written as OUT under the current key;
//        OLD_SECRETS is "-" to read the old key from MARVOLT_OLD_DB_PASSWORD)
// PROGRAM_DIR defaults to the folder of this program.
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
#include <sqlite3.h>
#include <unistd.h>

namespace {
constexpr int kStopped = 75; // the exit code of a run ended by MARVOLT_SETUP_STOP_AT

[[noreturn]] void stopHere() {
    std::fflush(nullptr);
    ::_exit(kStopped);
}

// A file system layer over the engine's own that ends the process at a chosen
// write into the database file or before its journal is removed.
namespace killpoint {
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
long long writesLeft = -1; // ends at the write that takes this to 0
bool atJournalDelete = false;

struct File {
    sqlite3_file base;
    sqlite3_file* inner;
    bool database;
};
sqlite3_io_methods methods;

bool isDatabase(const char* name) {
    const char* tail = "/dat/derozir.ivi";
    const size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

sqlite3_file* in(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->inner;
}
int xClose(sqlite3_file* f) {
    return in(f)->pMethods->xClose(in(f));
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return in(f)->pMethods->xRead(in(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (reinterpret_cast<File*>(f)->database && writesLeft > 0 && --writesLeft == 0)
        stopHere();
    return in(f)->pMethods->xWrite(in(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    return in(f)->pMethods->xTruncate(in(f), s);
}
int xSync(sqlite3_file* f, int fl) {
    return in(f)->pMethods->xSync(in(f), fl);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) {
    return in(f)->pMethods->xFileSize(in(f), s);
}
int xLock(sqlite3_file* f, int l) {
    return in(f)->pMethods->xLock(in(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return in(f)->pMethods->xUnlock(in(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* r) {
    return in(f)->pMethods->xCheckReservedLock(in(f), r);
}
int xFileControl(sqlite3_file* f, int op, void* a) {
    return in(f)->pMethods->xFileControl(in(f), op, a);
}
int xSectorSize(sqlite3_file* f) {
    return in(f)->pMethods->xSectorSize(in(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return in(f)->pMethods->xDeviceCharacteristics(in(f));
}

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    file->database = name && (flags & SQLITE_OPEN_MAIN_DB) && isDatabase(name);
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    // The engine calls xClose only when pMethods is set.
    f->pMethods = file->inner->pMethods ? &methods : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (atJournalDelete && name && std::strstr(name, "/dat/derozir.ivi-journal"))
        stopHere();
    return real->xDelete(real, name, syncDir);
}

void install() {
    real = sqlite3_vfs_find(nullptr);
    shim = *real;
    shim.iVersion = 1; // open/delete/access and the rest of version 1 are enough here
    shim.zName = "marvolt-killpoint";
    shim.szOsFile = int(sizeof(File)) + real->szOsFile;
    shim.xOpen = xOpen;
    shim.xDelete = xDelete;
    methods = sqlite3_io_methods{};
    methods.iVersion = 1;
    methods.xClose = xClose;
    methods.xRead = xRead;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    sqlite3_vfs_register(&shim, 1);
}
} // namespace killpoint

void armStop() {
    const QString at = qEnvironmentVariable("MARVOLT_SETUP_STOP_AT");
    if (at.isEmpty())
        return;
    if (at.startsWith(QLatin1String("write:"))) {
        killpoint::writesLeft = at.mid(6).toLongLong();
        killpoint::install();
    } else if (at == QLatin1String("journal")) {
        killpoint::atJournalDelete = true;
        killpoint::install();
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
    // Under the stop-at layer, so a stop lands on the engine's real file calls.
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
        const QString dir = programDir(5);
        Secrets::load(dir + QStringLiteral("Marvolt.secrets"));
        const QString oldKey = a[2] == QLatin1String("-") ? qEnvironmentVariable("MARVOLT_OLD_DB_PASSWORD")
                                                          : Secrets::fileValue(a[2], QStringLiteral("db_password"));
        return finish(Installation::rekeyBackup(a[3], a[4], oldKey, Secrets::databasePassword()));
    }
    return usage();
}
