/*
 * Supplies the program's two secrets and hashes operator passwords. load() fills two in-memory
 * strings from an ini file, provided its permissions are private; the getters prefer a non-empty
 * environment variable, read at each call, over those strings. The hashing half uses libsodium's
 * Argon2id and spends one verification on each check, whether or not the stored text is a usable
 * hash.
 */
#include "secrets.h"

#include "inifile.h"

#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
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

// A missing path or a directory counts as not private. Read or write permission for group or
// others is enough to refuse the file.
bool fileIsPrivate(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    const auto p = QFile::permissions(path);
    return !(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

void load(const QString& secretsFile) {
    // Cleared before the check, so a refused file leaves both empty instead of keeping values from
    // an earlier load.
    dbPw().clear();
    adminPw().clear();
    if (!fileIsPrivate(secretsFile))
        return;
    IniFile ini(secretsFile);
    dbPw() = ini.ReadString(QStringLiteral("secrets"), QStringLiteral("db_password"), QString());
    adminPw() = ini.ReadString(QStringLiteral("secrets"), QStringLiteral("admin_password"), QString());
}

QString fileValue(const QString& secretsFile, const QString& key) {
    if (!fileIsPrivate(secretsFile))
        return {};
    return IniFile(secretsFile).ReadString(QStringLiteral("secrets"), key, QString());
}

QByteArray fileText(const QString& dbPassword, const QString& adminPassword) {
    return "; Secrets of this installation: the database key and the administrator's factory\n"
           "; password. Owner-only; never copy it where others can read it.\n"
           "[secrets]\ndb_password=" +
           dbPassword.toUtf8() + "\nadmin_password=" + adminPassword.toUtf8() + "\n";
}

bool write(const QString& secretsFile, const QString& dbPassword, const QString& adminPassword) {
    return WholeFile::save(secretsFile, fileText(dbPassword, adminPassword), nullptr, WholeFile::Mode::OwnerOnly);
}

QString randomDatabaseKey() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const QString key = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    // Wipes the raw key from the stack once its hex form has been copied out.
    sodium_memzero(bytes, sizeof bytes);
    return key;
}

QString randomAdminPassword() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    // randombytes_uniform gives 0 to 8999999 without bias, so the sum runs from 1000000 to
    // 9999999: seven digits, the first never zero.
    return QString::number(1000000 + randombytes_uniform(9000000));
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
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure. The outcome is kept, and after a failure each call throws.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium cannot be initialised");
}

QString hash(const QString& plain) {
    init();
    const QByteArray p = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The resulting text carries its own random salt and limits, so hashing one password twice
    // gives different texts and verify() needs no further parameters.
    if (crypto_pwhash_str(out, p.constData(), p.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

namespace {
std::atomic<long long> g_verifications{0};

// A hash of random bytes nobody knows, made with the same limits as every stored hash.
const QByteArray& nobodysHash() {
    // Made once, on first use. If hashing throws, the static stays unset and the next call tries
    // again.
    static const QByteArray h = [] {
        unsigned char secret[16];
        randombytes_buf(secret, sizeof secret);
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(out, reinterpret_cast<const char*>(secret), sizeof secret,
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            throw std::runtime_error("out of memory while hashing a password");
        return QByteArray(out);
    }();
    return h;
}
} // namespace

bool verify(const QString& stored, const QString& plain) {
    init();
    const QByteArray p = plain.toUtf8();
    // Text without this prefix is swapped for nobodysHash(), so the costly check below still runs;
    // `usable` then forces the result to false even if that check matched.
    const bool usable = stored.startsWith(QLatin1String("$argon2id$"));
    const QByteArray s = usable ? stored.toLatin1() : nobodysHash();
    ++g_verifications;
    const bool match = crypto_pwhash_str_verify(s.constData(), p.constData(), p.size()) == 0;
    return usable && match;
}

void verifyNothing(const QString& plain) {
    // An empty stored text lacks the prefix, which leads verify() to the substitute hash.
    verify(QString(), plain);
}

void prepare() {
    init();
    // Otherwise the first check without a usable hash would cost two Argon2id runs: one to make
    // the substitute and one to verify against it.
    nobodysHash();
}

long long verifications() {
    return g_verifications.load();
}

} // namespace PasswordHash
