/*
 * Turns picture bytes into pixels and back with libjpeg, and moves pictures between files and
 * memory. Decoding goes through decodeJpeg, which checks the bytes and hands them to decodeInto;
 * encoding goes through encodeJpeg, which brings the pixels into a layout that encodeInto can pass
 * on row by row. The two inner functions report failure by returning false with a message, because
 * libjpeg leaves them by longjmp, and the outer ones turn that into PictureError. Loading and
 * saving files build on this pair and keep the original JPEG bytes where there are any.
 */
#include "jpegcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace picture {
namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump
// back to the caller's setjmp point with the library's message kept.
struct ErrorManager {
    // Must stay the first member: onError casts the jpeg_error_mgr pointer that libjpeg holds back
    // to ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (truncated data, corrupt entropy data) would leave grey or garbled
// parts in the picture; they stop the decode like errors.
void onMessage(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace messages, so trace output does not
    // stop the decode.
    if (level < 0)
        onError(cinfo);
}

QString pixelsText(qint64 w, qint64 h) {
    return QStringLiteral("%1×%2").arg(w).arg(h);
}

// The limit is shown in units of 万 (ten thousand): 64,000,000 / 10000 prints as 6400.
PictureError tooLarge(qint64 w, qint64 h) {
    return PictureError(QStringLiteral("图片尺寸过大（%1 像素），不能超过 %2 万像素，请先缩小图片。")
                            .arg(pixelsText(w, h))
                            .arg(MaxPixels / 10000));
}

// The product is taken in 64 bits because two int sides can overflow 32. 8000×8000 gives exactly
// 64,000,000 and passes; 8001×8000 gives 64,008,000 and is refused.
bool withinLimits(qint64 w, qint64 h) {
    return w > 0 && h > 0 && w * h <= MaxPixels;
}

// The decode itself, kept free of C++ objects with destructors between setjmp
// and a possible longjmp.
bool decodeInto(const QByteArray &bytes, QImage *out, char *message, qint64 *w, qint64 *h) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.message[0] = 0;
    *w = *h = 0;
    // An error in a libjpeg call below comes back here with err.message filled. The QImage belongs
    // to the caller, so the jump skips no destructor of it.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    *w = cinfo.image_width;
    *h = cinfo.image_height;
    // The header alone gives the size, so an oversized picture is refused before pixel memory is
    // taken. The message stays empty while *w and *h are set, which is how decodeJpeg tells this
    // case from damaged data.
    if (!withinLimits(*w, *h)) {
        jpeg_destroy_decompress(&cinfo);
        message[0] = 0;
        return false;
    }
    // libjpeg can turn YCCK into CMYK but neither into RGB, so both are read as CMYK and converted
    // in the row loop.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The format fits what each row receives: Grayscale8 and RGB888 take libjpeg's samples
    // directly, RGB32 takes the QRgb values computed from CMYK.
    const QImage::Format fmt = cmyk                                     ? QImage::Format_RGB32
                               : cinfo.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8
                                                                        : QImage::Format_RGB888;
    *out = QImage(int(cinfo.output_width), int(cinfo.output_height), fmt);
    if (out->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
        return false;
    }
    // CMYK rows go through a buffer of their own; Adobe's CMYK is stored inverted.
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                           cinfo.output_width * 4, 1)
                              : nullptr;
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar *line = out->scanLine(int(cinfo.output_scanline));
        if (!cmyk) {
            JSAMPROW row = line;
            jpeg_read_scanlines(&cinfo, &row, 1);
            continue;
        }
        jpeg_read_scanlines(&cinfo, cmykRow, 1);
        auto *px = reinterpret_cast<QRgb *>(line);
        const unsigned char *s = cmykRow[0];
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x, s += 4) {
            int c = s[0], m = s[1], y = s[2], k = s[3];
            // After this step 255 means no ink in each channel. Plain CMYK 0, 255, 255, 0 becomes
            // 255, 0, 0, 255, and the products below give pure red.
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            px[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
        }
    }
    // This reads on to the end marker and can still raise a warning, which ends in the setjmp
    // branch like the earlier ones.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// src must be Grayscale8 or RGB888, which encodeJpeg sees to. On success *buf is memory allocated
// by libjpeg, and the caller frees it.
bool encodeInto(const QImage &src, int quality, unsigned char **buf, unsigned long *size, char *message) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buf, size);
    const bool gray = src.format() == QImage::Format_Grayscale8;
    cinfo.image_width = JDIMENSION(src.width());
    cinfo.image_height = JDIMENSION(src.height());
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so the input must be described before this
    // call; the quality follows it because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const although it only reads here; constScanLine avoids
        // detaching shared pixels.
        JSAMPROW row = const_cast<uchar *>(src.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

QString fileNameOf(const QString &path) {
    return QFileInfo(path).fileName();
}

} // namespace

