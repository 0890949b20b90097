// How the windows look to the office: every editor the kit builds shows a
// typical value of each field whole, money reads as money in the grids, the
// ETC grids sort, find and edit as an office expects, and the help document
// stands beside the program.
#include "support/registry.h"
#include "support/testenv.h"

#include "app/mainform.h"
#include "core/dbware.h"
#include "core/export.h"
#include "core/formwait.h"
#include "core/windowregistry.h"
#include "dialogcases.h"
#include "platform/db/clock.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
GridColumn col(const char* field, const char* title, const char* format = "") {
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    c.format = QLatin1String(format);
    return c;
}

// Room for text inside a line edit, as the edit itself lays out its text.
int textRoom(QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return r.width() - 2 * 2; // the edit keeps 2 pixels free on each side
}

int textRoom(QComboBox* c) {
    if (c->lineEdit())
        return textRoom(c->lineEdit());
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.rect = c->rect();
    opt.editable = false;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

bool hasAny(const QString& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

// A typical value for a field, judged by what its label says it holds.
struct Sample {
    QString text;
    bool freeText = false;
};
Sample sampleFor(const Editor::Field& f) {
    const QString& l = f.label;
    if (hasAny(l, {"车牌"}))
        return {u"京AD12345"_s};
    if (hasAny(l, {"车架号"}))
        return {u"LSVAM4187C2184736"_s}; // 17 characters
    if (hasAny(l, {"身份证"}))
        return {u"11010119900101123X"_s};
    if (hasAny(l, {"日期"}))
        return {u"2026-12-17"_s};
    if (f.numeric && hasAny(l, {"金额", "价格", "单价", "费", "余额"}))
        return {u"1234567.89"_s};
    if (f.numeric)
        return {u"123456.5"_s};
    if (hasAny(l, {"目的地", "目地", "原因", "备注", "地址", "住址"}))
        return {u"北京市朝阳区建国门外大街一号"_s, true};
    return {u"北京市交通运输局"_s};
}

// Moves the focus through every field of a shown dialog, as Tab and clicks
// would: the dialog keeps its size and no field, caption or button other than
// the field's own ">>>" moves. Returns what changed (empty: nothing).
QStringList walkFocus(QWidget* d, const QString& who) {
    QStringList faults;
    d->activateWindow();
    // Focus events reach only the active window; offscreen activation can lag behind a show.
    (void)QTest::qWaitForWindowActive(d, 2000);
    QApplication::processEvents();
    if (!d->isActiveWindow())
        QApplication::setActiveWindow(d);
    if (!d->isActiveWindow())
        return {who + u": never became the active window"_s};
    QApplication::processEvents();
    auto isField = [](QWidget* w) {
        return (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())) ||
               qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
               qobject_cast<QRadioButton*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
    };
    // What must stay put: the shown fields, captions and buttons (not ">>>", which come and go).
    auto steady = [&] {
        QMap<QWidget*, QRect> where;
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            auto* b = qobject_cast<QAbstractButton*>(w);
            if (b && b->text() == u">>>"_s)
                continue;
            if (isField(w) || b || qobject_cast<QLabel*>(w))
                where.insert(w, QRect(w->mapTo(d, QPoint(0, 0)), w->size()));
        }
        return where;
    };
    const QSize size = d->size();
    const QMap<QWidget*, QRect> before = steady();
    QList<QWidget*> fields;
    for (QWidget* w : d->findChildren<QWidget*>())
        if (isField(w) && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            fields << w;
    for (QWidget* f : fields) {
        if (!f->isVisible())
            continue; // a field another field's focus hid
        f->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString at = who + u" focus on "_s + f->objectName();
        if (d->size() != size) {
            faults << at + u": the dialog went from %1x%2 to %3x%4"_s.arg(size.width())
                               .arg(size.height())
                               .arg(d->size().width())
                               .arg(d->size().height());
            break;
        }
        const QMap<QWidget*, QRect> now = steady();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (now.contains(it.key()) && now[it.key()] != it.value()) {
                faults << at + u": "_s + it.key()->objectName() + u" moved"_s;
                break;
            }
    }
    return faults;
}
} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every editor of the kit, as it opens: each visible field is wide enough
    // for a typical value of its kind at the default font, free text spans
    // most of the dialog, and the dialog fits a 1366×768 screen.
    void editorFieldsHoldTheirValues() {
        TestEnv env;
        env.loginAs(u"admin"_s);
        QStringList faults;
        int checkedFields = 0;
        for (const EditorCase& c : kEditors) {
            std::unique_ptr<Editor> e(c.make());
            e->show();
            QVERIFY(QTest::qWaitForWindowExposed(e.get()));
            const QSize hint = e->frameGeometry().size();
            if (hint.width() > 1366 || hint.height() > 740)
                faults << QString::fromLatin1(c.cls) + u": dialog "_s + QString::number(hint.width()) + u"x"_s +
                              QString::number(hint.height());
            for (const Editor::Field& f : e->fields()) {
                if (f.check || !f.widget->isVisible())
                    continue;
                const Sample s = sampleFor(f);
                const int need = f.widget->fontMetrics().horizontalAdvance(s.text);
                const int room = f.edit ? textRoom(f.edit) : textRoom(f.combo);
                ++checkedFields;
                if (room < need)
                    faults << QString::fromLatin1(c.cls) + u" "_s + f.name + u" "_s + f.label + u": "_s +
                                  QString::number(room) + u" < "_s + QString::number(need);
                // Free text reaches as far right as any field beside it.
                int right = 0;
                for (const Editor::Field& o : e->fields())
                    if (!o.check && o.widget->isVisible() && o.widget->parentWidget() == f.widget->parentWidget())
                        right = std::max(right, o.widget->geometry().right());
                // (leaving room for its ">>>" where it has one)
                const int reach = f.widget->geometry().right() + (f.button ? f.button->sizeHint().width() + 12 : 0);
                if (s.freeText && reach < right - 2)
                    faults << QString::fromLatin1(c.cls) + u" "_s + f.name + u" "_s + f.label +
                                  u": free text does not span the dialog"_s;
            }
            // The dialog and its fields grow with the window.
            const int before = e->fields().front().widget->width();
            e->resize(e->width() + 200, e->height());
            QApplication::processEvents();
            bool grew = false;
            for (const Editor::Field& f : e->fields())
                if (!f.check && f.widget->isVisible() && f.widget->width() > before)
                    grew = true;
            if (!grew)
                faults << QString::fromLatin1(c.cls) + u": no field grows with the dialog"_s;
            e->close();
        }
        // The dialogs the kit does not build: each edit by the label left of it.
        for (const auto& [cls, make] : kOtherDialogs) {
            std::unique_ptr<QDialog> d(make());
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            for (QGridLayout* g : d->findChildren<QGridLayout*>())
                for (int i = 0; i < g->count(); ++i) {
                    auto* edit = qobject_cast<QLineEdit*>(g->itemAt(i)->widget());
                    int row = 0, col = 0, rs = 0, cs = 0;
                    g->getItemPosition(i, &row, &col, &rs, &cs);
                    QLayoutItem* left = col > 0 ? g->itemAtPosition(row, col - 1) : nullptr;
                    auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
                    if (!edit || !label || !edit->isVisible())
                        continue;
                    Editor::Field f;
                    f.label = label->text();
                    const Sample s = sampleFor(f);
                    const QString text = s.freeText ? u"北京市交通运输局"_s : s.text;
                    ++checkedFields;
                    if (textRoom(edit) < edit->fontMetrics().horizontalAdvance(text))
                        faults << QString::fromLatin1(cls) + u" "_s + edit->objectName() + u" "_s + f.label;
                }
            // What the dialog needs (the pick-up windows then grow to the screen's height).
            const QSize need = d->minimumSizeHint().expandedTo(d->minimumSize());
            if (need.width() > 1366 || need.height() > 740)
                faults << QString::fromLatin1(cls) + u": too large for 1366x768"_s;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
        QVERIFY(checkedFields > 300);
        QCOMPARE(env.unexpected(), QString());
    }

    // Dialogs keep their geometry while the operator works: moving the focus
    // through the fields changes neither the dialog's size nor where anything
    // stands. Every editor of the kit, the other dialogs, every dialog the
    // window registry opens and every add window a list window opens.
    void dialogsKeepTheirGeometryAsFocusMoves() {
        TestEnv env;
        env.loginAs(u"admin"_s);
        QStringList faults, walked, opened, listsWalked;
        auto walkShown = [&](QDialog* d, const QString& cls) {
            if (!d->isVisible()) {
                d->show();
                QVERIFY(QTest::qWaitForWindowExposed(d));
            }
            faults << walkFocus(d, cls);
            walked << cls;
        };
        for (const EditorCase& c : kEditors) {
            std::unique_ptr<Editor> e(c.make());
            walkShown(e.get(), QString::fromLatin1(c.cls));
        }
        for (const auto& [cls, make] : kOtherDialogs) {
            std::unique_ptr<QDialog> d(make());
            walkShown(d.get(), QString::fromLatin1(cls));
        }

        TFormmain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // No login box a second after the show: the operator is logged in.
        for (QTimer* t : main.findChildren<QTimer*>())
            t->stop();
        // Runs `act` once to learn which dialogs it opens, then again with each walked.
        auto walkWhatOpens = [&](const std::function<void()>& act) {
            Modal::shownClasses().clear();
            act();
            const QStringList shown = Modal::shownClasses();
            Modal::unexpected().clear();
            QList<int> tickets;
            for (const QString& cls : shown)
                tickets << Modal::intercept(cls, [&walkShown, &opened, cls](QDialog* d) {
                    walkShown(d, cls);
                    opened << cls;
                });
            if (!tickets.isEmpty())
                act();
            for (int t : tickets)
                Modal::withdraw(t);
        };
        for (const QString& cls : WindowRegistry::names()) {
            const QList<QMdiSubWindow*> before = main.mdi->subWindowList();
            Modal::shownClasses().clear();
            WindowRegistry::open(cls, &main);
            const QStringList shown = Modal::shownClasses();
            Modal::unexpected().clear();
            QList<QMdiSubWindow*> lists;
            for (QMdiSubWindow* sub : main.mdi->subWindowList())
                if (!before.contains(sub) && sub->widget())
                    lists << sub;
            if (lists.isEmpty() && !shown.isEmpty())
                walkWhatOpens([&] { WindowRegistry::open(cls, &main); });
            // The list windows' filters stay put too as the focus goes through them.
            for (QMdiSubWindow* sub : lists) {
                faults << walkFocus(sub->widget(), cls);
                listsWalked << cls;
            }
            for (QMdiSubWindow* sub : lists)
                for (QPushButton* b : sub->widget()->findChildren<QPushButton*>())
                    if (b->isVisible() && b->isEnabled() && b->text() == u"新增"_s)
                        walkWhatOpens([b] { b->click(); });
            for (QMdiSubWindow* sub : main.mdi->subWindowList())
                if (!before.contains(sub))
                    sub->close();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &main && w->isVisible())
                    w->close();
            // Gone before the next window opens, so no dialog's wait deletes a window under it.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Modal::unexpected().clear();
            env.prompts.clear();
        }
        walked.removeDuplicates();
        opened.removeDuplicates();
        qInfo() << walked.size() << "dialogs walked," << opened.size() << "of them opened by the program,"
                << listsWalked.size() << "list windows";
        for (const QString& f : faults)
            qInfo().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(u"%1 dialogs change as the focus moves"_s.arg(faults.size())));
        QVERIFY(walked.size() > int(std::size(kEditors) + std::size(kOtherDialogs)));
        QVERIFY(opened.size() > 25); // the registry's dialogs and the lists' add windows
        QVERIFY(listsWalked.size() >= 45);
        QCOMPARE(Modal::pendingIntercepts(), QStringList());
    }

    // Money in a grid: two decimals, right-aligned, whatever decimals the value
    // has; litres and per-100-km with two, readings in their general form, a
    // declared format stays; the file exports keep the field's value.
    void moneyColumnsShowTwoDecimals() {
        TestEnv env;
        db::Query q;
        q.SQL.Add(u"select 430.1 as je, 2458 as ye, 6667.125 as dj, 35.5 as jyl, 8.123 as bglyh, 12345.6 as lc, "
                  "'十二' as bz, 7.25 as fixed, 50 as glbt, 12 as rs "_s);
        q.Open();
        DBGrid grid;
        grid.bind(&q, {col("je", "金额"), col("ye", "当前余额"), col("dj", "单价"), col("jyl", "加油量"),
                       col("bglyh", "百公里油耗(升)"), col("lc", "车辆里程"), col("bz", "备注"),
                       col("fixed", "费用", "0.0"), col("glbt", "公里补贴"), col("rs", "核定人数合计")});
        QueryModel* m = grid.queryModel();
        const struct {
            int col;
            const char* shown;
            const char* exported;
            bool right;
        } cases[] = {{0, "430.10", "430.1", true}, {1, "2458.00", "2458", true}, {2, "6667.13", "6667.125", true},
                     {3, "35.50", "35.5", true},   {4, "8.12", "8.123", true},   {5, "12345.6", "12345.6", true},
                     {6, "十二", "十二", false},   {7, "7.3", "7.3", true},      {8, "50.00", "50", true},
                     {9, "12", "12", true}};
        for (const auto& c : cases) {
            const QModelIndex i = m->index(0, c.col);
            QCOMPARE(m->data(i, Qt::DisplayRole).toString(), QString::fromUtf8(c.shown));
            QCOMPARE(m->fieldText(0, c.col), QString::fromUtf8(c.exported));
            const auto align = Qt::Alignment(m->data(i, Qt::TextAlignmentRole).toInt());
            QCOMPARE(bool(align & Qt::AlignRight), c.right);
        }
    }

    // The ETC grids: serial numbers, sorting in memory by one title or several,
    // the find dialog, Enter moving on like Tab, and only 单位名称 edited in
    // place (written to the row's sscd).
    void etcGridsBehaveAsAGridPack() {
        TestEnv env;
        const struct {
            const char *djh, *no, *plate, *unit;
            double balance;
        } cards[] = {{"E1", "1002", "京B1", "二队", 50},
                     {"E2", "1001", "京A1", "一队", 80.5},
                     {"E3", "1003", "京a2", "一队", 20},
                     {"E4", "1004", "京C9", "二队", 60}};
        for (const auto& c : cards)
            // An added card: its set balance (jcye) is its balance, no movements yet.
            env.exec(u"insert into x_etcb(djh,etcbh,cphm,sscd,ye,jcye,drq,jsr) values(:d,:n,:p,:s,:y,:y,"
                     "'2024-01-02 00:00:00','张三')"_s,
                     {{u"d"_s, QString::fromUtf8(c.djh)},
                      {u"n"_s, QString::fromUtf8(c.no)},
                      {u"p"_s, QString::fromUtf8(c.plate)},
                      {u"s"_s, QString::fromUtf8(c.unit)},
                      {u"y"_s, c.balance}});
        WindowRegistry::open(u"TFormetcgl"_s);
        TFormetcgl* w = Formetcgl;
        QVERIFY(w);
        w->show();
        DBGrid* g = w->dbgrid3;
        QueryModel* m = g->queryModel();
        auto colOf = [&](const char* field) {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->fieldOfColumn(c) == QLatin1String(field))
                    return c;
            return -1;
        };
        auto column = [&](const QString& field) {
            const int c = colOf(field.toLatin1().constData());
            QStringList out;
            for (int r = 0; r < m->rowCount(); ++r)
                out << m->displayText(r, c);
            return out.join(u","_s);
        };
        // Serial numbers down the side.
        QVERIFY(g->verticalHeader()->isVisible());
        QCOMPARE(m->headerData(3, Qt::Vertical, Qt::DisplayRole).toInt(), 4);
        QCOMPARE(column(u"etcbh"_s), u"1002,1001,1003,1004"_s); // by document number
        QCOMPARE(column(u"ye"_s), u"50.00,80.50,20.00,60.00"_s);

        // One title, then again (reversed); Ctrl adds a second key.
        g->horizontalHeader()->sectionClicked(colOf("etcbh"));
        QCOMPARE(column(u"etcbh"_s), u"1001,1002,1003,1004"_s);
        QCOMPARE(m->headerData(colOf("etcbh"), Qt::Horizontal, Qt::DisplayRole).toString(), u"ETC编号 ▲"_s);
        g->horizontalHeader()->sectionClicked(colOf("etcbh"));
        QCOMPARE(column(u"etcbh"_s), u"1004,1003,1002,1001"_s);
        g->sortByColumn(colOf("sscd"), false);
        g->sortByColumn(colOf("ye"), true);
        QCOMPARE(column(u"etcbh"_s), u"1003,1001,1002,1004"_s); // 一队 by balance, then 二队 by balance
        g->sortByColumn(colOf("ye"), true);                     // the second key turned round
        QCOMPARE(column(u"etcbh"_s), u"1001,1003,1004,1002"_s);
        QCOMPARE(m->headerData(colOf("ye"), Qt::Horizontal, Qt::DisplayRole).toString(), u"当前余额 ▼2"_s);
        // Plates sort without regard to case, as the database compares them.
        g->sortByColumn(colOf("cphm"), false);
        QCOMPARE(column(u"cphm"_s), u"京A1,京a2,京B1,京C9"_s);
        // A query again keeps the chosen order.
        w->BitBtn1->click();
        QCOMPARE(column(u"cphm"_s), u"京A1,京a2,京B1,京C9"_s);

        // Find: the next row holding the text, wrapping round; a miss says so.
        g->clickRow(0);
        Modal::intercept(u"TGridFindDialog"_s, [](QDialog* d) {
            auto* f = static_cast<TGridFindDialog*>(d);
            f->Edit1->setText(u"二队"_s);
            f->BitBtn1->click();
        });
        QTest::keyClick(g, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(dbhouse->qetcfk->FieldByName(u"etcbh"_s).AsString(), u"1002"_s);
        Modal::intercept(u"TGridFindDialog"_s, [](QDialog* d) {
            auto* f = static_cast<TGridFindDialog*>(d);
            f->Edit1->setText(u"1001"_s);
            f->ComboBox1->setCurrentText(u"车牌号"_s);
            f->BitBtn1->click(); // not a plate
            f->ComboBox1->setCurrentText(u"ETC编号"_s);
            f->BitBtn1->click();
        });
        g->showFindDialog();
        QCOMPARE(env.prompts.texts(), QStringList{u"没有找到“1001”。"_s});
        QCOMPARE(dbhouse->qetcfk->FieldByName(u"etcbh"_s).AsString(), u"1001"_s);

        // Enter moves to the next column, past the last to the next row.
        g->setFocus();
        g->setCurrentIndex(m->index(0, m->columnCount() - 2));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex(), m->index(0, m->columnCount() - 1));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex(), m->index(1, 0));

        // Only the unit takes an edit, and it is stored.
        for (int c = 0; c < m->columnCount(); ++c)
            QCOMPARE(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), c == colOf("sscd"));
        g->clickRow(0);
        const QString djh = dbhouse->qetcfk->FieldByName(u"djh"_s).AsString();
        QVERIFY(!m->setData(m->index(0, colOf("cphm")), u"京Z9"_s));
        QVERIFY(m->setData(m->index(0, colOf("sscd")), u"三队"_s));
        QCOMPARE(env.scalar(u"select sscd from x_etcb where djh=:d"_s, {{u"d"_s, djh}}).toString(), u"三队"_s);
        QCOMPARE(env.count(u"x_etcb"_s, u"cphm='京Z9'"_s), 0);
        QCOMPARE(dbhouse->qetcfk->FieldByName(u"djh"_s).AsString(), djh); // still on the edited row
        // Typed into the cell: Enter stores it and moves on to the next column.
        g->setCurrentIndex(m->index(0, colOf("sscd")));
        QTest::keyClick(g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
        if (!editor)
            editor = g->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, u"East"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate stores the edit from the event loop
        QCOMPARE(env.scalar(u"select sscd from x_etcb where djh=:d"_s, {{u"d"_s, djh}}).toString(), u"East"_s);
        QTRY_COMPARE(g->currentIndex(), m->index(0, colOf("sscd") + 1));
        w->close();
        QCOMPARE(env.unexpected(), QString());
    }

    // Exporting an ETC grid shows "请稍候" while the file is written and hides it after.
    void gridExportShowsTheWaitWindow() {
        TestEnv env;
        db::Query q;
        q.SQL.Add(u"select 1 as n, '甲' as t union all select 2, '乙' "_s);
        q.Open();
        DBGrid grid;
        grid.bind(&q, {col("n", "序"), col("t", "名称")});
        struct Watch : QObject {
            QStringList shown;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Show && o->objectName() == u"FrmWait"_s)
                    shown << static_cast<TFrmWait*>(o)->Label1->text();
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        FileDialogs::queueAnswer(env.dir() + u"grid.csv"_s, u"CSV (*.CSV *.csv)"_s);
        ExportGridEhToFile(&grid, false);
        qApp->removeEventFilter(&watch);
        QVERIFY(QFileInfo::exists(env.dir() + u"grid.csv"_s));
        QCOMPARE(watch.shown, QStringList{u"请稍候"_s});
        QVERIFY(FrmWait() && !FrmWait()->isVisible());
        QCOMPARE(env.unexpected(), QString());
    }

    // The manual stands beside the program under the name 帮助 opens, as RTF
    // that holds every chapter; F1 opens it through the desktop.
    void helpDocumentBesideTheProgram() {
        const QString program = QFileInfo(QStringLiteral(MARVOLT_BUILT_SECRETS)).absolutePath() + u"/"_s;
        QFile f(program + u"岚拓车辆管理系统操作说明.doc"_s);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray rtf = f.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.trimmed().endsWith('}'));
        for (char c : rtf)
            QVERIFY(uchar(c) < 0x80); // every other character as \uN?
        // Read the text back as a word processor does.
        QString text;
        static const QRegularExpression u(u"\\\\u(-?\\d+)\\?"_s);
        qsizetype at = 0;
        const QString s = QString::fromLatin1(rtf);
        for (auto it = u.globalMatch(s); it.hasNext();) {
            const auto m = it.next();
            text += s.mid(at, m.capturedStart() - at);
            text += QChar(ushort(qint16(m.captured(1).toInt())));
            at = m.capturedEnd();
        }
        text += s.mid(at);
        for (const char* chapter :
             {"岚拓车辆管理系统操作说明", "启动与登录", "从申请到回车", "出车登记", "回车登记", "加油登记", "维修保养",
              "到期提醒", "统计查询与打印", "数据备份与恢复", "操作员与权限"})
            QVERIFY2(text.contains(QString::fromUtf8(chapter)), chapter);

        TestEnv env;
        Desktop::opened().clear();
        OpenHelpDocument();
        QCOMPARE(Desktop::opened().size(), 1);
        QVERIFY(Desktop::opened().first().endsWith(u"岚拓车辆管理系统操作说明.doc"_s));
    }

    // The main window: the background picture stretched over the work area,
    // the program's own icon; list windows open maximised inside it and
    // editors centred on the desktop.
    void mainWindowAndPlacement() {
        TestEnv env;
        const QString program = QFileInfo(QStringLiteral(MARVOLT_BUILT_SECRETS)).absolutePath() + u"/"_s;
        QDir().mkpath(env.dir() + u"backpic"_s);
        QVERIFY(QFile::copy(program + u"backpic/背景.png"_s, env.dir() + u"backpic/背景.png"_s));
        auto* m = new TFormmain();
        m->resize(1366, 768);
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QVERIFY(!m->windowIcon().isNull());
        QVERIFY(!m->backgroundPicture().isNull());
        QApplication::processEvents();
        const QSize area = m->mdi->viewport()->size();
        QCOMPARE(m->mdi->background().texture().size(), area);
        m->resize(1000, 700);
        QApplication::processEvents();
        QCOMPARE(m->mdi->background().texture().size(), m->mdi->viewport()->size());

        env.loginAs(u"admin"_s);
        for (const char* cls : {"TFormgbcx", "TFormetcgl", "TFormkhgl"}) {
            QVERIFY(WindowRegistry::open(QString::fromLatin1(cls)));
            QMdiSubWindow* sub = m->mdi->currentSubWindow();
            QVERIFY2(sub && sub->isMaximized(), cls);
        }
        auto* add = new TFormxzgb(m->mdi->currentSubWindow());
        add->show();
        QVERIFY(QTest::qWaitForWindowExposed(add));
        const QPoint centre = add->screen()->availableGeometry().center();
        QVERIFY(qAbs(add->frameGeometry().center().x() - centre.x()) <= 2);
        QVERIFY(qAbs(add->frameGeometry().center().y() - centre.y()) <= 2);
        delete add;
        m->close();
        delete m;
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(WindowLayoutTest)
#include "layout_test.moc"
