#pragma once
#include <QList>
#include <QPair>
#include <QString>

// A plain ini file as the Windows profile routines read and write it:
// section and key names compare without case, values are text, a line that
// is neither "[section]" nor "key=value" is ignored on reading.
class IniFile {
public:
    explicit IniFile(const QString& path);
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The file holds the key (with any value, an empty one too).
    bool HasKey(const QString& section, const QString& key) const;
    // Writes go to the file at once; the section keeps its existing spelling. A
    // failed write leaves the file as it was and keeps the cause in error().
    bool WriteString(const QString& section, const QString& key, const QString& value);
    // Several keys in one save: the file afterwards holds all of them or, when
    // the save fails, is the old file as a whole.
    bool WriteStrings(const QString& section, const QList<QPair<QString, QString>>& values);
    const QString& error() const { return error_; }
    const QString& path() const { return path_; }

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    void load();
    bool save();
    const QString* find(const QString& section, const QString& key) const;
    QString path_;
    QString error_;
    bool unsaved_ = false; // the last save failed: the file lacks what this object holds
    QList<Section> sections_;
};
