// A parts line whose number fields do not convert is refused in the error box:
// nothing reaches the working lines and the window goes on.
#include "support/registry.h"
#include "support/testenv.h"

#include "platform/db/clock.h"
#include "upkeep/qcgl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class RepairLineInputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineWithTextInANumberField() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        TFormqcgl d;
        d.ini->click();
        d.Edit[1]->setText(u"京A1"_s);
        d.Edit[9]->setText(u"维修"_s);
        d.Edit[11]->setText(u"机油"_s);
        d.Edit[14]->setText(u"12元"_s);
        d.Edit[15]->setText(u"1"_s);
        env.prompts.clear(); // the running totals already said so while typing
        d.spSkinButton9->click();
        QCOMPARE(env.prompts.texts().size(), 1);
        QVERIFY2(env.prompts.last().contains(u"12元"_s), qPrintable(env.prompts.last()));
        QCOMPARE(env.count(u"cl_wbpjbls"_s), 0);
        // Corrected, the same line goes in.
        env.prompts.clear();
        d.Edit[14]->setText(u"12"_s);
        d.spSkinButton9->click();
        QCOMPARE(env.count(u"cl_wbpjbls"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(RepairLineInputTest)
#include "lineinput_test.moc"
