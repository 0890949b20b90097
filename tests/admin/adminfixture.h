/*
 * Drives the operator and rights windows as a user would, with typed keys, mouse clicks and button
 * presses, and reads the outcome back from the test database. Windows are opened through the
 * registry and then reached through their globals. The password prompt is modal, so its answer has
 * to be registered before the click that raises it.
 */
#pragma once
#include "admin/lookuplist.h"
#include "admin/user.h"
#include "admin/yhsqgl.h"
#include "core/windowregistry.h"
#include "platform/db/secrets.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include "platform/db/dberror.h"
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Small helpers shared by the operator, rights and login tests.
namespace AdminFixture {

// Types text key by key (Chinese too), as an operator would.
inline void type(QWidget *w, const QString &text) {
    // One event is sent per character because Chinese text has no key code; the character travels
    // as the event's text. Typing adds to what the box holds.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Replaces a box's text by typing.
inline void retype(QLineEdit *e, const QString &text) {
    e->selectAll();
    // With everything selected the first typed key replaces the old text. An empty text has no key
    // to send, so Backspace removes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        type(e, text);
}

inline void click(QWidget *window, const char *button) {
    auto *b = child<QPushButton>(window, button);
    // A missing button fails the test under its own name. QVERIFY2 returns from this helper only,
    // so the caller's next line still runs.
    QVERIFY2(b, button);
    b->click();
}

inline Tuserfm *openOperators() {
    WindowRegistry::open(QStringLiteral("Tuserfm"));
    return userfm;
}

inline Tyhsqglfm *openRights() {
    WindowRegistry::open(QStringLiteral("Tyhsqglfm"));
    return yhsqglfm;
}

// The password prompt answers with this password (確定), or is cancelled.
inline void answerPassword(const QString &password, bool confirm = true) {
    // The handler runs later, when the dialog appears, so it takes both values by copy.
    Modal::intercept(QStringLiteral("TDialogfm"), [password, confirm](QDialog *d) {
        auto *e = child<QLineEdit>(d, "Edit1");
        QTest::keyClicks(e, password);
        child<QPushButton>(d, confirm ? "BitBtn1" : "BitBtn2")->click();
    });
}

inline bool passwordIs(TestEnv &env, const QString &code, const QString &password) {
    const QString stored =
        env.scalar(QStringLiteral("select pd from userk where dm=:dm"), {{QStringLiteral("dm"), code}}).toString();
    return PasswordHash::verify(stored, password);
}

inline QStringList rightsOf(TestEnv &env, const QString &code) {
    const QString all = env.scalar(QStringLiteral("select group_concat(funcename, ';') from "
                                                  "(select funcename from yhqxb where loginuser=:u)"),
                                   {{QStringLiteral("u"), code}})
                            .toString();
    // Splitting an empty string would give one empty entry, so no rights is handled apart. The
    // list is sorted because group_concat promises no order.
    QStringList l = all.isEmpty() ? QStringList() : all.split(QLatin1Char(';'));
    l.sort();
    return l;
}

// True when the statement is refused by the database.
inline bool refused(TestEnv &env, const QString &sql) {
    try {
        env.exec(sql);
    } catch (const db::DbError &) {
        return true;
    }
    return false;
}

inline void clickLine(LookupList *list, int row) {
    // An item's rectangle is in viewport coordinates, so the viewport gets the click and not the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

inline void dblClickLine(LookupList *list, int row) {
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

inline int lineOf(LookupList *list, const QString &key) {
    // Gives -1 when the list has no such key.
    return int(list->keys().indexOf(key));
}

} // namespace AdminFixture
