// The backup window lives in the main window's MDI area: when it closes itself
// (after a backup, or from 返回) its frame goes too, instead of staying blank.
#include "admin/xtbf.h"
#include "core/forms.h"
#include "core/windowregistry.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Each way of closing is a data row run through the same steps; the window and its frame are
// watched from outside while they close.
class TstBackupFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closesWithItsFrame_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("messages");
        // A finished backup announces itself with one message, while 返回 closes without a word, so
        // its expected list is empty.
        QTest::newRow("备份 done") << QStringLiteral("spb1") << QStringList{QStringLiteral("数据备份完毕")};
        QTest::newRow("返回") << QStringLiteral("spSkinButton3") << QStringList();
    }
    void closesWithItsFrame() {
        QFETCH(QString, button);
        QFETCH(QStringList, messages);
        TestEnv env;
        env.loginAs(QStringLiteral("admin"));
        QVERIFY(QDir().mkpath(env.dir() + QStringLiteral("backup")));
        QWidget host;
        auto* area = new QMdiArea(&host);
        area->resize(1000, 700);
        // From here on a window opened through the registry gets its frame in this area, which the
        // count of one below confirms.
        MdiHost::setArea(area);
        host.show();

        WindowRegistry::open(QStringLiteral("TFormxtbf"));
        QVERIFY(Formxtbf);
        QCOMPARE(area->subWindowList().size(), 1);
        // A QPointer turns null when its object is deleted, so the checks after the click can ask
        // about objects that may be gone.
        QPointer<QMdiSubWindow> frame = area->subWindowList().first();
        QPointer<TFormxtbf> window = Formxtbf;
        QVERIFY(frame->isVisible());

        child<QPushButton>(Formxtbf, qPrintable(button))->click();
        // Deletion put off with deleteLater waits for the event loop, and none runs here. Without
        // this line the window could still exist when it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(env.prompts.texts(), messages);
        QVERIFY(!Formxtbf);
        // A frame that is deleted or merely hidden passes here; the next check also wants it out
        // of the area's list.
        QVERIFY2(!frame || !frame->isVisible(), "an empty frame stays in the work area");
        QVERIFY(area->subWindowList().isEmpty());
        QVERIFY(!window); // the window went with its frame
        // Opened again, it comes back whole.
        WindowRegistry::open(QStringLiteral("TFormxtbf"));
        QVERIFY(Formxtbf && Formxtbf->isVisible());
        QCOMPARE(area->subWindowList().size(), 1);
        area->closeAllSubWindows();
        // The area belongs to the local host widget and dies with it, so the shared pointer is
        // cleared first.
        MdiHost::setArea(nullptr);
        QCOMPARE(env.unexpected(), QString());
    }
};
MARVOLT_TEST(TstBackupFrame)
#include "backupframe_test.moc"
