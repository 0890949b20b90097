/*
 * Checks JPEG decoding and encoding, and loading and saving picture files, with fixture files and
 * small images built in memory. Raw bytes go through decodeJpeg or tryDecodeJpeg, files through
 * loadPictureFile, and database-style bytes through fromStoredJpeg into savePictureFile. Good
 * input is judged by size, format and near colours, because JPEG is lossy; refused input by a
 * fragment of its Chinese message. The slots share no state, so they can run in any order.
 */
#include "fixtures.h"
#include "platform/picture/jpegcodec.h"
#include "support/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace picture;

namespace {} // namespace

class PictureCodecTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesJpegFixture() {
        const QImage img = decodeJpeg(readAll(fixture("drivers_photo.jpg")));
        QCOMPARE(img.size(), QSize(48, 32));
        // The fixture's green channel rises from top to bottom.
        QVERIFY(qGreen(img.pixel(10, 30)) > qGreen(img.pixel(10, 1)) + 150);
    }

    void encodeThenDecodeKeepsSizeAndColours() {
        QImage src(20, 10, QImage::Format_RGB32);
        src.fill(QColor(200, 30, 40));
        const QByteArray jpeg = encodeJpeg(src);
        QVERIFY(looksLikeJpeg(jpeg));
        const QImage back = decodeJpeg(jpeg);
        QCOMPARE(back.size(), src.size());
        const QColor c = back.pixelColor(10, 5);
        // Lossy coding shifts the channels a little, so each may be off by at most 11: red passes
        // from 189 to 211.
        QVERIFY2(qAbs(c.red() - 200) < 12 && qAbs(c.green() - 30) < 12 && qAbs(c.blue() - 40) < 12,
                 qPrintable(c.name()));
    }

    void transparentPartsBecomeWhite() {
        QImage src(8, 8, QImage::Format_ARGB32);
        src.fill(Qt::transparent);
        const QImage back = decodeJpeg(encodeJpeg(src));
        // JPEG has no alpha. Qt::transparent is black with alpha 0, so merely dropping the alpha
        // would give a lightness near 0 instead of above 240.
        QVERIFY(back.pixelColor(4, 4).lightness() > 240);
    }

    void grayscaleRoundTrip() {
        QImage src(16, 16, QImage::Format_Grayscale8);
        src.fill(90);
        const QImage back = decodeJpeg(encodeJpeg(src));
        // One channel must come back as one channel, not widened to RGB.
        QCOMPARE(back.format(), QImage::Format_Grayscale8);
        QVERIFY(qAbs(qGray(back.pixel(8, 8)) - 90) < 4);
    }

    void badDataRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("truncated") << readAll(fixture("drivers_truncated.jpg")) << QStringLiteral("已损坏");
        QTest::newRow("corrupt scan") << readAll(fixture("drivers_corrupt.jpg")) << QStringLiteral("已损坏");
        QTest::newRow("huge") << readAll(fixture("drivers_huge.jpg")) << QStringLiteral("过大");
        QTest::newRow("text") << readAll(fixture("drivers_text.jpg")) << QStringLiteral("不是 JPEG");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("为空");
        // These bytes start like a JPEG but hold no image, so the message is about damage, not
        // about a wrong file type.
        QTest::newRow("marker only") << QByteArray("\xFF\xD8\xFF", 3) << QStringLiteral("已损坏");
    }
    void badDataRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QString error;
        // Both forms must refuse the same bytes: this one by a null image and a message,
        // decodeJpeg by throwing.
        QVERIFY(tryDecodeJpeg(bytes, &error).isNull());
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY_THROWS_EXCEPTION(PictureError, decodeJpeg(bytes));
    }

    void jpegFileKeepsItsOwnBytes() {
        const Picture p = loadPictureFile(fixture("drivers_photo.jpg"));
        // Equal bytes, not just equal pixels: encoding again on load would lose quality.
        QCOMPARE(p.toJpeg(), readAll(fixture("drivers_photo.jpg")));
        QCOMPARE(p.image.size(), QSize(48, 32));
    }

    void otherFormatIsEncodedAsJpeg() {
        const Picture p = loadPictureFile(fixture("drivers_photo.png"));
        QVERIFY(looksLikeJpeg(p.toJpeg()));
        QCOMPARE(decodeJpeg(p.toJpeg()).size(), QSize(6, 4));
        QCOMPARE(p.fileFormat, QByteArray("png"));
    }

    void badFilesRefusedWithMessage_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The decoder calls these bytes "not JPEG", but a file may be in other formats too, so
        // loading words it more broadly.
        QTest::newRow("text renamed jpg") << fixture("drivers_text.jpg") << QStringLiteral("不是可以使用的图片");
        QTest::newRow("truncated jpg") << fixture("drivers_truncated.jpg") << QStringLiteral("已损坏");
        QTest::newRow("corrupt jpg") << fixture("drivers_corrupt.jpg") << QStringLiteral("已损坏");
        QTest::newRow("huge jpg") << fixture("drivers_huge.jpg") << QStringLiteral("过大");
        QTest::newRow("huge png") << fixture("drivers_huge.png") << QStringLiteral("过大");
        QTest::newRow("missing") << fixture("drivers_none.jpg") << QStringLiteral("不存在");
    }
    void badFilesRefusedWithMessage() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        try {
            loadPictureFile(file);
            // Reached only when nothing was thrown; QFAIL then leaves the slot.
            QFAIL("accepted");
        } catch (const PictureError &e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    void saveFollowsExtension() {
        QTemporaryDir dir;
        const Picture stored = fromStoredJpeg(readAll(fixture("drivers_photo.jpg")));
        savePictureFile(stored, dir.filePath(QStringLiteral("a.jpg")));
        // A JPEG saved as .jpg is written byte for byte, without another lossy pass.
        QCOMPARE(readAll(dir.filePath(QStringLiteral("a.jpg"))), stored.jpeg);
        savePictureFile(stored, dir.filePath(QStringLiteral("a.bmp")));
        QVERIFY(readAll(dir.filePath(QStringLiteral("a.bmp"))).startsWith("BM"));
        // No usable extension: the picture's own form, here bitmap data.
        savePictureFile(stored, dir.filePath(QStringLiteral("noext")));
        QVERIFY(readAll(dir.filePath(QStringLiteral("noext"))).startsWith("BM"));
        const Picture png = loadPictureFile(fixture("drivers_photo.png"));
        savePictureFile(png, dir.filePath(QStringLiteral("b.xyz")));
        // An unknown extension falls back to PNG, the form this picture was loaded from. The
        // escape ends before P, which is no hex digit.
        QVERIFY(readAll(dir.filePath(QStringLiteral("b.xyz"))).startsWith("\x89PNG"));
    }

    void saveIntoMissingFolderFails() {
        const Picture stored = fromStoredJpeg(readAll(fixture("drivers_photo.jpg")));
        QVERIFY_THROWS_EXCEPTION(PictureError, savePictureFile(stored, QStringLiteral("/nonexistent-dir/x.jpg")));
        // Here the picture itself is empty, which must also be refused.
        QVERIFY_THROWS_EXCEPTION(PictureError, savePictureFile(Picture{}, QStringLiteral("/tmp/x.jpg")));
    }
};

MARVOLT_TEST(PictureCodecTest)
#include "codec_test.moc"
