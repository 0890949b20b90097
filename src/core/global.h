#pragma once
#include <QMap>
#include <QString>

// The settings object: one ini file beside the program, section "judge".
//
// Several programs (workstations started from one folder) share the file. A
// program writes only the settings it changed, when it changes them: the save
// reads the file again, sets those keys and writes the whole file once; every
// other key keeps what the file holds (another program's choice), and this
// program takes it over. Nothing is written back at the end of the run but the
// keys the file lacks.
class TGlobal {
public:
    // iniPath empty: the program's folder + program file name with its extension
    // (if any) replaced by ".ini".
    explicit TGlobal(const QString& iniPath = {});
    // Adds the keys the file lacks (with this program's values); never a key the file holds.
    ~TGlobal();
    void LoadSettings();
    // Writes the settings whose fields this program changed since it read or
    // last wrote them, and the keys the file lacks. False (with the cause) when
    // the settings file could not be written; it then stays as it was.
    bool SaveSettings(QString* error = nullptr);
    // The same, and a failure is shown to the operator with its cause.
    bool SaveSettingsOrSay();
    // The operator chose `value` for the setting `field` (also a value equal to
    // the one this program read): it is stored now, over whatever the file holds.
    bool SaveSetting(QString TGlobal::*field, const QString& value, QString* error = nullptr);
    bool SaveSettingOrSay(QString TGlobal::*field, const QString& value);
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

private:
    bool save(QString TGlobal::*chosen, QString* error);
    bool sayFailure(const QString& error);
    // Each key's value as this program last read it from the file or wrote it.
    QMap<QString, QString> known_;
};

// Created before any window, freed after the message loop (writes the file back).
extern TGlobal* GlobalSettings;
