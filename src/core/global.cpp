#include "global.h"

#include "platform/db/filefault.h"
#include "platform/db/inifile.h"
#include "platform/ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TGlobal* GlobalSettings = nullptr;

QString TGlobal::iniPathFor(const QString& programFile) {
    const QFileInfo exe(programFile);
    QString name = exe.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return exe.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

QString TGlobal::defaultIniPath() {
    return iniPathFor(QCoreApplication::applicationFilePath());
}

namespace {
// The keys of section "judge", in the order the file lists them, with their defaults.
struct Key {
    const char* name;
    QString TGlobal::*field;
    const char* def;
};
const Key kKeys[] = {
    {"server_name", &TGlobal::StrServerName, "127.0.0.1"},
    {"strfd", &TGlobal::StrFd, "01"},
    {"strtmd", &TGlobal::StrTmd, "255"},
    {"stryfje", &TGlobal::StrYfje, "0"},
    {"strtq", &TGlobal::StrTq, "1"},
    {"strwq", &TGlobal::StrWq, "0"},
    {"strmj", &TGlobal::StrMj, "0"},
    {"strjffs", &TGlobal::StrJffs, "0"},
    {"str_tqs", &TGlobal::StrTqs, "0"},
    {"strautopath", &TGlobal::StrAutoPath, ""},
    {"strjczy", &TGlobal::StrJczy, "admin"},
    {"strexportpath", &TGlobal::StrExportPath, ""},
};
// Read as "judge", written as "Judge": section names compare without case.
const QLatin1String kSection("judge");
const QLatin1String kWrittenSection("Judge");
} // namespace

TGlobal::TGlobal(const QString& iniPath) : FileName(iniPath.isEmpty() ? defaultIniPath() : iniPath) {
    LoadSettings();
}

TGlobal::~TGlobal() {
    // Only what the file lacks: the end of the run never writes back a value
    // another program may have stored since this one read it.
    IniFile ini(FileName);
    QList<QPair<QString, QString>> missing;
    for (const Key& k : kKeys)
        if (!ini.HasKey(kSection, QLatin1String(k.name)))
            missing.append({QLatin1String(k.name), this->*k.field});
    ini.WriteStrings(kWrittenSection, missing);
}

void TGlobal::LoadSettings() {
    const IniFile ini(FileName);
    known_.clear();
    for (const Key& k : kKeys) {
        const QString name = QLatin1String(k.name);
        this->*k.field = ini.ReadString(kSection, name, QString::fromUtf8(k.def));
        known_.insert(name, this->*k.field);
    }
}

bool TGlobal::save(QString TGlobal::*chosen, QString* error) {
    // The file as it is now: keys another program stored since this one read
    // them stay, and this program takes them over.
    IniFile ini(FileName);
    QList<QPair<QString, QString>> writes;
    for (const Key& k : kKeys) {
        const QString name = QLatin1String(k.name);
        QString& value = this->*k.field;
        if (k.field == chosen || value != known_.value(name) || !ini.HasKey(kSection, name))
            writes.append({name, value});
        else
            known_.insert(name, value = ini.ReadString(kSection, name, value));
    }
    // One whole-file save: the file is the old one or the new one, never a mix.
    if (!ini.WriteStrings(kWrittenSection, writes)) {
        if (error)
            *error = ini.error();
        return false;
    }
    for (const auto& [name, value] : writes)
        known_.insert(name, value);
    return true;
}

bool TGlobal::SaveSettings(QString* error) {
    return save(nullptr, error);
}

bool TGlobal::SaveSetting(QString TGlobal::*field, const QString& value, QString* error) {
    this->*field = value;
    return save(field, error);
}

bool TGlobal::SaveSettingOrSay(QString TGlobal::*field, const QString& value) {
    QString error;
    return SaveSetting(field, value, &error) || sayFailure(error);
}

bool TGlobal::SaveSettingsOrSay() {
    QString error;
    return SaveSettings(&error) || sayFailure(error);
}

bool TGlobal::sayFailure(const QString& error) {
    // The failed save left the system's error behind: it says what to do.
    const FileFault::Fault fault = FileFault::last();
    const QString todo =
        fault.cause == FileFault::Cause::None ? QString() : QStringLiteral("\n") + FileFault::advice(fault.cause);
    Prompt::ErrorBox(QStringLiteral("设置文件“%1”保存失败：%2\n原有的设置文件保持不变。%3")
                         .arg(QDir::toNativeSeparators(FileName), error, todo));
    return false;
}
