#pragma once
#include <QString>

// The program's folder, with a trailing "/": dat/, backup/, report/ ... lie there.
// Tests point it at a temporary folder.
namespace ProgramDir {
QString path();
void set(const QString& dir);
QString databaseFile(); // path() + "dat/derozir.ivi"
QString secretsFile();  // path() + "Marvolt.secrets"
} // namespace ProgramDir
