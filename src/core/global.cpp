#include "global.h"

#include "platform/db/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TGlobal* GlobalSettings = nullptr;

QString TGlobal::iniPathFor(const QString& programFile) {
    const QFileInfo exe(programFile);
    QString name = exe.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) name.truncate(dot);
    return exe.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

QString TGlobal::defaultIniPath() { return iniPathFor(QCoreApplication::applicationFilePath()); }

TGlobal::TGlobal(const QString& iniPath) : FileName(iniPath.isEmpty() ? defaultIniPath() : iniPath) {
    LoadSettings();
}

TGlobal::~TGlobal() { SaveSettings(); }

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

void TGlobal::SaveSettings() {
    IniFile ini(FileName);
    const QString s = QStringLiteral("Judge");
    ini.WriteString(s, QStringLiteral("server_name"), StrServerName);
    ini.WriteString(s, QStringLiteral("strfd"), StrFd);
    ini.WriteString(s, QStringLiteral("strtmd"), StrTmd);
    ini.WriteString(s, QStringLiteral("stryfje"), StrYfje);
    ini.WriteString(s, QStringLiteral("strtq"), StrTq);
    ini.WriteString(s, QStringLiteral("strwq"), StrWq);
    ini.WriteString(s, QStringLiteral("strmj"), StrMj);
    ini.WriteString(s, QStringLiteral("strjffs"), StrJffs);
    ini.WriteString(s, QStringLiteral("str_tqs"), StrTqs);
    ini.WriteString(s, QStringLiteral("strautopath"), StrAutoPath);
    ini.WriteString(s, QStringLiteral("strjczy"), StrJczy);
    ini.WriteString(s, QStringLiteral("strexportpath"), StrExportPath);
}
