/*
 * Manages the fuel cards: the base window lists and filters them, two dialogs add and change them,
 * and deletion goes through the shared DeleteListedRecord with a step of its own for the card's
 * credits.
 */
#include "ykxx.h"

#include "core/dbware.h"
#include "masterdata/storedlist.h"
#include "masterdata/xgykxx.h"
#include "masterdata/xzyk.h"
#include "platform/ui/seams.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TFormykxx* Formykxx = nullptr;

TFormykxx::TFormykxx() : ListWindow(u"油卡信息管理"_s, dbhouse->qykcx) {
    filter("Edit1", u"输入油卡编号"_s);
    topPanel()->insertWidget(topPanel()->count() - 1, new QLabel(u"或油卡单位"_s, this));
    buttons(Query | Add | Modify | Delete | Export, u"退出"_s);
    columns({{u"Ykbh"_s, u"油卡编号"_s, 120},
             {u"Fkrq"_s, u"发卡日期"_s, 90},
             {u"Jsr"_s, u"经手人"_s, 80},
             {u"Ykdw"_s, u"油卡单位"_s, 180},
             {u"Dqye"_s, u"当前余额"_s, 90},
             {u"bz"_s, u"备注"_s, 160},
             {u"sfty"_s, u"是否停用"_s, 60, false}});
    startSql(u"select * from cl_ykxxb  order by iid "_s);
    searchSql(u"select * from cl_ykxxb where "_s,
              {{"Edit1", u"ykbh like :ykbh or ykdw like :ykdw"_s, Match::PrefixAlways}}, u" order by iid "_s);
    addOpens([this] {
        TFormxzyk d(this);
        Modal::exec(&d);
    });
    // Unlike the add dialog on the stack, this one is created on the heap with the window as its
    // parent.
    modifyOpens([this] { return new TFormxgykxx(this); });
    wheelToKeys();
}

void TFormykxx::DeleteClick() {
    // The card's credits go with it; refuelling rows that name it stay.
    DeleteListedRecord(q_, u"cl_ykxxb"_s, u"ykbh"_s, [](Stored::Record& card) {
        // Credits are tied to a card by number, not iid, and the connection switches foreign keys
        // off, so nothing cascades and they must be deleted explicitly.
        dbhouse->qup->ExecWith(u"delete from cl_ykczb where ykbh= :ykbh "_s, {{u"ykbh"_s, card.text(u"ykbh"_s)}});
    });
    showCount();
}
