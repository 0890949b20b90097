#pragma once
#include <QByteArray>
#include <QString>

// Secrets the program needs but never shows or logs: the database password and
// the administrator's factory password. An environment variable overrides the
// owner-only secrets file beside the program.
namespace Secrets {
// Reads <file>; ignored unless only its owner may read it.
void load(const QString& secretsFile);
QString databasePassword();     // MARVOLT_DB_PASSWORD or [secrets] db_password
QString adminFactoryPassword(); // MARVOLT_ADMIN_PASSWORD or [secrets] admin_password
bool fileIsPrivate(const QString& path);
// The values of the file itself, without the environment (empty when missing or not private).
QString fileValue(const QString& secretsFile, const QString& key);
// The text of a secrets file.
QByteArray fileText(const QString& dbPassword, const QString& adminPassword);
// Writes both secrets to <file> in one step (a finished owner-only file is renamed over it).
bool write(const QString& secretsFile, const QString& dbPassword, const QString& adminPassword);
// A fresh database key: 32 random bytes as 64 hex digits.
QString randomDatabaseKey();
// A fresh factory password under the login's rules: 7 random digits, no leading zero.
QString randomAdminPassword();
} // namespace Secrets

// Operator passwords are kept as Argon2id hashes.
namespace PasswordHash {
QString hash(const QString& plain);
// Always one Argon2id verification, also when `stored` is empty or not a hash:
// an unknown operator costs the same work as a wrong password.
bool verify(const QString& stored, const QString& plain);
// Verifies against a hash of no one's password, for a code that has no row.
void verifyNothing(const QString& plain);
// Makes the hash that verifyNothing uses ahead of the first login attempt.
void prepare();
// Verifications run so far (tests count the work of a login).
long long verifications();
} // namespace PasswordHash
