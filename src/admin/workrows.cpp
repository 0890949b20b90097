#include "workrows.h"

#include "core/dbware.h"

void SweepStaleWorkRows() {
    // The rows carry the time they were written (a column default); rows of a
    // window still open are younger than a day.
    dbhouse->qcsh->ExecWith(
        QStringLiteral("delete from x_khqkb where cjsj is null or cjsj< datetime('now','localtime','-1 day') "));
}
