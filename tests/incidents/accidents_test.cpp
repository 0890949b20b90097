/*
 * Drives the accident list and its add and change dialogs through their widgets, then checks the
 * database rows, the stored photo bytes and the prompts. A test makes its own TestEnv, seeds it
 * through the SQL helpers and pins the clock before opening the list, because the list takes its
 * date range from the current day. Handlers for a dialog, answers for file dialogs and replies to
 * prompts are set up before the click that needs them. Each test ends by checking that
 * env.unexpected() is empty.
 */
#include "incident_fixtures.h"

#include "records/sgcx.h"
#include "records/xgsg.h"
#include "records/xzsg.h"

#include <QAction>
#include <QFile>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace IncidentFixture;

namespace {
QString Data(const char* name) {
    return QStringLiteral(MARVOLT_TEST_DATA "/") + QLatin1String(name);
}
// A file that cannot be opened gives an empty array, just like an empty file; addWithPhoto
// therefore checks that its sample has content before comparing with it.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The window is opened by its class name and then reached through the global Formsgcx, which is
// null again once the list is closed.
TFormsgcx* OpenList() {
    WindowRegistry::open(u"TFormsgcx"_s);
    return Formsgcx;
}
// Driver, payout 500 and user op1 are fixed, and the place (sfdd) stays unset; tests rely on these
// values. The id is read back as the highest iid, which holds as long as new rows get rising ids.
int AddAccident(TestEnv& env, const QString& plate, const QString& date, const QString& unit = u"第一车队"_s) {
    env.exec(u"insert into cl_sgb(wjclh,cphm,jsrxm,drq,bxpje,sscd,czy) values('W1',:p,'张三',:d,500,:u,'op1')"_s,
             P({{u"p"_s, plate}, {u"d"_s, date + u" 00:00:00"_s}, {u"u"_s, unit}}));
    return env.scalar(u"select max(iid) from cl_sgb"_s).toInt();
}
// riid is the iid of the accident the photo belongs to.
void AddPhoto(TestEnv& env, int riid, const QByteArray& bytes) {
    env.exec(u"insert into cl_sgzpb(riid,piczp) values(:r,:b)"_s, P({{u"r"_s, riid}, {u"b"_s, bytes}}));
}
QByteArray StoredPhoto(TestEnv& env, int riid) {
    return env.scalar(u"select piczp from cl_sgzpb where riid= :r"_s, P({{u"r"_s, riid}})).toByteArray();
}
bool Shows(const QLabel* image) {
    return !image->pixmap().isNull();
}
} // namespace

class AccidentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function, also a failed one, so a pinned time does not
    // reach the next test.
    void cleanup() { Clock::unpin(); }

    // A new accident keeps the chosen JPEG's own bytes as its one photo row;
    // the window stays open, emptied with today's date; no ledger line.
    void addWithPhoto() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        env.loginAs(u"op1"_s);
        AddVehicle(env, u"京A1"_s, u"第一车队"_s);
        TFormsgcx* w = OpenList();
        QVERIFY(w);
        const QByteArray jpeg = Bytes(Data("drivers_photo.jpg"));
        QVERIFY(!jpeg.isEmpty());
        // The handler is only registered here; it runs when the click on spSkinButton3 further
        // down opens the dialog.
        OnDialog<TFormxzsg>("TFormxzsg", [&](TFormxzsg* d) {
            QCOMPARE(d->Edit4->text(), u"2024-05-20"_s);
            // The one seeded vehicle supplies both the unit and the plate, so neither is typed.
            d->BitBtn10->click();
            QCOMPARE(d->Edit20->text(), u"第一车队"_s);
            QCOMPARE(d->Edit2->text(), u"京A1"_s);
            d->Edit1->setText(u"文1--处1"_s);
            d->Edit3->setText(u"张三"_s);
            d->Edit4->setText(u"2024-05-18"_s);
            // Longer than what is kept: of the 300 characters, 250 are expected in the database.
            d->Edit7->setText(QString(300, u'况'));
            FileDialogs::queueAnswer(Data("drivers_photo.jpg"));
            d->N1->trigger();
            QCOMPARE(d->Edit14->text(), Data("drivers_photo.jpg"));
            QVERIFY(Shows(d->Image1));
            // Saving leaves the dialog open and ready for the next accident, which is why a second
            // one can be entered in the same handler.
            d->spSkinButton2->click();
            QCOMPARE(d->Edit20->text(), QString());
            QCOMPARE(d->Edit14->text(), QString());
            QVERIFY(!Shows(d->Image1));
            QCOMPARE(d->Edit4->text(), u"2024-05-20"_s);
            // A second one without a photo.
            d->BitBtn10->click();
            d->Edit3->setText(u"李四"_s);
            d->spSkinButton2->click();
            d->spSkinButton1->click();
        });
        w->spSkinButton3->click();
        QCOMPARE(env.count(u"cl_sgb"_s), 2);
        const int a = env.scalar(u"select iid from cl_sgb where jsrxm='张三'"_s).toInt();
        // The handler never fills in a payout, and the accident is stored with 0.
        QCOMPARE(env.scalar(u"select bxpje from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toDouble(), 0.0);
        QCOMPARE(env.scalar(u"select czy from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toString(), u"op1"_s);
        QCOMPARE(env.scalar(u"select sscd from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toString(), u"第一车队"_s);
        QCOMPARE(env.scalar(u"select length(clqk) from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toInt(), 250);
        // The date is stored with midnight, not with the pinned time of 9:30.
        QCOMPARE(env.scalar(u"select drq from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toDateTime(),
                 QDateTime(QDate(2024, 5, 18), QTime(0, 0)));
        QCOMPARE(env.count(u"cl_sgzpb"_s), 1);
        // Byte for byte the chosen file: a JPEG is not decoded and encoded again on its way into
        // the database.
        QCOMPARE(StoredPhoto(env, a), jpeg);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(Rows(w->listQuery(), u"jsrxm"_s), u"张三,李四"_s);
        // Panel 1 shows the number of rows in the list.
        QCOMPARE(w->panelText(1), u"2"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
        QVERIFY(!Formsgcx);
    }

    // The stored photo comes back through the scratch file; saving keeps its
    // bytes; "删除照片" keeps the stored photo; a new picture replaces it;
    // an accident without a photo gets none.
    void changeShowsAndKeepsPhoto() {
        TestEnv env;
        // The accidents are seeded as entered by op1, so a changed czy shows that saving records
        // the user who made the change.
        env.loginAs(u"op2"_s);
        const QByteArray jpeg = Bytes(Data("drivers_photo.jpg"));
        const int a = AddAccident(env, u"京A1"_s, u"2024-05-01"_s);
        const int b = AddAccident(env, u"京B2"_s, u"2024-05-02"_s);
        AddPhoto(env, a, jpeg);
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        TFormsgcx* w = OpenList();
        const QString scratch = env.dir() + u"dat/clsg.jpg"_s;

        w->DBGrid1->clickRow(0);
        OnDialog<TFormxgsg>("TFormxgsg", [&](TFormxgsg* d) {
            QCOMPARE(d->Edit2->text(), u"京A1"_s);
            QCOMPARE(d->Edit20->text(), u"第一车队"_s);
            QCOMPARE(d->Edit4->text(), u"2024-05-01"_s);
            QCOMPARE(d->Edit12->text(), u"500"_s);
            QCOMPARE(d->Edit14->text(), scratch);
            QVERIFY(Shows(d->Image1));
            // Opening the dialog wrote the stored photo to the scratch file, and Edit14 names that
            // file as if it had been chosen.
            QCOMPARE(Bytes(scratch), jpeg);
            d->Edit5->setText(u"路口"_s);
            d->spSkinButton2->click();
        });
        w->spSkinButton4->click();
        QCOMPARE(env.prompts.last(), u"修成功成功！"_s);
        QCOMPARE(env.scalar(u"select sfdd from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toString(), u"路口"_s);
        QCOMPARE(env.scalar(u"select czy from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toString(), u"op2"_s);
        QCOMPARE(env.count(u"cl_sgzpb"_s), 1);
        QCOMPARE(StoredPhoto(env, a), jpeg);

        // N2 empties the picture in the dialog only. The save that follows must not read this as a
        // wish to delete the stored photo.
        OnDialog<TFormxgsg>("TFormxgsg", [](TFormxgsg* d) {
            d->N2->trigger();
            QVERIFY(!Shows(d->Image1));
            d->spSkinButton2->click();
        });
        w->spSkinButton4->click();
        QCOMPARE(StoredPhoto(env, a), jpeg);

        OnDialog<TFormxgsg>("TFormxgsg", [](TFormxgsg* d) {
            FileDialogs::queueAnswer(Data("drivers_photo.png"));
            d->BitBtn4->click();
            d->spSkinButton2->click();
        });
        w->spSkinButton4->click();
        QCOMPARE(env.count(u"cl_sgzpb"_s), 1);
        const QByteArray replaced = StoredPhoto(env, a);
        QVERIFY(replaced != jpeg);
        // FF D8 opens every JPEG, so the chosen PNG was converted before it was stored. The bytes
        // also differ from the old photo, and there is still just one row.
        QVERIFY(replaced.startsWith("\xFF\xD8"));

        // The other accident: no photo shown, none written.
        w->DBGrid1->clickRow(1);
        OnDialog<TFormxgsg>("TFormxgsg", [](TFormxgsg* d) {
            QCOMPARE(d->Edit14->text(), QString());
            QVERIFY(!Shows(d->Image1));
            d->spSkinButton2->click();
        });
        w->spSkinButton4->click();
        QCOMPARE(env.count(u"cl_sgzpb"_s, u"riid= :r"_s, P({{u"r"_s, b}})), 0);
        // After saving, the list still stands on the accident that was changed.
        QCOMPARE(w->listQuery()->FieldByName(u"iid"_s).AsInteger(), b);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // A picture that cannot be stored is refused before anything is written:
    // chosen (named in a message, nothing taken) or typed as a path (the save
    // stops, the accident and its photo as they were).
    void badPictureStoresNothing() {
        TestEnv env;
        AddVehicle(env, u"京A1"_s, u"第一车队"_s);
        // The add dialog is used directly here, without the list, so no handler is needed.
        TFormxzsg d;
        d.show();
        d.BitBtn10->click();
        d.Edit3->setText(u"张三"_s);
        FileDialogs::queueAnswer(Data("drivers_corrupt.jpg"));
        d.N1->trigger();
        QCOMPARE(env.prompts.texts().size(), 1);
        QCOMPARE(d.Edit14->text(), QString());
        // Typing a path goes round the check made when a file is chosen, so the save has to test
        // the picture itself. The second prompt comes from there.
        d.Edit14->setText(Data("drivers_text.jpg"));
        d.spSkinButton2->click();
        QCOMPARE(env.prompts.texts().size(), 2);
        QCOMPARE(env.count(u"cl_sgb"_s), 0);
        QCOMPARE(env.count(u"cl_sgzpb"_s), 0);
        // The input is still in place; a successful save would have emptied the form.
        QCOMPARE(d.Edit3->text(), u"张三"_s);

        // A change with a typed path that is no picture changes nothing.
        const QByteArray jpeg = Bytes(Data("drivers_photo.jpg"));
        const int a = AddAccident(env, u"京A1"_s, u"2024-05-01"_s);
        AddPhoto(env, a, jpeg);
        Clock::pin(QDateTime(Today, QTime(9, 30))); // the list opens on the accident's month
        TFormsgcx* w = OpenList();
        w->DBGrid1->clickRow(0);
        OnDialog<TFormxgsg>("TFormxgsg", [&](TFormxgsg* x) {
            x->Edit5->setText(u"新地点"_s);
            x->Edit14->setText(Data("drivers_corrupt.jpg"));
            x->spSkinButton2->click();
            // The third prompt in this test, counting the two from the add dialog. The refused
            // save leaves the dialog open, so the handler has to close it.
            QCOMPARE(env.prompts.texts().size(), 3);
            x->spSkinButton1->click();
        });
        w->spSkinButton4->click();
        // AddAccident sets no place, so an empty value means the new one was not written although
        // only the picture was bad.
        QCOMPARE(env.scalar(u"select sfdd from cl_sgb where iid= :i"_s, P({{u"i"_s, a}})).toString(), QString());
        QCOMPARE(StoredPhoto(env, a), jpeg);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // A stored photo that cannot be read opens as no picture; the scratch
    // file, which still holds another accident's photo, is never stored for it.
    void unreadableStoredPhotoIsKept() {
        TestEnv env;
        const QByteArray other = Bytes(Data("drivers_photo.jpg"));
        const QByteArray broken = Bytes(Data("drivers_truncated.jpg"));
        const int a = AddAccident(env, u"京A1"_s, u"2024-05-01"_s);
        AddPhoto(env, a, broken);
        // Holds a valid photo of some other accident, which would be stored under this one if the
        // save trusted the file's content.
        QFile scratch(env.dir() + u"dat/clsg.jpg"_s);
        QVERIFY(scratch.open(QIODevice::WriteOnly));
        scratch.write(other);
        scratch.close();
        // The scratch file cannot be rewritten: the old photo stays in it.
        scratch.setPermissions(QFileDevice::ReadOwner);
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        TFormsgcx* w = OpenList();
        OnDialog<TFormxgsg>("TFormxgsg", [&](TFormxgsg* x) {
            // The path is filled in although no picture could be shown, so the path alone does not
            // tell whether there is a photo to store.
            QCOMPARE(x->Edit14->text(), scratch.fileName());
            QVERIFY(!Shows(x->Image1));
            x->spSkinButton2->click();
        });
        w->spSkinButton4->click();
        // Given back before the checks, because a failing QCOMPARE returns at once and would leave
        // the file read-only.
        scratch.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(env.prompts.last(), u"修成功成功！"_s);
        // Even damaged bytes stay as they were: neither removed nor replaced by the photo in the
        // scratch file.
        QCOMPARE(StoredPhoto(env, a), broken);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }

    // Required fields in order; a payout that is no number stops the save.
    void refusedSaves() {
        TestEnv env;
        TFormxzsg d;
        d.show();
        struct Case {
            const char *unit, *plate, *driver, *date, *message;
        };
        // Each case spoils one field and keeps the rest valid, so its message can come from that
        // field alone. 2024-02-30 has the right form but is no day of the calendar.
        const Case cases[] = {
            {"", "京A1", "张三", "2024-05-01", "单位名称不能为空！"},
            {"第一车队", "", "张三", "2024-05-01", "车牌号不能为空！"},
            {"第一车队", "京A1", "", "2024-05-01", "驾驶员不能为空！"},
            {"第一车队", "京A1", "张三", "", "事故日期不能为空！"},
            {"第一车队", "京A1", "张三", "2024-02-30", "事故日期格式不对！"},
        };
        for (const Case& c : cases) {
            d.Edit20->setText(QString::fromUtf8(c.unit));
            d.Edit2->setText(QString::fromUtf8(c.plate));
            d.Edit3->setText(QString::fromUtf8(c.driver));
            d.Edit4->setText(QString::fromUtf8(c.date));
            d.spSkinButton2->click();
            QCOMPARE(env.prompts.last(), QString::fromUtf8(c.message));
        }
        // The last case left a wrong date behind. With it corrected, the payout "-" is the only
        // thing left that can stop the save.
        d.Edit4->setText(u"2024-05-01"_s);
        d.Edit12->setText(u"-"_s);
        d.spSkinButton2->click();
        // Five cases and the payout make six, so each refused save gave exactly one prompt.
        QCOMPARE(env.prompts.texts().size(), 6);
        QCOMPARE(env.count(u"cl_sgb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // The list opens on the last 360 days; filters by plate and dates; a
    // delete removes the accident and its photo and no ledger line.
    void listFiltersAndDelete() {
        TestEnv env;
        const int a = AddAccident(env, u"京A1"_s, u"2023-05-01"_s);
        const int b = AddAccident(env, u"京A2"_s, u"2024-05-10"_s);
        AddAccident(env, u"沪B1"_s, u"2024-05-20"_s);
        AddPhoto(env, b, Bytes(Data("drivers_photo.jpg")));
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        // A ledger line that carries the id of accident b, to show that deleting the accident
        // leaves it alone.
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:i,'京A2','违章罚款',5)"_s, P({{u"i"_s, b}}));
        Clock::pin(QDateTime(Today, QTime(9, 30)));
        TFormsgcx* w = OpenList();
        // 360 days before the pinned 2024-05-20, counting the leap day in between. The accident of
        // 2023-05-01 is older and so missing from the first list.
        QCOMPARE(w->Edit2->text(), u"2023-05-26"_s);
        QCOMPARE(w->Edit3->text(), u"2024-05-20"_s);
        QCOMPARE(Rows(w->listQuery(), u"cphm"_s), u"京A2,沪B1"_s);
        struct Case {
            const char *plate, *from, *to, *rows;
        };
        // An empty field sets no limit, and part of a plate is enough to match. The start day
        // itself is included: 2024-05-10 finds the accident of that day, while 2024-05-19 leaves
        // out the one of the 20th.
        const Case cases[] = {
            {"", "", "", "京A1,京A2,沪B1"},
            {"京", "", "", "京A1,京A2"},
            {"", "2024-05-10", "2024-05-19", "京A2"},
            {"", "", "2024-01-01", "京A1"},
        };
        for (const Case& c : cases) {
            w->Edit1->setText(QString::fromUtf8(c.plate));
            w->Edit2->setText(QString::fromUtf8(c.from));
            w->Edit3->setText(QString::fromUtf8(c.to));
            w->spSkinButton1->click();
            QCOMPARE(Rows(w->listQuery(), u"cphm"_s), QString::fromUtf8(c.rows));
        }
        w->Edit1->setText(u"京A2"_s);
        // The last case left 2024-01-01 as the end date, which would hide the accident of
        // 2024-05-10; its start date was already empty.
        w->Edit3->clear();
        w->spSkinButton1->click();
        // The answer has to be waiting before the click, since the delete asks first. The filter
        // leaves one row, so that row is the one deleted.
        env.prompts.answer(Prompt::mrYes);
        w->spSkinButton5->click();
        QCOMPARE(env.prompts.last(), u"您确定要删除京A2记录吗？"_s);
        QCOMPARE(env.count(u"cl_sgb"_s), 2);
        QCOMPARE(env.count(u"cl_sgzpb"_s), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 1);
        QCOMPARE(env.count(u"cl_sgb"_s, u"iid= :i"_s, P({{u"i"_s, a}})), 1);
        // The plate filter still applies after the delete, so the list is now empty although two
        // accidents remain in the table.
        QCOMPARE(w->panelText(1), u"0"_s);
        QCOMPARE(env.unexpected(), QString());
        w->close();
    }
};

MARVOLT_TEST(AccidentTest)
#include "accidents_test.moc"
