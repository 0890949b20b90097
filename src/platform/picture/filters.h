#pragma once
#include <QString>

namespace picture {

// The picture open and save dialogs' filters, in the "description|patterns|..."
// form the picture windows are specified with.
extern const char *const OpenDialogFilter;
extern const char *const SaveDialogFilter;

// "desc|*.a;*.b|desc2|*.c" as a Qt file-dialog filter "desc (*.a *.b);;desc2 (*.c)";
// an entry without patterns takes the patterns named in its description.
QString dialogFilter(const QString &pipeFilter);

} // namespace picture
