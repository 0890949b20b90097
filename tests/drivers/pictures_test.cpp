/*
 * Drives the driver picture window and the picture viewer through their own widgets, then checks
 * what reached the database, the files written and the prompts shown. Each test builds its own
 * TestEnv first and puts in the rows it needs, so no test relies on another's data. Answers to
 * file dialogs and prompts are queued before the click that uses them, and a handler for the modal
 * viewer is registered before the viewer opens. Fixture pictures are told apart by their bytes or
 * by their pixel size. Each test ends by checking that env.unexpected() is empty.
 */
#include "core/dbware.h"
#include "fixtures.h"
#include "masterdata/jsytp.h"
#include "masterdata/tpbj.h"
#include "platform/picture/jpegcodec.h"
#include "platform/picture/pictureview.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// Inserts straight into the table, past the checks the window makes when it saves, so a test can
// store bytes that do not decode. The insertion order gives the order of the pictures within a
// set.
void addPhoto(TestEnv &env, const QString &jsyzh, const QByteArray &bytes, const QString &name = {}) {
    env.exec(QStringLiteral("insert into cl_jsytpb(jsyzh,tpmc,jsytp) values(:j,:t,:b)"),
             {{QStringLiteral("j"), jsyzh}, {QStringLiteral("t"), name}, {QStringLiteral("b"), bytes}});
}
// The picture window opened for one driver, as the driver list opens it.
std::unique_ptr<TFormjsytp> openPictures(const QString &jsyzh) {
    // The caller owns the window. Tests declare TestEnv before it, so the window is destroyed
    // first, while the environment still exists.
    auto w = std::make_unique<TFormjsytp>();
    // The key is filled in before show(), so the window never appears without a driver.
    w->editcp->setText(jsyzh);
    w->show();
    return w;
}
} // namespace

