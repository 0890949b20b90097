// The status board answers every click on a thumbnail, sizes its pop-up for
// the texts it shows, and says why a return cannot be registered.
#include "refuel_fixtures.h"

#include "core/windowregistry.h"
#include "platform/popup/msnpopup.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/ftgl.h"

#include <QLabel>
#include <QListWidget>

using namespace Qt::StringLiterals;
using namespace RefuelFixture;

namespace {
TMSNPopUpWindow* Shown(TFormftgl* b) {
    const auto w = b->MSNPopUp->windows();
    return w.isEmpty() ? nullptr : w.last();
}
void ClickThumbnail(TFormftgl* b, int row) {
    QListWidget* v = b->ImageEnMView1;
    const QRect r = v->visualItemRect(v->item(row));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

class BoardClickTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickAlwaysShowsThePopUp() {
        TestEnv env;
        Clock::pin(QDateTime(Today, QTime(9, 0)));
        AddVehicle(env, u"京A1"_s, u"第一车队"_s, 0, u"可用"_s, u"奥迪"_s);
        AddVehicle(env, u"京B2"_s, u"第一车队"_s, 0, u"出车"_s, u"本田"_s);
        env.exec(u"insert into cl_ccdjb(cphm,Ccsj,Toaddr,Ccyy,Yjhcsj) values('京B2','2024-05-19 18:30:45',"
                 "'北京首都国际机场三号航站楼','接送参加全国工作会议的代表','2024-05-21 23:45:00')"_s);
        WindowRegistry::open(u"TFormftgl"_s);
        TFormftgl* b = Formftgl;
        QVERIFY(b);
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b));
        const int a1 = int(b->plates().indexOf(u"京A1"_s));
        const int b2 = int(b->plates().indexOf(u"京B2"_s));

        ClickThumbnail(b, a1);
        QVERIFY(Shown(b));
        QCOMPARE(b->MSNPopUp->windows().size(), 1);
        // The pop-up has gone (timed out); a click on the same thumbnail shows it again.
        b->MSNPopUp->ClosePopUps();
        QVERIFY(!Shown(b));
        ClickThumbnail(b, a1);
        QVERIFY(Shown(b));
        QCOMPARE(b->MSNPopUp->windows().size(), 1);
        // 刷新 selects the same position again without a pop-up; a click shows it.
        b->MSNPopUp->ClosePopUps();
        b->spSkinButton3->click();
        QVERIFY(!Shown(b));
        ClickThumbnail(b, a1);
        QVERIFY(Shown(b));

        // A vehicle out: every line of its pop-up fits on one line, unwrapped and uncut.
        ClickThumbnail(b, b2);
        TMSNPopUpWindow* p = Shown(b);
        QVERIFY(p);
        QCOMPARE(b->MSNPopUp->windows().size(), 1);
        auto* text = p->findChild<QLabel*>(u"lbText"_s);
        QVERIFY(text);
        const QStringList lines = text->text().split(u'\n');
        QCOMPARE(lines.size(), 11);
        QVERIFY(lines.last().startsWith(u"预计回车时间：2024-05-21 23:45:00"_s));
        const QFontMetrics fm(text->font());
        for (const QString& line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= text->contentsRect().width(), qPrintable(line));
        QVERIFY(lines.size() * fm.lineSpacing() <= text->contentsRect().height());
        QVERIFY(b->MSNPopUp->Width >= 140 && b->MSNPopUp->Height >= 220);
        QCOMPARE(env.unexpected(), QString());
    }

    // "回车登记" on a vehicle marked out that has no dispatch to return.
    void returnWithoutADispatchSaysWhy() {
        TestEnv env;
        Invariants::skip(u"vehicle-state"_s); // "出车" typed by hand, no dispatch behind it
        AddVehicle(env, u"京B2"_s, u"第一车队"_s, 0, u"出车"_s, u"本田"_s);
        WindowRegistry::open(u"TFormftgl"_s);
        TFormftgl* b = Formftgl;
        QVERIFY(b);
        b->ImageEnMView1->setCurrentRow(int(b->plates().indexOf(u"京B2"_s)));
        env.prompts.clear();
        b->N2->trigger();
        QCOMPARE(env.prompts.texts(),
                 QStringList{u"此车没有未回车的出车登记记录，不能进行回车登记！请核对此车状态。"_s});
        QCOMPARE(VehicleValue(env, u"dqzt"_s, u"京B2"_s).toString(), u"出车"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(BoardClickTest)
#include "board_click_test.moc"
