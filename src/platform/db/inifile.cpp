/*
 * Keeps an ini file in memory as an ordered list of sections with key and value pairs, and
 * rewrites the file as a whole when a value changes. Construction parses the file once; after
 * that, lookups use only the sections in memory. Writes merge into those same sections first and
 * then save, so a failed save leaves the object ahead of the file. Saving rebuilds the text from
 * the parsed sections alone, so comment lines and ignored lines do not survive it.
 */
#include "inifile.h"

#include "wholefile.h"

#include <QFile>

IniFile::IniFile(const QString& path) : path_(path) {
    load();
}

void IniFile::load() {
    sections_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray raw = f.readAll();
    // Our own files are UTF-8; an old file in the local code page keeps its ASCII values.
    const QString text = QString::fromUtf8(raw);
    Section* cur = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also takes the \r that splitting at \n leaves on CRLF lines; without it "[a]\r"
        // would not end with a bracket.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            cur = nullptr;
            // A repeated header continues the section already stored, so a name occurs once in the
            // list and lookups need not merge.
            for (Section& s : sections_)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                    cur = &s;
            if (!cur) {
                sections_.append(Section{name, {}});
                cur = &sections_.last();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines before the first header, lines without "=" (-1) and lines with an empty key
        // (0). Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
        if (!cur || eq <= 0)
            continue;
        const QString k = line.left(eq).trimmed();
        const QString v = line.mid(eq + 1).trimmed();
        bool found = false;
        for (auto& e : cur->entries)
            if (e.first.compare(k, Qt::CaseInsensitive) == 0)
                found = true; // first one wins
        if (!found)
            cur->entries.append({k, v});
    }
}

// The result points into sections_, so it must be used before the next write changes the list.
const QString* IniFile::find(const QString& section, const QString& key) const {
    for (const Section& s : sections_) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& e : s.entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return &e.second;
    }
    return nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QString* v = find(section, key);
    return v ? *v : def;
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
    return find(section, key) != nullptr;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    return WriteStrings(section, {{key, value}});
}

bool IniFile::WriteStrings(const QString& section, const QList<QPair<QString, QString>>& values) {
    Section* cur = nullptr;
    for (Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            cur = &s;
    if (!cur) {
        sections_.append(Section{section, {}});
        cur = &sections_.last();
    }
    bool changed = false;
    for (const auto& [key, value] : values) {
        bool found = false;
        for (auto& e : cur->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
                // Values compare with case, unlike keys; the key keeps its stored spelling.
                changed = changed || e.second != value;
                e.second = value;
                found = true;
            }
        if (!found) {
            cur->entries.append({key, value});
            changed = true;
        }
    }
    // The file holds the values already: nothing to write (and to sync).
    if (!changed && !unsaved_)
        return true;
    return save();
}

bool IniFile::save() {
    QString text;
    for (const Section& s : sections_) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const auto& e : s.entries)
            text += e.first + QLatin1Char('=') + e.second + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    // A failed save (a full disk) keeps the file as it was; the cause stays for the caller.
    error_.clear();
    // Remembering the failure makes the next write try again, even when it brings the same values.
    unsaved_ = !WholeFile::save(path_, text.toUtf8(), &error_);
    return !unsaved_;
}
