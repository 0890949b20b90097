#pragma once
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
} // namespace Secrets

// Operator passwords are kept as Argon2id hashes.
namespace PasswordHash {
QString hash(const QString& plain);
bool verify(const QString& stored, const QString& plain);
} // namespace PasswordHash