// Covers adding, renaming, saving to file and deleting in the picture window, and the input it
// must refuse.
class DriverPictureWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addRenameSaveDeleteRoundTrip() {
        TestEnv env;
        // This row is the only place the test supplies the name 张三, which is later expected in
        // jsyxm of the saved picture.
        env.exec(QStringLiteral("insert into cl_jsyb(Ygxm,Jsyzh) values('张三','A100')"));
        dbhouse->qjsycx->SQL.setText(QStringLiteral("select * from cl_jsyb  order by iid "));
        dbhouse->qjsycx->Open();
        auto w = openPictures(QStringLiteral("A100"));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);

        // Queued first because the click asks for a file at once and would otherwise find no
        // answer.
        FileDialogs::queueAnswer(fixture("drivers_photo.jpg"));
        w->BitBtn1->click();
        QCOMPARE(w->Edit1->text(), fixture("drivers_photo.jpg"));
        QVERIFY(!w->Image1->pixmap().isNull());
        w->Edit2->setText(QStringLiteral("正面照"));
        w->spSkinButton4->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("图片保存成功！"));
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 1);
        // A JPEG file keeps its own bytes.
        QCOMPARE(env.scalar(QStringLiteral("select jsytp from cl_jsytpb")).toByteArray(),
                 readAll(fixture("drivers_photo.jpg")));
        // Nobody types the driver's name into the window, so it has to come from the driver data
        // opened above.
        QCOMPARE(env.scalar(QStringLiteral("select jsyxm from cl_jsytpb")).toString(), QStringLiteral("张三"));
        QCOMPARE(env.scalar(QStringLiteral("select tpmc from cl_jsytpb")).toString(), QStringLiteral("正面照"));
        // A successful save empties both fields, so the next picture starts without the old path
        // or name.
        QVERIFY(w->Edit1->text().isEmpty() && w->Edit2->text().isEmpty());
        QCOMPARE(w->DBGrid1->model()->rowCount(), 1);

        // A PNG is stored as JPEG.
        FileDialogs::queueAnswer(fixture("drivers_photo.png"));
        w->BitBtn1->click();
        w->Edit2->setText(QStringLiteral("侧面"));
        w->spSkinButton4->click();
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 2);
        // Only the format is checked here: the PNG is encoded anew, so its stored bytes cannot
        // equal the file's.
        QVERIFY(picture::looksLikeJpeg(
            env.scalar(QStringLiteral("select jsytp from cl_jsytpb where tpmc='侧面'")).toByteArray()));

        // Rename the first row.
        w->DBGrid1->clickRow(0);
        env.prompts.answerInput(QStringLiteral("新名称"));
        w->N1->trigger();
        // The lowest iid is the first picture added, the same one that grid row 0 shows.
        QCOMPARE(env.scalar(QStringLiteral("select tpmc from cl_jsytpb order by iid limit 1")).toString(),
                 QStringLiteral("新名称"));
        // An empty answer changes nothing.
        w->DBGrid1->clickRow(0);
        env.prompts.answerInput(QString());
        w->N1->trigger();
        QCOMPARE(env.scalar(QStringLiteral("select tpmc from cl_jsytpb order by iid limit 1")).toString(),
                 QStringLiteral("新名称"));

        // Save the clicked picture to files: .jpg keeps the stored bytes, .bmp is bitmap data.
        QTemporaryDir dir;
        w->DBGrid1->clickRow(0);
        FileDialogs::queueAnswer(dir.filePath(QStringLiteral("out.jpg")));
        w->spSkinButton1->click();
        QCOMPARE(readAll(dir.filePath(QStringLiteral("out.jpg"))), readAll(fixture("drivers_photo.jpg")));
        FileDialogs::queueAnswer(dir.filePath(QStringLiteral("out.bmp")));
        w->spSkinButton1->click();
        // A BMP file begins with the two letters BM, so this shows the picture was converted and
        // not just written out under another extension.
        QVERIFY(readAll(dir.filePath(QStringLiteral("out.bmp"))).startsWith("BM"));

        // Delete: No keeps, Yes removes the current row only.
        w->DBGrid1->clickRow(0);
        env.prompts.answer(Prompt::mrNo);
        w->spSkinButton3->click();
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 2);
        // The row is not clicked again after the No, so the refusal must also leave it selected.
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton3->click();
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 1);
        // The picture left is the second one, which proves that the clicked row was deleted and
        // not the last one added.
        QCOMPARE(env.scalar(QStringLiteral("select tpmc from cl_jsytpb")).toString(), QStringLiteral("侧面"));
        QVERIFY(w->Image1->pixmap().isNull());
        QVERIFY(env.prompts.texts().contains(QStringLiteral("您确定要删除选择的图片吗")));
        QCOMPARE(env.unexpected(), QString());
    }

    // Tries each field alone. A path without a name asks for the name and keeps the path; a name
    // without a path asks for the picture and clears the name. Neither stores a row.
    void saveChecks() {
        TestEnv env;
        auto w = openPictures(QStringLiteral("B1"));
        // The text is not a real file. The prompt about the name still comes, so the name is
        // checked before the path matters.
        w->Edit1->setText(QStringLiteral("x"));
        w->spSkinButton4->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("图片名称不能为空！"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("x"));
        w->Edit1->clear();
        w->Edit2->setText(QStringLiteral("名"));
        w->spSkinButton4->click();
        QCOMPARE(env.prompts.last(), QStringLiteral("请先选择图片位置！"));
        QVERIFY(w->Edit2->text().isEmpty());
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // Qt Test runs the test of the same name once per row. The expected texts are fragments of the
    // message, which is why they are matched with contains().
    void badFilesRefusedAndNothingStored_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text renamed .jpg") << fixture("drivers_text.jpg") << QStringLiteral("不是可以使用的图片");
        QTest::newRow("truncated") << fixture("drivers_truncated.jpg") << QStringLiteral("已损坏");
        QTest::newRow("corrupt") << fixture("drivers_corrupt.jpg") << QStringLiteral("已损坏");
        QTest::newRow("huge") << fixture("drivers_huge.jpg") << QStringLiteral("过大");
    }
    void badFilesRefusedAndNothingStored() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        TestEnv env;
        auto w = openPictures(QStringLiteral("C1"));
        FileDialogs::queueAnswer(file);
        w->BitBtn1->click();
        QVERIFY2(env.prompts.last().contains(expected), qPrintable(env.prompts.last()));
        QVERIFY(w->Edit1->text().isEmpty());
        QVERIFY(w->Image1->pixmap().isNull());
        // With a name filled in, the missing name can no longer be what stops the save; the
        // emptied path has to.
        w->Edit2->setText(QStringLiteral("名"));
        w->spSkinButton4->click();
        QCOMPARE(env.count(QStringLiteral("cl_jsytpb")), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    void unreadableStoredPhotoGivesMessage() {
        TestEnv env;
        addPhoto(env, QStringLiteral("D1"), readAll(fixture("drivers_truncated.jpg")));
        auto w = openPictures(QStringLiteral("D1"));
        // The stored bytes are decoded when the row is clicked, so the message is expected only
        // after this.
        w->DBGrid1->clickRow(0);
        QVERIFY(env.prompts.last().contains(QStringLiteral("已损坏")));
        QVERIFY(w->Image1->pixmap().isNull());
        // Nothing shown: a download writes nothing and says so.
        QTemporaryDir dir;
        // A target is offered even so, which lets the check below prove that no file is created
        // there.
        FileDialogs::queueAnswer(dir.filePath(QStringLiteral("x.jpg")));
        w->spSkinButton1->click();
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.jpg"))));
        QCOMPARE(env.prompts.last(), QStringLiteral("没有可保存的图片。"));
        QCOMPARE(env.unexpected(), QString());
    }

    void previewWithoutPhotosDoesNothing() {
        TestEnv env;
        auto w = openPictures(QStringLiteral("E1"));
        w->spSkinButton2->click();
        // No dialog of any class may have opened, so an empty set never reaches the viewer.
        QVERIFY(Modal::shownClasses().isEmpty());
        QCOMPARE(env.unexpected(), QString());
    }
};

class PictureViewerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The row for OTHER lies between the two F1 rows. Stepping from 48x32 straight to 40x60 shows
    // that the set is limited to one driver.
    void stepsThroughTheDriversSet() {
        TestEnv env;
        addPhoto(env, QStringLiteral("F1"), readAll(fixture("drivers_photo.jpg")), QStringLiteral("a"));
        addPhoto(env, QStringLiteral("OTHER"), readAll(fixture("drivers_photo.png")), QStringLiteral("x"));
        addPhoto(env, QStringLiteral("F1"), readAll(fixture("drivers_photo2.jpg")), QStringLiteral("b"));
        auto w = openPictures(QStringLiteral("F1"));
        w->DBGrid1->clickRow(1);
        // The checks sit in a handler that runs only if the viewer opens. Without this flag the
        // test would pass even if it never did.
        bool ran = false;
        Modal::intercept(QStringLiteral("TFormtpbj"), [&](QDialog *d) {
            auto *v = static_cast<TFormtpbj *>(d);
            ran = true;
            QCOMPARE(PictureKind, (unsigned char)0);
            // Starts at the first picture of the set, whichever row was selected.
            QCOMPARE(v->ImageEnView1->image().size(), QSize(48, 32));
            // At the first picture, going back gives a message and leaves the picture in place;
            // the far end behaves the same way.
            v->BitBtn3->click();
            QCOMPARE(env.prompts.last(), QStringLiteral("已经是第一张了"));
            QCOMPARE(v->ImageEnView1->image().size(), QSize(48, 32));
            v->BitBtn4->click();
            QCOMPARE(v->ImageEnView1->image().size(), QSize(40, 60));
            v->BitBtn4->click();
            QCOMPARE(env.prompts.last(), QStringLiteral("最后一张了"));
            QCOMPARE(v->ImageEnView1->image().size(), QSize(40, 60));
            v->BitBtn3->click();
            QCOMPARE(v->ImageEnView1->image().size(), QSize(48, 32));
        });
        w->spSkinButton2->click();
        QVERIFY(ran);
        QCOMPARE(env.prompts.texts().count(QStringLiteral("最后一张了")), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    void zoomAndFit() {
        TestEnv env;
        addPhoto(env, QStringLiteral("G1"), readAll(fixture("drivers_photo.jpg")));
        Modal::intercept(QStringLiteral("TFormtpbj"), [&](QDialog *d) {
            auto *v = static_cast<TFormtpbj *>(d);
            // Ten times the 48x32 picture in both directions, so the fit scale is the same by
            // width and by height.
            v->ImageEnView1->resize(480, 320);
            QCOMPARE(v->TrackBar_ImageEn_Zoom->minimum(), 0);
            QCOMPARE(v->TrackBar_ImageEn_Zoom->maximum(), 300);
            QCOMPARE(v->TrackBar_ImageEn_Zoom->value(), 50);
            QCOMPARE(v->ImageEnView1->zoom(), 50.0);
            v->TrackBar_ImageEn_Zoom->setValue(120);
            QCOMPARE(v->ImageEnView1->zoom(), 120.0);
            QCOMPARE(v->CheckBox_fit->text(), QStringLiteral("自动比例(120%)"));
            // 0 changes the caption only.
            v->TrackBar_ImageEn_Zoom->setValue(0);
            QCOMPARE(v->CheckBox_fit->text(), QStringLiteral("自动比例(0%)"));
            QCOMPARE(v->ImageEnView1->zoom(), 120.0);
            v->TrackBar_ImageEn_Zoom->setValue(80);
            // Fit: 48x32 into 480x320 is 1000 %, shown on the slider at its end.
            v->CheckBox_fit->click();
            QVERIFY(!v->TrackBar_ImageEn_Zoom->isEnabled());
            QVERIFY(v->ImageEnView1->autoFit());
            // The view itself is held to the slider's maximum too: 300, not the computed 1000.
            QCOMPARE(v->ImageEnView1->zoom(), 300.0);
            v->CheckBox_fit->click();
            QVERIFY(v->TrackBar_ImageEn_Zoom->isEnabled());
            QVERIFY(!v->ImageEnView1->autoFit());
            // Leaving fit hands control back to the slider, so the two must agree whatever value
            // it holds.
            QCOMPARE(v->ImageEnView1->zoom(), double(v->TrackBar_ImageEn_Zoom->value()));
            // The hidden controls stay hidden.
            QVERIFY(!child<QWidget>(v, "Panel1")->isVisible());
            QVERIFY(!child<QWidget>(v, "BitBtn5")->isVisible());
            QVERIFY(!child<QWidget>(v, "BitBtn6")->isVisible());
        });
        // The key is passed with spaces around it, while the stored one is plain G1.
        TFormtpbj::openSet(nullptr, 0, QStringLiteral(" G1 "));
        QCOMPARE(env.unexpected(), QString());
    }

    void fitRoundsToTheSlider() {
        TestEnv env;
        addPhoto(env, QStringLiteral("G2"), readAll(fixture("drivers_photo2.jpg")));
        Modal::intercept(QStringLiteral("TFormtpbj"), [&](QDialog *d) {
            auto *v = static_cast<TFormtpbj *>(d);
            // The width alone would allow 100/40 = 250 % and the height 90/60 = 150 %; the smaller
            // one wins, so the whole picture stays visible.
            v->ImageEnView1->resize(100, 90); // 40x60 fits at 150 %
            v->CheckBox_fit->click();
            QCOMPARE(v->TrackBar_ImageEn_Zoom->value(), 150);
            QCOMPARE(v->CheckBox_fit->text(), QStringLiteral("自动比例(150%)"));
        });
        TFormtpbj::openSet(nullptr, 0, QStringLiteral("G2"));
        QCOMPARE(env.unexpected(), QString());
    }

    void vehiclePicturesAndUnreadableOnes() {
        TestEnv env;
        // The test creates the vehicle table itself if it is not there yet.
        env.exec(QStringLiteral("create table if not exists cl_cltpb (iid integer primary key autoincrement, cphm "
                                "text collate nocase, tpmc text collate nocase, cltp blob)"));
        env.exec(QStringLiteral("insert into cl_cltpb(cphm,cltp) values('京A1', :b)"),
                 {{QStringLiteral("b"), readAll(fixture("drivers_photo2.jpg"))}});
        env.exec(QStringLiteral("insert into cl_cltpb(cphm,cltp) values('京A1', :b)"),
                 {{QStringLiteral("b"), readAll(fixture("drivers_corrupt.jpg"))}});
        QTemporaryDir dir;
        Modal::intercept(QStringLiteral("TFormtpbj"), [&](QDialog *d) {
            auto *v = static_cast<TFormtpbj *>(d);
            QCOMPARE(v->ImageEnView1->image().size(), QSize(40, 60));
            FileDialogs::queueAnswer(dir.filePath(QStringLiteral("v.jpg")));
            // Saving from the viewer also keeps the stored JPEG bytes unchanged.
            v->BitBtn7->click();
            QCOMPARE(readAll(dir.filePath(QStringLiteral("v.jpg"))), readAll(fixture("drivers_photo2.jpg")));
            v->BitBtn4->click();
            QVERIFY(env.prompts.last().contains(QStringLiteral("已损坏")));
            // The view is emptied, so the previous picture cannot be mistaken for the unreadable
            // one.
            QVERIFY(v->ImageEnView1->image().isNull());
        });
        // Kind 1 selects the vehicle pictures, where the other tests use 0 for drivers. The
        // handler has finished when this returns.
        TFormtpbj::openSet(nullptr, 1, QStringLiteral("京A1 "));
        QCOMPARE(PictureKind, (unsigned char)1);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(DriverPictureWindowTest)
MARVOLT_TEST(PictureViewerTest)
#include "pictures_test.moc"
