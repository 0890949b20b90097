#pragma once
#include "core/kit/listwindow.h"
#include "platform/ui/seams.h"

class QLineEdit;
class QPushButton;

// A list window of this area: all five buttons and "返回", named as the
// windows' own components, the add and change dialogs given as classes.
class RecordList : public ListWindow {
    Q_OBJECT
public:
    QPushButton* spSkinButton1 = nullptr; // 查询
    QPushButton* spSkinButton2 = nullptr; // 返回
    QPushButton* spSkinButton3 = nullptr; // 新增
    QPushButton* spSkinButton4 = nullptr; // 修改
    QPushButton* spSkinButton5 = nullptr; // 删除
    QPushButton* spSkinButton6 = nullptr; // 导出Excel

protected:
    RecordList(const QString& caption, db::Query* list);
    template <class Add, class Change> void editors() {
        addOpens([this] {
            Add d(this);
            Modal::exec(&d);
        });
        modifyOpens([this] { return new Change(this); });
        // The count follows the list that the dialogs reload.
        countAfterEdits();
    }
};

// "病事假查询": drivers' leave by plate and registration date. Deleting a leave
// that is still open frees its vehicle.
class TFormbsjcx : public RecordList {
    Q_OBJECT
public:
    TFormbsjcx();

    QLineEdit* Edit1 = nullptr; // 车牌号 (prefix)
    QLineEdit* Edit2 = nullptr; // 登记日期从
    QLineEdit* Edit3 = nullptr; // 到
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void FormShow() override;
    void DeleteClick() override;
};

extern TFormbsjcx* Formbsjcx;

// The filter edits' ">>>" date buttons of a list window: each is there while its
// edit (or the button) has the focus; a pick in the first moves on to `next`.
QPushButton* ListDateButton(ListWindow* w, QLineEdit* edit, const char* name, QLineEdit* next);
