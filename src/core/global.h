#pragma once
#include <QString>

// The settings object: one ini file beside the program, section "judge".
class TGlobal {
public:
    // iniPath empty: the program's folder + program file name with its extension
    // (if any) replaced by ".ini".
    explicit TGlobal(const QString& iniPath = {});
    ~TGlobal();
    void LoadSettings();
    // False (with the cause) when the settings file could not be written; it then stays as it was.
    bool SaveSettings(QString* error = nullptr);
    // The same, and a failure is shown to the operator with its cause.
    bool SaveSettingsOrSay();
    static QString defaultIniPath();
    // The settings file of a program file: same folder, extension (if any) replaced by ".ini".
    static QString iniPathFor(const QString& programFile);

    QString FileName;
    QString StrServerName;
    QString StrFd;
    QString StrTmd;
    QString StrYfje;
    QString StrTq;
    QString StrWq;
    QString StrMj;
    QString StrJffs;
    QString StrTqs;
    QString StrAutoPath;
    QString StrJczy;
    // The folder of the last export, where the next export's save dialog starts.
    QString StrExportPath;
};

// Created before any window, freed after the message loop (writes the file back).
extern TGlobal* GlobalSettings;
