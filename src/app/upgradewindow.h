#pragma once
#include "platform/db/schemaupgrade.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

namespace db {
class Connection;
}

// The window of an upgrade at start-up: its steps, the one under way and how
// far the upgrade is. It is there before the first step begins; the steps run
// on a thread with a connection of its own, so the window keeps painting.
class TFormsjsj : public QDialog {
    Q_OBJECT
public:
    TFormsjsj(int from, int to, QWidget* parent = nullptr);
    QLabel* Label1;       // 数据文件升级 from → to
    QList<QLabel*> steps; // safety copy, structure, planner statistics
    QProgressBar* pg1;
    void showStage(int stage, int done, int total); // stage: the index in steps
};

namespace StartupUpgrade {
// Upgrades the database of `main` (its file, with `key`) with the window shown
// and brings the planner's statistics up to date; rethrows what the upgrade threw.
db::Schema::Result run(db::Connection& main, const QString& key);
// Tests: each window is handed over as it appears.
void onShown(std::function<void(TFormsjsj*)> shown);
} // namespace StartupUpgrade
