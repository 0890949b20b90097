// The report template designer, driven through its real window: mouse and keys
// on the page, the property panel, undo and redo, save and reload, and the
// dispatch windows' "报表设计" with the sheet printed afterwards.
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reporttemplate.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/dispatch_fixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace report;
using DispatchFixture::W;

namespace {

const QString kShipped = QStringLiteral(MARVOLT_TEST_DATA "/../../assets/report/st.rmf");

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One row of the dispatch sheet's buffer, every column with its own value.
RowsData sheetRow() {
    const QStringList columns{u"cphm"_s, u"ccsj"_s,   u"hcsj"_s, u"cclc"_s, u"ycbm"_s, u"ycr"_s, u"sxry"_s, u"jsy"_s,
                              u"ccyy"_s, u"toaddr"_s, u"ccbz"_s, u"qtsm"_s, u"drq"_s,  u"czy"_s, u"djh"_s,  u"gsmc"_s};
    QVariantList row;
    for (const QString& c : columns)
        row << (c == u"drq"_s ? QVariant(QDateTime(QDate(2024, 5, 6), QTime(0, 0))) : QVariant(u"值-"_s + c));
    return RowsData(columns, {row});
}

ItemRef find(const TReportDesigner* d, const QString& name) {
    const QList<const Band*> bands = d->layout().bands();
    for (int b = 0; b < bands.size(); ++b)
        for (int i = 0; i < bands[b]->items.size(); ++i)
            if (bands[b]->items[i].name == name)
                return {b, i};
    return {};
}

QPoint px(const DesignCanvas* c, QPointF mm) {
    return c->toPixels(mm).toPoint();
}

// Press, move in two steps, release: as a hand drags.
void drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers m = {}) {
    QTest::mousePress(w, Qt::LeftButton, m, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, m, to);
}

// Drags the item by a distance in millimetres, grabbing it at its centre.
void dragItem(TReportDesigner* d, const ItemRef& r, QPointF byMm, Qt::KeyboardModifiers m = {}) {
    const QPointF c = d->canvas()->itemRect(r).center();
    drag(d->canvas(), px(d->canvas(), c), px(d->canvas(), c + byMm), m);
}

void click(TReportDesigner* d, const ItemRef& r, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(d->canvas(), Qt::LeftButton, m, px(d->canvas(), d->canvas()->itemRect(r).center()));
}

void trigger(TReportDesigner* d, const char* action) {
    W<QAction>(d, action)->trigger();
}

// Opens the designer on path the way the windows do and runs body on it.
void design(const QString& path, const RowsData& data, const std::function<void(TReportDesigner*)>& body) {
    bool ran = false;
    Modal::intercept(u"TReportDesigner"_s, [&](QDialog* dlg) {
        ran = true;
        body(static_cast<TReportDesigner*>(dlg));
    });
    QVERIFY(designTemplate(path, data));
    QVERIFY(ran);
}

// Three items in a detail band under a page header, for the editing commands.
const QByteArray kSmall = "marvolt-report 1\n"
                          "report name=t paper=A4 orientation=portrait margins=10,10,10,10\n"
                          "band pageheader height=20\n"
                          "  text name=head x=0 y=5 w=40 h=6 text=抬头\n"
                          "band detail height=40\n"
                          "  text name=a x=0 y=0 w=20 h=6 text=甲\n"
                          "  field name=b x=30 y=10 w=20 h=8 field=cphm\n"
                          "  box name=c x=60 y=20 w=10 h=4\n";

const Item& at(const TReportDesigner* d, const QString& name) {
    static const Item none;
    const Item* it = d->item(find(d, name));
    return it ? *it : none;
}

} // namespace

