/*
 * Shared helpers for the fee and leave tests: a fixed day for the clock, named SQL parameters,
 * vehicle rows, and the handling of dialogs and combo boxes.
 */
#pragma once
#include "core/dbware.h"
#include "platform/db/clock.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace LeaveFeeFixture {

inline const QDate Today(2024, 5, 20);

// A name given twice keeps its last value, as insert() replaces it.
inline QVariantMap P(std::initializer_list<std::pair<QString, QVariant>> kv) {
    QVariantMap m;
    for (const auto& [k, v] : kv)
        m.insert(k, v);
    return m;
}

// The unit is written to both Sscd and dwmc.
inline void AddVehicle(TestEnv& env, const QString& plate, const QString& unit,
                       const QString& state = QStringLiteral("可用")) {
    env.exec(QStringLiteral("insert into cl_cldab(Cphm,Sscd,dwmc,Dqzt) values(:p,:u,:u,:s)"),
             P({{QStringLiteral("p"), plate}, {QStringLiteral("u"), unit}, {QStringLiteral("s"), state}}));
}

inline QString StateOf(TestEnv& env, const QString& plate) {
    return env.scalar(QStringLiteral("select dqzt from cl_cldab where cphm= :p"), P({{QStringLiteral("p"), plate}}))
        .toString();
}

// Runs the next dialog of this class: fill, then it is closed with "返回".
template <class T> void OnDialog(const char* cls, std::function<void(T*)> fill) {
    // The cast is unchecked, so cls must name the class T. A handler that saved and thereby closed
    // the dialog skips the button click.
    Modal::intercept(QLatin1String(cls), [fill](QDialog* d) {
        auto* w = static_cast<T*>(d);
        QApplication::setActiveWindow(w);
        fill(w);
        if (w->isVisible())
            w->spSkinButton1->click();
    });
}

// A text that is not in the list gives -1, which clears the selection.
inline void Choose(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
}

} // namespace LeaveFeeFixture
