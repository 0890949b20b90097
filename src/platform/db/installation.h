#pragma once
#include <QString>
#include <functional>

// Set-up commands of an installation (run from the command line, never from a
// window): the per-installation secrets, the factory administrator password and
// the database key. The program folder holds Marvolt.secrets and dat/derozir.ivi.
namespace Installation {

struct Report {
    bool ok = false;
    QString text; // what was done or why not, for the person at the command line
};

// Creates the owner-only secrets file when it is missing and fills in a missing
// database key or factory password with fresh random ones; an existing value is
// kept. *newAdminPassword receives the factory password when one was generated
// (shown once by the caller), else it is emptied.
Report ensureSecrets(const QString& secretsFile, QString* newAdminPassword);

// A new random factory password: stored in the secrets file and set as the
// administrator's password in the database (when the database exists). Refused
// while any program instance is open (or the lock cannot be taken).
//
// The steps, each finished before the next begins:
//   1 Marvolt.secrets.reset written (the key and the new password)
//   2 admin's password in the database changed
//   3 Marvolt.secrets.reset renamed over Marvolt.secrets
// At every moment Marvolt.secrets, or the pending Marvolt.secrets.reset, holds
// the password that logs admin in. The next run settles an ended one: when the
// database has the pending password, that run is completed (and its password
// shown); else the pending file goes and a new password is made.
Report resetAdmin(const QString& programDir, QString* newAdminPassword);

// The file reset-admin writes the new password into before the database has it.
QString pendingAdminFile(const QString& programDir);

// Encrypts the database with a new random key and stores the key in the secrets
// file. Refused while any program instance is open or while the key comes from
// the environment. Keeps a safety copy of the database and the previous secrets
// file (both still under the old key) beside the originals, each under a name no
// other file has.
//
// The steps, each finished before the next begins:
//   1 safety copy of the database (old key)      4 database re-encrypted
//   2 previous secrets kept beside (old key)     5 database verified with the new key
//   3 Marvolt.secrets.new written (new key)      6 Marvolt.secrets.new renamed over Marvolt.secrets
// A rekey ended at any point (killed, power lost) is resolved by the next run:
// while Marvolt.secrets.new exists, the key that opens the database decides: the
// old key (the engine rolls an unfinished re-encryption back) undoes the step and
// a new rekey runs; the new key completes it. A file that holds a key that still
// opens the database is never removed.
Report rekey(const QString& programDir);

// Tests: called after each finished step of a rekey (1..5 above) or a reset-admin (1..2).
void setStepHook(std::function<void(int step)> hook);
void setRekeyStepHook(std::function<void(int step)> hook);

// The file a rekey writes its new key into before the database has it.
QString pendingSecretsFile(const QString& programDir);

// Writes a copy of the database file `in`, readable with `oldKey`, to the new file
// `out`, encrypted with the installation's current key (MARVOLT_DB_PASSWORD, else
// the key of the secrets file): a backup made before a rekey, made restorable.
// Takes the lock rekey and reset-admin take, so it is refused while a program
// instance or another set-up command runs, and while a rekey has not finished.
Report rekeyBackup(const QString& programDir, const QString& in, const QString& out, const QString& oldKey);

} // namespace Installation
