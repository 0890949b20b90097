/*
 * Helpers that work the debt windows as an operator would and read back what was stored. A test
 * calls Arrange first, opens the window, then adds debts and repayments through it. The dialog
 * helpers register a handler before clicking the button that opens the dialog, so the handler
 * fills it in while the click is still running. The results are then read from a list query or
 * straight from x_khqkmxb.
 */
#pragma once
#include "support/debt_invariants.h"
#include "support/registry.h"
#include "support/testenv.h"

#include "core/dbware.h"
#include "core/windowregistry.h"
#include "platform/db/clock.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "reports/khqkcx.h"
#include "reports/qkdj.h"
#include "reports/xzhk.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace DebtFixture {
using namespace Qt::StringLiterals;

inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    // A name given twice keeps its last value, as insert replaces.
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

// 2024-05-06, operator op1 with user ID 001: the first debt is QK24050600100001.
inline void Arrange(TestEnv& env) {
    // The number is made of the date, the user ID and a counter: QK, 240506, 001, 00001. The clock
    // stays pinned until a test unpins it.
    Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
    env.loginAs(u"op1"_s, u"001"_s, u"张三"_s);
}

inline TFormkhqkcx* OpenDebts() {
    WindowRegistry::open(u"TFormkhqkcx"_s);
    return Formkhqkcx;
}

inline void CloseWindow(QWidget* w) {
    w->close();
    // Deferred deletes normally wait for the event loop; sending them here lets a test check at
    // once that the window is gone. Don't use w afterwards if it deletes itself on close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One column of every row of a list query, joined by ",".
inline QString Column(db::Query* q, const QString& field) {
    // Keeps a closed query apart from an open one without rows, which gives an empty string.
    if (!q->Active())
        return u"<closed>"_s;
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName(field).AsString();
    // Leaves the cursor on the first row, not past the end.
    q->First();
    return out.join(u","_s);
}

struct Debt {
    // Amounts are text, so a test can type values the dialog refuses, such as 2e12.
    QString name, amount, due = u"2024-06-30"_s, tel = {}, summary = {};
};

// Registers debts through "新增" of the management window; returns their numbers.
inline QStringList AddDebts(TestEnv& env, TFormkhqkcx* w, const QList<Debt>& debts) {
    QStringList numbers;
    Modal::intercept(u"TFormqkdj"_s, [&](QDialog* d) {
        auto* x = static_cast<TFormqkdj*>(d);
        for (const Debt& debt : debts) {
            x->Edit3->setText(debt.name);
            x->Edit5->setText(debt.amount);
            x->Edit6->setText(debt.due);
            x->Edit8->setText(debt.tel);
            x->Edit4->setText(debt.summary);
            // Read before the save; a refused debt adds no number to the result.
            const QString no = x->Edit1->text();
            if (x->spSkinButton3Click())
                numbers << no;
        }
        x->spSkinButton1->click();
    });
    w->spSkinButton3->click();
    Q_UNUSED(env);
    return numbers;
}

// Books a repayment through "新增还款" for the debt in row `row` of the upper grid.
inline void Repay(TestEnv& env, TFormkhqkcx* w, int row, const QString& amount,
                  const std::function<void(TFormxzhk*)>& before = {}) {
    w->DBGrid1->clickRow(row);
    Modal::intercept(u"TFormxzhk"_s, [&](QDialog* d) {
        auto* x = static_cast<TFormxzhk*>(d);
        // Runs before the amount is typed, so whatever it puts in Edit9 is overwritten.
        if (before)
            before(x);
        x->Edit9->setText(amount);
        x->spSkinButton1->click();
    });
    w->spSkinButton7->click();
    Q_UNUSED(env);
}

inline double Num(TestEnv& env, const char* column, const QString& zddh) {
    // A column name cannot be bound as a parameter, so it is joined into the SQL; a null reads as
    // 0.
    return env.scalar(u"select "_s + QLatin1String(column) + u" from x_khqkmxb where zddh= :z"_s, P({{u"z"_s, zddh}}))
        .toDouble();
}

// Every test that writes debts ends with the register's balance rule.
#define CHECK_DEBT_REGISTER(env)                                                                                       \
    do {                                                                                                               \
        QCOMPARE(CheckDebtBalances(), QStringList());                                                                  \
        QCOMPARE((env).unexpected(), QString());                                                                       \
    } while (0)
} // namespace DebtFixture