bool looksLikeJpeg(const QByteArray &bytes) {
    // The size test comes first so that the indexes exist. The casts matter where char is signed,
    // as 0xFF would then compare as -1.
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

QImage decodeJpeg(const QByteArray &bytes) {
    if (bytes.isEmpty())
        throw PictureError(QStringLiteral("图片数据为空，无法读取。"));
    if (!looksLikeJpeg(bytes))
        throw PictureError(QStringLiteral("图片数据不是 JPEG 格式，无法读取。"));
    QImage img;
    char message[JMSG_LENGTH_MAX];
    qint64 w = 0, h = 0;
    if (!decodeInto(bytes, &img, message, &w, &h)) {
        // Dimensions above the limit are left only by the size refusal; other failures are
        // reported as damaged data with libjpeg's text.
        if (w > 0 && h > 0 && !withinLimits(w, h))
            throw tooLarge(w, h);
        throw PictureError(QStringLiteral("图片数据已损坏，无法读取（%1）。").arg(QString::fromLocal8Bit(message)));
    }
    return img;
}

// *error is written on failure alone, so a caller that reuses the string must judge by the null
// image.
QImage tryDecodeJpeg(const QByteArray &bytes, QString *error) {
    try {
        return decodeJpeg(bytes);
    } catch (const PictureError &e) {
        if (error)
            *error = e.message();
        return QImage();
    }
}

QByteArray encodeJpeg(const QImage &image, int quality) {
    if (image.isNull())
        throw PictureError(QStringLiteral("没有可保存的图片。"));
    if (!withinLimits(image.width(), image.height()))
        throw tooLarge(image.width(), image.height());
    QImage src;
    if (image.format() == QImage::Format_Grayscale8) {
        src = image;
    } else if (image.hasAlphaChannel()) {
        // JPEG has no transparency: lay the picture on white as a viewer shows it.
        src = QImage(image.size(), QImage::Format_RGB888);
        // The fill must precede the drawing, since new QImage pixels are uninitialised. The
        // painter ends with this block, before encodeInto reads the rows.
        src.fill(Qt::white);
        QPainter p(&src);
        p.drawImage(0, 0, image);
    } else {
        src = image.convertToFormat(QImage::Format_RGB888);
    }
    unsigned char *buf = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX];
    const bool ok = encodeInto(src, quality, &buf, &size, message);
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char *>(buf), qsizetype(size));
    // out holds its own copy by now, and the buffer came from malloc, so it is released with free.
    std::free(buf);
    if (!ok)
        throw PictureError(QStringLiteral("图片无法转换为 JPEG（%1）。").arg(QString::fromLocal8Bit(message)));
    return out;
}

Picture fromStoredJpeg(const QByteArray &bytes) {
    Picture p;
    p.image = decodeJpeg(bytes);
    p.jpeg = bytes;
    return p;
}

Picture loadPictureFile(const QString &path) {
    QFile f(path);
    if (!f.exists())
        throw PictureError(QStringLiteral("图片文件不存在：%1").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("无法打开图片文件：%1（%2）").arg(path, f.errorString()));
    // Checked before readAll so that an oversized file is not pulled into memory.
    if (f.size() > MaxFileBytes)
        throw PictureError(QStringLiteral("图片文件过大（%1 MB），不能超过 %2 MB：%3")
                               .arg(f.size() / (1024 * 1024))
                               .arg(MaxFileBytes / (1024 * 1024))
                               .arg(fileNameOf(path)));
    const QByteArray bytes = f.readAll();
    f.close();
    if (bytes.isEmpty())
        throw PictureError(QStringLiteral("图片文件是空的：%1").arg(fileNameOf(path)));

    Picture p;
    if (looksLikeJpeg(bytes)) {
        try {
            p.image = decodeJpeg(bytes);
        } catch (const PictureError &e) {
            throw PictureError(fileNameOf(path) + QStringLiteral("：") + e.message());
        }
        p.jpeg = bytes;
        p.fileFormat = "jpeg";
        return p;
    }
    // Another format: decided by the content, never by the file name.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // A file Qt recognises as JPEG although it failed the signature test above is refused here.
    if (format.isEmpty() || format == "jpeg" || format == "jpg")
        throw PictureError(QStringLiteral("所选文件不是可以使用的图片（请选择 JPEG 或 BMP、PNG 等图片文件）：%1")
                               .arg(fileNameOf(path)));
    const QSize size = reader.size();
    if (size.isValid() && !withinLimits(size.width(), size.height()))
        throw tooLarge(size.width(), size.height());
    QImage img = reader.read();
    if (img.isNull())
        throw PictureError(QStringLiteral("图片文件无法读取：%1（%2）").arg(fileNameOf(path), reader.errorString()));
    // Some formats cannot tell their size before decoding; for those this is the first check that
    // sees it.
    if (!withinLimits(img.width(), img.height()))
        throw tooLarge(img.width(), img.height());
    // Encoding comes before the move empties img. The picture shows the pixels as read, while the
    // lossy JPEG is kept for storage.
    p.jpeg = encodeJpeg(img);
    p.image = std::move(img);
    p.fileFormat = format;
    return p;
}

void savePictureFile(const Picture &pic, const QString &path) {
    if (pic.isNull())
        throw PictureError(QStringLiteral("没有可保存的图片。"));
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpg")
        format = "jpeg";
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    // A name such as "car.xyz" takes the format the picture was loaded in, for example png; a
    // stored picture has none and becomes bmp.
    if (format != "jpeg" && !writable.contains(format))
        format = pic.fileFormat.isEmpty() ? "bmp" : pic.fileFormat;

    QByteArray data;
    if (format == "jpeg") {
        // toJpeg may encode and throw, so it runs before the target file is opened.
        data = pic.toJpeg();
    } else {
        // QSaveFile replaces the target only in commit(), so a throw before that leaves an
        // existing file as it was.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            throw PictureError(QStringLiteral("图片保存失败：%1（%2）").arg(path, out.errorString()));
        QImageWriter w(&out, format);
        if (!w.write(pic.image) || !out.commit())
            throw PictureError(QStringLiteral("图片保存失败：%1（%2）").arg(path, w.errorString()));
        return;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        throw PictureError(QStringLiteral("图片保存失败：%1（%2）").arg(path, out.errorString()));
}

} // namespace picture
