#pragma once
#include "statwindow.h"

#include <optional>

class QComboBox;

// What the dispatch and driver statistics share: the department filter of the
// two department windows and the query of 查询, a prefix LIKE on one column of
// the dispatches followed by fleet and the range of the registration day drq.
class DispatchStats : public StatsWindow {
    Q_OBJECT
public:
    QComboBox* ComboBox2 = nullptr; // 用车部门, in the department windows

protected:
    // Edit1 captioned `edit1Label` (none when empty), the status bar `panels`,
    // the department combo when `departments`.
    DispatchStats(const Kind& kind, const QString& edit1Label, const QStringList& panels, bool departments);

    void listDefault() override;
    // The list of the last 360 days on opening.
    virtual void listOpening() = 0;

    // Runs head (ending in "<column> like :<column> ") with `typed` + "%",
    // the filled filters and `tail` on the list query; shows `empty` when
    // nothing matched (none when empty). A date that is no date: the error
    // box, the list closed, no value.
    std::optional<Filter> query(const QString& head, const QString& column, const QString& typed, const QString& tail,
                                const QString& empty);
    // The opening list of the detail windows: every dispatch of the default range.
    void listAllByPlate();
};

// The dispatch columns of the detail grids, in their order.
Cols DispatchDetailColumns();
