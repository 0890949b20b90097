#include "secrets.h"

#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <stdexcept>

namespace {
QString& dbPw() {
    static QString s;
    return s;
}
QString& adminPw() {
    static QString s;
    return s;
}
} // namespace

namespace Secrets {

bool fileIsPrivate(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isFile()) return false;
    const auto p = QFile::permissions(path);
    return !(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

void load(const QString& secretsFile) {
    dbPw().clear();
    adminPw().clear();
    if (!fileIsPrivate(secretsFile)) return;
    IniFile ini(secretsFile);
    dbPw() = ini.ReadString(QStringLiteral("secrets"), QStringLiteral("db_password"), QString());
    adminPw() = ini.ReadString(QStringLiteral("secrets"), QStringLiteral("admin_password"), QString());
}

QString databasePassword() {
    const QByteArray env = qgetenv("MARVOLT_DB_PASSWORD");
    return env.isEmpty() ? dbPw() : QString::fromUtf8(env);
}

QString adminFactoryPassword() {
    const QByteArray env = qgetenv("MARVOLT_ADMIN_PASSWORD");
    return env.isEmpty() ? adminPw() : QString::fromUtf8(env);
}

} // namespace Secrets

namespace PasswordHash {

static void init() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium cannot be initialised");
}

QString hash(const QString& plain) {
    init();
    const QByteArray p = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), p.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& plain) {
    init();
    if (stored.isEmpty()) return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray p = plain.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), p.constData(), p.size()) == 0;
}

} // namespace PasswordHash
