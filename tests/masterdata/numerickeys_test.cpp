// Numeric fields of the record windows take the digits, "-", "." and Backspace:
// letters and the editing shortcuts (Ctrl+A, copy, paste) are dropped, while
// Delete, the arrows, Home, End and Tab keep their work.
#include "masterdata/xzyk.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

class TstNumericKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyTheFiltersKeysWorkInANumericField() {
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        TFormxzyk w(nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* balance = child<QLineEdit>(&w, "Edit5");
        auto* remark = child<QLineEdit>(&w, "Edit6");
        QVERIFY(balance && remark);
        balance->setFocus();
        QVERIFY(balance->hasFocus());
        QCoreApplication::processEvents(); // the field's select-on-entry has run

        QTest::keyClicks(balance, QStringLiteral("12a.5x -"));
        QCOMPARE(balance->text(), QStringLiteral("12.5-")); // letters and blanks are dropped
        QTest::keyClick(balance, Qt::Key_Backspace);
        QCOMPARE(balance->text(), QStringLiteral("12.5"));
        // Ctrl+A selects nothing: typed digits go after the number.
        QTest::keyClick(balance, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(balance->selectedText(), QString());
        QTest::keyClicks(balance, QStringLiteral("7"));
        QCOMPARE(balance->text(), QStringLiteral("12.57"));
        // Neither copy nor paste: the clipboard and the field stay as they are.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        balance->selectAll();
        QTest::keyClick(balance, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("99"));
        balance->deselect();
        QTest::keyClick(balance, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(balance->text(), QStringLiteral("12.57"));
        QTest::keyClick(balance, Qt::Key_Home);
        QTest::keyClick(balance, Qt::Key_Delete);
        QCOMPARE(balance->text(), QStringLiteral("2.57"));
        QTest::keyClick(balance, Qt::Key_Tab);
        QVERIFY(!balance->hasFocus());
        QCOMPARE(balance->text(), QStringLiteral("2.57"));
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstNumericKeys)
#include "numerickeys_test.moc"