class TstReportDesigner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The shipped sheet: a field moved and resized with the mouse and bound to
    // another column in the panel; undo and redo walk the three steps; the saved
    // file reads back as the designer's model and prints the field where it was put.
    void editSaveReloadPrint() {
        TestEnv env;
        const QString path = env.dir() + u"report/st.rmf"_s;
        writeFile(path, readAll(kShipped));
        const Layout original = loadTemplate(path);
        Layout edited;
        design(path, sheetRow(), [&](TReportDesigner* d) {
            QCOMPARE(d->layout(), original);
            const ItemRef r = find(d, u"cphm"_s);
            QVERIFY(r.valid());
            dragItem(d, r, {-20, 5});
            QCOMPARE(d->selection(), QList<ItemRef>{r});
            QCOMPARE(at(d, u"cphm"_s).x, 10.0);
            QCOMPARE(at(d, u"cphm"_s).y, 33.0);
            const QPointF corner = d->canvas()->handleCenter(r, 4);
            drag(d->canvas(), corner.toPoint(), (corner + QPointF(10, 3) * d->canvas()->pxPerMm()).toPoint());
            QCOMPARE(at(d, u"cphm"_s).w, 70.0);
            QCOMPARE(at(d, u"cphm"_s).h, 12.0);
            QCOMPARE(at(d, u"cphm"_s).x, 10.0); // the opposite corner stays
            auto* field = W<QComboBox>(d, "cbField");
            QCOMPARE(field->currentText(), u"cphm"_s);
            QCOMPARE(field->count(), 16); // the buffer's columns, nothing typed
            field->setCurrentText(u"jsy"_s);
            QCOMPARE(at(d, u"cphm"_s).field, u"jsy"_s);
            edited = d->layout();
            QVERIFY(d->isModified());

            d->undo();
            QCOMPARE(at(d, u"cphm"_s).field, u"cphm"_s);
            QCOMPARE(at(d, u"cphm"_s).w, 70.0);
            d->undo();
            QCOMPARE(at(d, u"cphm"_s).w, 60.0);
            QCOMPARE(at(d, u"cphm"_s).x, 10.0);
            trigger(d, "actUndo");
            QCOMPARE(d->layout(), original);
            QVERIFY(!d->canUndo());
            QVERIFY(!d->isModified());
            for (int i = 0; i < 3; ++i)
                trigger(d, "actRedo");
            QCOMPARE(d->layout(), edited);
            QVERIFY(!d->canRedo());
            // The panel follows the model.
            QCOMPARE(W<QDoubleSpinBox>(d, "sbX")->value(), 10.0);
            QCOMPARE(W<QComboBox>(d, "cbField")->currentText(), u"jsy"_s);

            trigger(d, "actSave");
            QVERIFY(!d->isModified());
        });
        const Layout back = loadTemplate(path);
        QCOMPARE(back, edited);
        QVERIFY(readAll(path).startsWith(readAll(kShipped).left(readAll(kShipped).indexOf('\n') + 1)));
        const Document doc = layoutReport(back, sheetRow());
        QCOMPARE(doc.texts(u"cphm"_s), QStringList{u"值-jsy"_s});
        for (const PageItem& it : doc.pages[0].items)
            if (it.name == u"cphm"_s)
                QCOMPARE(it.rect, QRectF(15 + 10, 15 + 33, 70, 12));
        QCOMPARE(env.unexpected(), QString());
    }

    // From the dispatch registration: the designer's preview shows the window's
    // fields, and after the save "打印" prints the sheet with the field where it was placed.
    void dispatchWindowDesignsAndPrints() {
        TestEnv env;
        env.loginAs(u"op1"_s, u"007"_s, u"调度员"_s);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 10, 11)));
        OrganisationName = u"市机关事务局"_s;
        writeFile(SheetTemplateFile(), readAll(kShipped));
        TFormccdj w;
        w.show();
        DispatchFixture::Set(&w, "Edit1", u"京A1"_s);
        DispatchFixture::Set(&w, "Edit7", u"王五"_s);
        QRectF placed;
        Modal::intercept(u"TReportDesigner"_s, [&](QDialog* dlg) {
            auto* d = static_cast<TReportDesigner*>(dlg);
            const ItemRef r = find(d, u"jsy"_s);
            dragItem(d, r, {-60, 40}); // from the table to the free space under it
            QCOMPARE(d->layout().detail.items.size(), loadTemplate(SheetTemplateFile()).detail.items.size());
            placed = d->canvas()->itemRect(r);
            QStringList previewed;
            Modal::intercept(u"TReportPreview"_s, [&](QDialog* p) {
                const Document& doc = static_cast<TReportPreview*>(p)->document();
                previewed = doc.texts(u"jsy"_s);
            });
            trigger(d, "actPreview");
            QCOMPARE(previewed, QStringList{u"王五"_s});
            trigger(d, "actSave");
        });
        w.DesignButton->click();
        QCOMPARE(placed, QRectF(15 + 60, 15 + 68, 60, 9));
        QRectF printed;
        QString text;
        Modal::intercept(u"TReportPreview"_s, [&](QDialog* p) {
            for (const PageItem& it : static_cast<TReportPreview*>(p)->document().pages[0].items)
                if (it.name == u"jsy"_s) {
                    printed = it.rect;
                    text = it.text;
                }
        });
        w.PrintButton->click();
        QCOMPARE(printed, placed);
        QCOMPARE(text, u"王五"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // The dispatch modify window's "报表设计" opens the same template over its own fields.
    void modifyWindowOpensTheDesigner() {
        TestEnv env;
        writeFile(SheetTemplateFile(), readAll(kShipped));
        TFormccdjxg w;
        w.show();
        DispatchFixture::Set(&w, "Edit1", u"京B2"_s);
        QString path;
        QStringList plate;
        Modal::intercept(u"TReportDesigner"_s, [&](QDialog* dlg) {
            auto* d = static_cast<TReportDesigner*>(dlg);
            path = d->path();
            Modal::intercept(u"TReportPreview"_s,
                             [&](QDialog* p) { plate = static_cast<TReportPreview*>(p)->document().texts(u"cphm"_s); });
            d->preview();
        });
        w.DesignButton->click();
        QCOMPARE(path, SheetTemplateFile());
        QCOMPARE(plate, QStringList{u"京B2"_s});
        QCOMPARE(readAll(SheetTemplateFile()), readAll(kShipped));
        QCOMPARE(env.unexpected(), QString());
    }

    // A template that does not parse is refused with its line; the file stays as it was.
    void damagedTemplateIsRefused() {
        TestEnv env;
        env.loginAs(u"op1"_s, u"007"_s, u"调度员"_s);
        const QByteArray damaged = "marvolt-report 1\n"
                                   "report paper=A4\n"
                                   "band detail height=10\n"
                                   "  text x=0 y=0 w=10 h=5 text=甲\n"
                                   "  field x=abc y=0 w=10 h=5 field=cphm\n";
        writeFile(SheetTemplateFile(), damaged);
        TFormccdj w;
        w.show();
        w.DesignButton->click();
        QVERIFY(!Modal::shownClasses().contains(u"TReportDesigner"_s));
        QCOMPARE(env.prompts.shown().size(), 1);
        const QString shown = env.prompts.last();
        QVERIFY2(shown.contains(u"第5行"_s) && shown.contains(u"x 的值“abc”不是数字"_s), qPrintable(shown));
        QCOMPARE(readAll(SheetTemplateFile()), damaged);
        QCOMPARE(env.unexpected(), QString());
    }

    // A field the rows do not have: the preview says which, and shows nothing.
    void previewNamesAMissingField() {
        TestEnv env;
        const QString path = env.dir() + u"report/t.rmf"_s;
        writeFile(path, QByteArray(kSmall).replace("field=cphm", "field=chepai"));
        design(path, sheetRow(), [&](TReportDesigner* d) {
            QCOMPARE(at(d, u"b"_s).field, u"chepai"_s);
            trigger(d, "actPreview");
        });
        QVERIFY(!Modal::shownClasses().contains(u"TReportPreview"_s));
        QVERIFY2(env.prompts.last().contains(u"“chepai”"_s), qPrintable(env.prompts.last()));
        QCOMPARE(env.unexpected(), QString());
    }

    // A missing template opens an empty page of the default paper; Save creates the
    // file (and its folder) with what was added.
    void missingTemplateIsCreated() {
        TestEnv env;
        const QString path = env.dir() + u"report/new/st.rmf"_s;
        design(path, sheetRow(), [&](TReportDesigner* d) {
            QCOMPARE(d->layout().paper, Paper::A4);
            QCOMPARE(d->layout().orientation, Orientation::Portrait);
            QCOMPARE(d->shownBands().size(), 1);
            QVERIFY(d->layout().detail.height > 0);
            QVERIFY(!d->isModified());
            trigger(d, "actAddField");
            QCOMPARE(d->layout().detail.items.size(), 1);
            QCOMPARE(d->layout().detail.items[0].field, u"cphm"_s);
            QCOMPARE(d->selection().size(), 1);
            W<QLineEdit>(d, "edText")->setText(u"车牌：{value}"_s);
            trigger(d, "actAddText");
            trigger(d, "actAddLine");
            trigger(d, "actAddBox");
            trigger(d, "actAddImage");
            QCOMPARE(d->layout().detail.items.size(), 5);
            QVERIFY(!QFileInfo::exists(path));
            trigger(d, "actSave");
        });
        QVERIFY(QFileInfo::exists(path));
        const Layout back = loadTemplate(path);
        QCOMPARE(back.detail.items.size(), 5);
        QCOMPARE(layoutReport(back, sheetRow()).pages[0].texts(), (QStringList{u"车牌：值-cphm"_s, u"文本"_s}));
        QCOMPARE(env.unexpected(), QString());
    }

    // Saved unchanged, the shipped template is written as it was; an edit keeps the
    // comments and the settings the program does not know, changing only itself.
    void roundTripKeepsWhatItDoesNotKnow() {
        TestEnv env;
        const QString path = env.dir() + u"report/st.rmf"_s;
        writeFile(path, readAll(kShipped));
        design(path, sheetRow(), [&](TReportDesigner* d) { trigger(d, "actSave"); });
        QCOMPARE(readAll(path), readAll(kShipped));

        const QByteArray original = "# 抬头注释\n"
                                    "marvolt-report 1\n"
                                    "# 报表\n"
                                    "report name=t title=测试 paper=A4 orientation=portrait margins=10,10,10,10 "
                                    "columns=1 gap=0 font=\"WenQuanYi Micro Hei\" size=9 watermark=\"草 稿\" duplex\n"
                                    "\n"
                                    "# 明细带\n"
                                    "band detail height=20 keep=yes\n"
                                    "  text name=a x=0 y=0 w=20 h=6 text=甲 shadow\n"
                                    "  # 数据\n"
                                    "  field name=b x=30 y=0 w=20 h=6 field=cphm colour=red\n"
                                    "# 结尾\n";
        writeFile(path, original);
        design(path, sheetRow(), [&](TReportDesigner* d) {
            click(d, find(d, u"b"_s));
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(d->canvas(), Qt::Key_Right);
            QCOMPARE(at(d, u"b"_s).x, 33.0);
            trigger(d, "actSave");
        });
        QCOMPARE(QString::fromUtf8(readAll(path)), QString::fromUtf8(QByteArray(original).replace("x=30", "x=33")));
        QCOMPARE(env.unexpected(), QString());
    }

    // Selection by rubber band and Shift, align, same size, keys, copy, paste,
    // delete, zoom and the grid.
    void editingCommands() {
        TestEnv env;
        const QString path = env.dir() + u"report/t.rmf"_s;
        writeFile(path, kSmall);
        design(path, sheetRow(), [&](TReportDesigner* d) {
            DesignCanvas* c = d->canvas();
            const ItemRef a = find(d, u"a"_s), b = find(d, u"b"_s), cc = find(d, u"c"_s);
            // The band starts under the page header: detail top = 10 + 20 mm.
            QCOMPARE(c->itemRect(b), QRectF(10 + 30, 30 + 10, 20, 8));
            // A rubber band from the free space left of the items over a and b.
            drag(c, px(c, {9, 29}), px(c, {45, 45}));
            QCOMPARE(d->selection(), (QList<ItemRef>{a, b}));
            click(d, cc, Qt::ShiftModifier);
            QCOMPARE(d->selection(), (QList<ItemRef>{a, b, cc}));
            click(d, b, Qt::ShiftModifier);
            QCOMPARE(d->selection(), (QList<ItemRef>{a, cc}));
            click(d, a); // a stays selected with c, and is the reference
            QCOMPARE(d->currentItem(), a);
            trigger(d, "actAlignLeft");
            QCOMPARE(at(d, u"c"_s).x, 0.0);
            trigger(d, "actAlignBottom");
            QCOMPARE(at(d, u"c"_s).y, 2.0);
            trigger(d, "actSameSize");
            QCOMPARE(QSizeF(at(d, u"c"_s).w, at(d, u"c"_s).h), QSizeF(20, 6));
            d->undo();
            d->undo();
            d->undo();
            QCOMPARE(at(d, u"c"_s).x, 60.0);
            QCOMPARE(at(d, u"c"_s).y, 20.0);
            QCOMPARE(at(d, u"c"_s).w, 10.0);

            // Keys: arrows move the selection by the grid, with Shift they resize.
            QTest::keyClick(c, Qt::Key_Down);
            QTest::keyClick(c, Qt::Key_Right, Qt::ShiftModifier);
            QCOMPARE(at(d, u"a"_s).y, 1.0);
            QCOMPARE(at(d, u"c"_s).y, 21.0);
            QCOMPARE(at(d, u"a"_s).w, 21.0);
            QCOMPARE(at(d, u"c"_s).w, 11.0);

            // Copy and paste beside the originals; delete and undo.
            const int before = int(d->layout().detail.items.size());
            trigger(d, "actCopy");
            trigger(d, "actPaste");
            QCOMPARE(d->layout().detail.items.size(), before + 2);
            QCOMPARE(d->selection().size(), 2);
            const Item& pasted = *d->item(d->selection().first());
            QCOMPARE(pasted.x, at(d, u"a"_s).x + 2);
            QVERIFY(pasted.name.isEmpty());
            QTest::keyClick(c, Qt::Key_Delete);
            QCOMPARE(d->layout().detail.items.size(), before);
            d->undo();
            QCOMPARE(d->layout().detail.items.size(), before + 2);
            d->undo();
            QCOMPARE(d->layout().detail.items.size(), before);

            // At twice the size the same drag in millimetres moves by the same distance.
            const double s = c->pxPerMm();
            W<QComboBox>(d, "cbZoom")->setCurrentText(u"200%"_s);
            QCOMPARE(d->zoom(), 2.0);
            QCOMPARE(c->pxPerMm(), 2 * s);
            QVERIFY(c->width() > 2 * 210 * s);
            QWheelEvent wheel(QPointF(50, 50), c->mapToGlobal(QPointF(50, 50)), {}, {0, 120}, Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(c, &wheel);
            QCOMPARE(W<QComboBox>(d, "cbZoom")->currentText(), u"300%"_s);
            QCOMPARE(c->pxPerMm(), 3 * s);
            W<QComboBox>(d, "cbZoom")->setCurrentText(u"200%"_s);
            click(d, b);
            dragItem(d, b, {10, 0});
            QCOMPARE(at(d, u"b"_s).x, 40.0);
            // Without the grid a drag keeps tenths of a millimetre.
            W<QCheckBox>(d, "chkSnap")->setChecked(false);
            const QPointF centre = c->itemRect(b).center();
            const QPoint from = px(c, centre), to = px(c, centre + QPointF(10.3, 0));
            drag(c, from, to);
            const double expected = std::round((40 + (to.x() - from.x()) / c->pxPerMm()) * 10) / 10;
            QCOMPARE(at(d, u"b"_s).x, expected);
            QVERIFY(std::abs(expected - std::round(expected)) > 0.05);

            // An item dropped in another band moves into it.
            W<QCheckBox>(d, "chkSnap")->setChecked(true);
            dragItem(d, a, {0, -15});
            QCOMPARE(d->layout().pageHeader.items.size(), 2);
            QCOMPARE(d->layout().pageHeader.items.last().name, u"a"_s);
            QCOMPARE(d->layout().pageHeader.items.last().y, 6.0); // 30 + 1 - 15 = 16 mm on the page, 6 in the header
            QCOMPARE(d->currentItem(), find(d, u"a"_s));
            d->undo();
            QCOMPARE(d->layout().pageHeader.items.size(), 1);
            QCOMPARE(at(d, u"a"_s).y, 1.0);
        });
        QCOMPARE(readAll(path), kSmall); // nothing saved
        QCOMPARE(env.unexpected(), QString());
    }

    // The panel: typing a position is one step; band height, paper, orientation,
    // margins, text style and frame.
    void propertyPanel() {
        TestEnv env;
        const QString path = env.dir() + u"report/t.rmf"_s;
        writeFile(path, kSmall);
        design(path, sheetRow(), [&](TReportDesigner* d) {
            click(d, find(d, u"b"_s));
            auto* x = W<QDoubleSpinBox>(d, "sbX");
            for (double v : {1.0, 12.0, 12.5})
                x->setValue(v);
            QCOMPARE(at(d, u"b"_s).x, 12.5);
            W<QDoubleSpinBox>(d, "sbW")->setValue(35);
            QCOMPARE(at(d, u"b"_s).w, 35.0);
            d->undo();
            d->undo();
            QCOMPARE(at(d, u"b"_s).x, 30.0);
            QVERIFY(!d->canUndo());

            W<QComboBox>(d, "cbFormat")->setCurrentText(u"yyyy-MM-dd"_s);
            W<QCheckBox>(d, "chkBold")->setChecked(true);
            W<QComboBox>(d, "cbAlign")->setCurrentIndex(2);
            W<QCheckBox>(d, "chkFrameL")->setChecked(true);
            W<QCheckBox>(d, "chkFrameB")->setChecked(true);
            W<QDoubleSpinBox>(d, "sbSize")->setValue(14);
            const Item& b = at(d, u"b"_s);
            QCOMPARE(b.format, u"yyyy-MM-dd"_s);
            QVERIFY(b.style.bold);
            QCOMPARE(b.style.align, HAlign::Right);
            QCOMPARE(b.style.frame, u"LB"_s);
            QCOMPARE(b.style.size, 14.0);

            QCOMPARE(d->currentBand(), find(d, u"b"_s).band);
            W<QDoubleSpinBox>(d, "sbBandHeight")->setValue(55);
            QCOMPARE(d->layout().detail.height, 55.0);
            const int width = d->canvas()->width();
            W<QComboBox>(d, "cbPaper")->setCurrentIndex(1);
            W<QComboBox>(d, "cbOrientation")->setCurrentIndex(1);
            W<QDoubleSpinBox>(d, "sbMarginLeft")->setValue(20);
            QCOMPARE(d->layout().paper, Paper::A3);
            QCOMPARE(d->layout().orientation, Orientation::Landscape);
            QCOMPARE(d->layout().margins.left, 20.0);
            QVERIFY(d->canvas()->width() > width * 1.8);
            // The page's margins move the items with them.
            QCOMPARE(d->canvas()->itemRect(find(d, u"b"_s)).left(), 20 + 30.0);
            trigger(d, "actSave");
        });
        const Layout back = loadTemplate(path);
        QCOMPARE(back.paper, Paper::A3);
        QCOMPARE(back.detail.height, 55.0);
        QCOMPARE(back.detail.items[1].style.frame, u"LB"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // Closing with changes asks; Cancel stays, No leaves the file alone, Yes saves.
    void closingAsksAboutChanges() {
        TestEnv env;
        const QString path = env.dir() + u"report/t.rmf"_s;
        writeFile(path, kSmall);
        for (int answer : {int(Prompt::mrNo), int(Prompt::mrYes)}) {
            design(path, sheetRow(), [&](TReportDesigner* d) {
                click(d, find(d, u"a"_s));
                QTest::keyClick(d->canvas(), Qt::Key_Right);
                env.prompts.answer(Prompt::mrCancel);
                d->reject();
                QVERIFY(d->isVisible());
                env.prompts.answer(answer);
                d->reject();
                QVERIFY(!d->isVisible());
            });
            QCOMPARE(env.prompts.last(), u"报表模板已修改，是否保存？"_s);
            QCOMPARE(loadTemplate(path).detail.items[0].x, answer == Prompt::mrYes ? 1.0 : 0.0);
        }
        QCOMPARE(env.unexpected(), QString());
    }

    // A template another program (another workstation's designer) saved after
    // this designer opened it is not replaced without a word: the save asks,
    // naming that it was changed elsewhere; 取消 keeps the other's file, 覆盖
    // replaces it. A file nobody else wrote is saved without a question; what
    // this designer saved is what it has seen, so its next save asks nothing.
    void templateSavedElsewhereMeanwhile_data() {
        QTest::addColumn<bool>("existed");    // the file was there when the designer opened it
        QTest::addColumn<bool>("otherSaves"); // another program writes it meanwhile
        QTest::addColumn<int>("answer");      // to the question, when asked
        QTest::newRow("nobody else wrote it") << true << false << int(Prompt::mrNone);
        QTest::newRow("saved elsewhere, 取消") << true << true << int(Prompt::mrCancel);
        QTest::newRow("saved elsewhere, 覆盖") << true << true << int(Prompt::mrOk);
        QTest::newRow("new template, created elsewhere, 取消") << false << true << int(Prompt::mrCancel);
        QTest::newRow("new template, created elsewhere, 覆盖") << false << true << int(Prompt::mrOk);
        QTest::newRow("new template, nobody else") << false << false << int(Prompt::mrNone);
    }
    void templateSavedElsewhereMeanwhile() {
        QFETCH(bool, existed);
        QFETCH(bool, otherSaves);
        QFETCH(int, answer);
        TestEnv env;
        const QString path = env.dir() + u"report/t.rmf"_s;
        if (existed)
            writeFile(path, kSmall);
        const QByteArray others = kSmall + "  text name=z x=0 y=30 w=10 h=4 text=他处\n";
        const bool replaces = !otherSaves || answer == Prompt::mrOk;
        QByteArray mine;
        design(path, sheetRow(), [&](TReportDesigner* d) {
            if (existed) {
                click(d, find(d, u"a"_s));
                QTest::keyClick(d->canvas(), Qt::Key_Right);
            } else {
                d->addItem(ItemKind::Text);
            }
            QVERIFY(d->isModified());
            if (otherSaves)
                writeFile(path, others);
            if (otherSaves)
                env.prompts.answer(answer);
            QCOMPARE(d->save(), replaces);
            if (otherSaves) {
                QCOMPARE(env.prompts.shown().size(), 1);
                const Prompt::Shown& asked = env.prompts.shown().first();
                QVERIFY2(asked.text.contains(u"已被其他程序修改"_s) && asked.text.contains(path),
                         qPrintable(asked.text));
                QCOMPARE(asked.caption, u"询问"_s);
                QCOMPARE(asked.buttons, Prompt::Buttons::OkCancel);
                QCOMPARE(asked.labels, (QStringList{u"覆盖"_s, u"取消"_s}));
            } else {
                QCOMPARE(env.prompts.shown().size(), 0);
            }
            if (replaces) {
                // The next change saves without asking.
                env.prompts.clear();
                QTest::keyClick(d->canvas(), Qt::Key_Down);
                QVERIFY(d->isModified());
                QVERIFY(d->save());
                QCOMPARE(env.prompts.shown().size(), 0);
                mine = readAll(path);
            } else {
                // Kept for the operator, who may close without saving.
                QVERIFY(d->isModified());
                env.prompts.answer(Prompt::mrNo);
                d->reject();
            }
        });
        if (replaces) {
            QVERIFY(!mine.isEmpty());
            QVERIFY(mine != others);
            QCOMPARE(loadTemplate(path).detail.items.size(), existed ? 3 : 1);
        } else {
            QCOMPARE(readAll(path), others);
        }
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(TstReportDesigner)
#include "designer_test.moc"
