/*
 * Sets up a two-field form that inserts a value under a kind held in a hidden field.
 */
#include "xzfz.h"

#include "core/dbware.h"

using namespace Qt::StringLiterals;

TFormxzfz::TFormxzfz(QWidget *owner) : Editor(owner, Mode::Add, u"新增辅助资料"_s) {
    // Kept on clear, so further values go under the same kind.
    text("Edit1", u"类型"_s, "bz").hidden().keepOnClear();
    text("Edit2", u"内容"_s, "nr").required().keepFocusOnFail().enterDoesNothing();
    enterMoves(false);
    buttonNames("BitBtn1", "BitBtn2");
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    writeSql(u"insert into cl_fzb(bz,nr) values(:bz,:nr) "_s);
    // The auxiliary pick list behind shows the new value.
    reloadAfter(dbhouse->qfzcx, u"select * from cl_fzb where bz= :bz order by nr "_s);
}
