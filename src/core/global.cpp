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

TGlobal::TGlobal(const QString& iniPath) : FileName(iniPath.isEmpty() ? defaultIniPath() : iniPath) {
    LoadSettings();
}

TGlobal::~TGlobal() {
    SaveSettings();
}

void TGlobal::LoadSettings() {
    const IniFile ini(FileName);
    const QString s = QStringLiteral("judge");
    StrServerName = ini.ReadString(s, QStringLiteral("server_name"), QStringLiteral("127.0.0.1"));
    StrFd = ini.ReadString(s, QStringLiteral("strfd"), QStringLiteral("01"));
    StrTmd = ini.ReadString(s, QStringLiteral("strtmd"), QStringLiteral("255"));
    StrYfje = ini.ReadString(s, QStringLiteral("stryfje"), QStringLiteral("0"));
    StrTq = ini.ReadString(s, QStringLiteral("strtq"), QStringLiteral("1"));
    StrWq = ini.ReadString(s, QStringLiteral("strwq"), QStringLiteral("0"));
    StrMj = ini.ReadString(s, QStringLiteral("strmj"), QStringLiteral("0"));
    StrJffs = ini.ReadString(s, QStringLiteral("strjffs"), QStringLiteral("0"));
    StrTqs = ini.ReadString(s, QStringLiteral("str_tqs"), QStringLiteral("0"));
    StrAutoPath = ini.ReadString(s, QStringLiteral("strautopath"), QString());
    StrJczy = ini.ReadString(s, QStringLiteral("strjczy"), QStringLiteral("admin"));
    StrExportPath = ini.ReadString(s, QStringLiteral("strexportpath"), QString());
}

bool TGlobal::SaveSettings(QString* error) {
    IniFile ini(FileName);
    const QString s = QStringLiteral("Judge");
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("server_name"), StrServerName},
        {QStringLiteral("strfd"), StrFd},
        {QStringLiteral("strtmd"), StrTmd},
        {QStringLiteral("stryfje"), StrYfje},
        {QStringLiteral("strtq"), StrTq},
        {QStringLiteral("strwq"), StrWq},
        {QStringLiteral("strmj"), StrMj},
        {QStringLiteral("strjffs"), StrJffs},
        {QStringLiteral("str_tqs"), StrTqs},
        {QStringLiteral("strautopath"), StrAutoPath},
        {QStringLiteral("strjczy"), StrJczy},
        {QStringLiteral("strexportpath"), StrExportPath},
    };
    // One whole-file save: the file is the old one or the new one, never a mix.
    if (ini.WriteStrings(s, values))
        return true;
    if (error)
        *error = ini.error();
    return false;
}

bool TGlobal::SaveSettingsOrSay() {
    QString error;
    if (SaveSettings(&error))
        return true;
    // The failed save left the system's error behind: it says what to do.
    const FileFault::Fault fault = FileFault::last();
    const QString todo =
        fault.cause == FileFault::Cause::None ? QString() : QStringLiteral("\n") + FileFault::advice(fault.cause);
    Prompt::ErrorBox(QStringLiteral("设置文件“%1”保存失败：%2\n原有的设置文件保持不变。%3")
                         .arg(QDir::toNativeSeparators(FileName), error, todo));
    return false;
}
