#pragma once
#include "core/treeutils.h"
#include "support/testenv.h"

#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Region rows arranged directly in jf_qyb.
inline void addRegionRow(TestEnv &env, int id, int pid, const QString &caption) {
    env.exec(QStringLiteral("insert into jf_qyb (ID, PID, Caption2, kmh, kmm) values (:id, :pid, :c, :k, :c)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("pid"), pid},
              {QStringLiteral("c"), caption},
              {QStringLiteral("k"), QString::number(id)}});
}

// The first node showing this caption.
inline QTreeWidgetItem *nodeByCaption(QTreeWidget *tree, const QString &caption) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

// Every caption of the view as "parent/child" paths, sorted.
inline QStringList treePaths(QTreeWidget *tree) {
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QString path = (*it)->text(0);
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            path = p->text(0) + QLatin1Char('/') + path;
        out << path;
    }
    out.sort();
    return out;
}

// Selects a node with a real mouse click in the view (the window must be shown).
inline void clickNode(QTreeWidget *tree, QTreeWidgetItem *node) {
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}
