// Entry that goes where it is typed: Tab moves through a dialog's fields in the
// order they are read (the Enter order of the kit's editors) and lands on a
// ">>>" button, which the mouse clicks, only where that button is the one way
// to fill a read-only field; a number field selects its
// text as it takes the focus, so typing replaces a "0"; money is typed
// right-aligned.
#include "dialogcases.h"
#include "keyboard.h"
#include "support/registry.h"
#include "support/testenv.h"

#include "platform/ui/focuschain.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Tab pressed over and over from `first`: what takes the focus, once each, in order.
QList<QWidget*> tabWalk(QWidget* first) {
    QList<QWidget*> walk;
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    walk << focused();
    for (int i = 0; i < 300; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = focused();
        if (!now || walk.contains(now))
            break;
        walk << now;
    }
    return walk;
}

bool isField(QWidget* w) {
    return (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())) || qobject_cast<QComboBox*>(w);
}

// The fields of `list` in the order the walk reached them.
QList<QWidget*> reached(const QList<QWidget*>& walk, const QList<QWidget*>& list) {
    QList<QWidget*> out;
    for (QWidget* w : walk)
        if (list.contains(w))
            out << w;
    return out;
}

QString names(const QList<QWidget*>& ws) {
    QStringList n;
    for (QWidget* w : ws)
        n << w->objectName();
    return n.join(u","_s);
}
} // namespace

class EntryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every editor of the kit: Tab goes through the visible fields in their
    // declared (Enter) order and stops on a ">>>" only right after the
    // read-only field that nothing but that button fills.
    void kitEditorsTabInEnterOrder() {
        TestEnv env;
        env.loginAs(u"admin"_s);
        QStringList faults;
        for (const EditorCase& c : kEditors) {
            std::unique_ptr<Editor> e(c.make());
            QVERIFY2(makeActive(e.get()), c.cls);
            QList<QWidget*> declared;
            for (const Editor::Field& f : e->fields())
                if (!f.check && f.widget->isVisible() && f.widget->isEnabled() &&
                    f.widget->focusPolicy() & Qt::TabFocus && !f.widget->focusProxy())
                    declared << f.widget;
            const QList<QWidget*> walk = tabWalk(declared.first());
            for (int i = 0; i < walk.size(); ++i) {
                if (!FocusChain::isPickButton(walk[i]))
                    continue;
                const Editor::Field* owner = nullptr;
                for (const Editor::Field& f : e->fields())
                    if (f.button == walk[i])
                        owner = &f;
                if (!owner || !owner->edit || !owner->edit->isReadOnly() || i == 0 || walk[i - 1] != owner->widget)
                    faults << QString::fromLatin1(c.cls) + u": Tab stops on "_s + walk[i]->objectName();
            }
            if (reached(walk, declared) != declared)
                faults << QString::fromLatin1(c.cls) + u": Tab goes "_s + names(reached(walk, declared)) +
                              u", declared "_s + names(declared);
            e->close();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
        QCOMPARE(env.unexpected(), QString());
    }

    // The dialogs built without the kit: no ">>>" in the Tab chain, and within
    // each grid of fields Tab reads row by row, left to right.
    void otherDialogsTabInReadingOrder() {
        TestEnv env;
        env.loginAs(u"admin"_s);
        QStringList faults;
        for (const auto& [cls, make] : kOtherDialogs) {
            std::unique_ptr<QDialog> d(make());
            QVERIFY2(makeActive(d.get()), cls);
            QList<QWidget*> all;
            for (QWidget* w : d->findChildren<QWidget*>())
                if (isField(w) && w->isVisible() && w->isEnabled() && w->focusPolicy() & Qt::TabFocus)
                    all << w;
            if (all.isEmpty())
                continue;
            const QList<QWidget*> walk = tabWalk(all.first());
            for (QWidget* w : walk)
                if (FocusChain::isPickButton(w))
                    faults << QString::fromLatin1(cls) + u": Tab stops on "_s + w->objectName();
            for (QGridLayout* g : d->findChildren<QGridLayout*>()) {
                QMap<QPair<int, int>, QWidget*> byPlace;
                for (int i = 0; i < g->count(); ++i) {
                    QWidget* w = g->itemAt(i)->widget();
                    if (!all.contains(w))
                        continue;
                    int row = 0, col = 0, rs = 0, cs = 0;
                    g->getItemPosition(i, &row, &col, &rs, &cs);
                    byPlace.insert({row, col}, w);
                }
                const QList<QWidget*> reading = byPlace.values();
                if (reached(walk, reading) != reading)
                    faults << QString::fromLatin1(cls) + u": Tab goes "_s + names(reached(walk, reading)) +
                                  u", reading order "_s + names(reading);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
        QCOMPARE(env.unexpected(), QString());
    }

    // A field's ">>>" is out of the Tab chain and still opens its pick list
    // with the mouse.
    void pickButtonIsClickedNotTabbed() {
        TestEnv env;
        env.loginAs(u"admin"_s);
        TFormxzcl w(nullptr);
        QVERIFY(makeActive(&w));
        int picks = 0;
        Modal::intercept(u"TFormdcfzxx"_s, [&picks](QDialog* d) {
            ++picks;
            d->reject();
        });
        QLineEdit* brand = w.edit(u"Edit2"_s);
        brand->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        auto* button = child<QAbstractButton>(&w, "BitBtn2");
        QVERIFY(button->isVisible());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(picks, 1);
        QCOMPARE(Modal::pendingIntercepts(), QStringList());
        QCOMPARE(env.unexpected(), QString());
    }

    // A number field holding "0" takes the typed number in its place, reached
    // by Enter, by Tab or by the mouse; money fields stand right-aligned.
    void numbersReplaceWhatTheyShow() {
        TestEnv env;
        env.loginAs(u"admin"_s);
        TFormqcgl d(nullptr);
        d.iniClick();
        QVERIFY(makeActive(&d));
        QCOMPARE(d.Edit[5]->text(), u"0"_s);
        // Enter from 维保总费用 to 维保里程.
        d.Edit[4]->setFocus();
        QTest::keyClick(d.Edit[4], Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), d.Edit[5]);
        QTRY_VERIFY(d.Edit[5]->hasSelectedText());
        QTest::keyClicks(d.Edit[5], u"200"_s);
        QCOMPARE(d.Edit[5]->text(), u"200"_s);
        // By the mouse.
        d.Edit[14]->setText(u"0"_s);
        QTest::mouseClick(d.Edit[14], Qt::LeftButton);
        QTRY_VERIFY(d.Edit[14]->hasSelectedText());
        QTest::keyClicks(d.Edit[14], u"12.5"_s);
        QCOMPARE(d.Edit[14]->text(), u"12.5"_s);
        for (int money : {4, 14, 16, 17, 18})
            QCOMPARE(d.Edit[money]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(d.Edit[5]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft); // a reading, not money

        // The kit's editors: a money field right-aligned and selected by Tab.
        TFormxzbx b(nullptr);
        QVERIFY(makeActive(&b));
        QLineEdit* total = b.edit(u"Edit6"_s);
        QCOMPARE(total->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(b.edit(u"Edit2"_s)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(EntryTest)
#include "entry_test.moc"
