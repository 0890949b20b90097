#pragma once
#include <QString>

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
// administrator's password in the database (when the database exists).
Report resetAdmin(const QString& programDir, QString* newAdminPassword);

// Encrypts the database with a new random key and stores the key in the secrets
// file. Refused while any program instance is open or while the key comes from
// the environment. Keeps a safety copy of the database and the previous secrets
// file (both still under the old key) beside the originals.
Report rekey(const QString& programDir);

// Writes a copy of the database file `in`, readable with `oldKey`, to the new file
// `out`, encrypted with `newKey` (a backup made before a rekey, made restorable).
Report rekeyBackup(const QString& in, const QString& out, const QString& oldKey, const QString& newKey);

} // namespace Installation
