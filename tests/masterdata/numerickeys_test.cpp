// Numeric fields of the record windows drop letters but keep the editing
// shortcuts a clerk uses: Ctrl+A selects all, copy and paste, Tab moves on.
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
    void shortcutsWorkInANumericField() {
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

        QTest::keyClicks(balance, QStringLiteral("12a.5x"));
        QCOMPARE(balance->text(), QStringLiteral("12.5")); // letters are still dropped
        QTest::keyClick(balance, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(balance->selectedText(), QStringLiteral("12.5"));
        QTest::keyClick(balance, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12.5"));
        QTest::keyClicks(balance, QStringLiteral("7"));
        QCOMPARE(balance->text(), QStringLiteral("7")); // typing replaces the selection
        QTest::keyClick(balance, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(balance->text(), QStringLiteral("712.5"));
        QTest::keyClick(balance, Qt::Key_Home);
        QTest::keyClick(balance, Qt::Key_Delete);
        QCOMPARE(balance->text(), QStringLiteral("12.5"));
        QTest::keyClick(balance, Qt::Key_Tab);
        QVERIFY(!balance->hasFocus());
        QCOMPARE(balance->text(), QStringLiteral("12.5"));
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstNumericKeys)
#include "numerickeys_test.moc"
