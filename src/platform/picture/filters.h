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

class QByteArray;
class QLabel;
class QWidget;

namespace picture {
struct Picture;

// The picture open dialog of the picture windows: the chosen file is checked
// for storage; a refused file is named in a message. Returns the file name
// (empty when cancelled or refused; *out is then unchanged).
QString choosePictureFile(QWidget *parent, Picture *out);
// The picture save dialog: writes the shown picture; a failure is shown in a message.
void savePictureWithDialog(QWidget *parent, const Picture &pic);
// The bytes to store for a shown picture; an empty array, with the reason shown
// to the operator, when it cannot become a JPEG.
QByteArray jpegForStorage(const Picture &pic);
// A label showing a picture (a null picture clears it).
void showIn(QLabel *image, const Picture &pic);
} // namespace picture
