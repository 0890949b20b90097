#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

// Pictures of vehicles, drivers and accidents are stored as JPEG bytes. JPEG is
// read and written with libjpeg directly; QImage only holds the pixels.
namespace picture {

// A picture that cannot be read, written or accepted; what() is the operator's message.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Largest picture accepted, in pixels (a 64-megapixel photo still fits).
constexpr qint64 MaxPixels = 64LL * 1000 * 1000;
// Largest picture file accepted for storage.
constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;

// True when the bytes begin with a JPEG start-of-image marker.
bool looksLikeJpeg(const QByteArray &bytes);

// Decodes JPEG bytes. Corrupt, truncated or oversized data throws PictureError;
// libjpeg's warnings (premature end, bad Huffman code) count as errors too, so
// a half-grey picture is never shown as if it were whole.
QImage decodeJpeg(const QByteArray &bytes);
// The same without throwing: a null image and the reason in *error.
QImage tryDecodeJpeg(const QByteArray &bytes, QString *error = nullptr);

// Encodes a picture as baseline JPEG (transparent parts become white).
QByteArray encodeJpeg(const QImage &image, int quality = 90);

// A picture as a window holds it: the pixels, plus the JPEG bytes it came from
// when it came from a JPEG file (those are stored untouched) and the format of
// the file it was loaded from.
struct Picture {
    QImage image;
    QByteArray jpeg;       // original JPEG bytes, empty when the picture is only pixels
    QByteArray fileFormat; // "jpeg", "png", "bmp" ... of the loaded file; empty for stored pictures
    bool isNull() const { return image.isNull(); }
    // JPEG bytes for storage: the original bytes, or the pixels encoded.
    QByteArray toJpeg() const { return jpeg.isEmpty() ? encodeJpeg(image) : jpeg; }
};

// A picture file chosen by the operator, checked for storage: a JPEG keeps its
// own bytes once they decode; another picture format readable by QImage is
// encoded to JPEG; anything else, or a picture too large, throws PictureError.
Picture loadPictureFile(const QString &path);

// A stored picture (JPEG bytes from the database); throws PictureError.
Picture fromStoredJpeg(const QByteArray &bytes);

// Writes a picture to a file in the format its extension names (.jpg/.jpeg keep
// the original JPEG bytes when there are any, .bmp, .png ...); a name without a
// known extension gets the format the picture was loaded in, else bitmap data.
// Throws PictureError when nothing could be written.
void savePictureFile(const Picture &pic, const QString &path);

} // namespace picture
