#pragma once
#include "vehicleuse/ycsq.h"

class QCheckBox;
class QFrame;
class TFormspbb;

// "用车审批": a leader approves the list's current request (or withdraws the
// approval) and prints the approval sheet.
class TFormycsp : public RequestEditor {
    Q_OBJECT
public:
    explicit TFormycsp(QWidget* owner);

    QCheckBox* cbb2 = nullptr; // 领导人同意
    QCheckBox* cb1 = nullptr;  // 给申请人回复短信 (hidden)
    QFrame* Panel1 = nullptr;  // the stamp, visible while agreed
    QLabel* Image1 = nullptr;
    QPushButton* sp3 = nullptr; // 打印单据

    void fillFrom(const db::Query& row) override;
    void SaveClick();
    void sp3Click();
    void cbb2Click(bool checked);
    // The sheet as "打印单据" fills it from the current fields.
    void fillSheet(TFormspbb& sheet) const;

private:
    // The list row's state as loaded when the window was filled.
    QString rowState_, rowClosed_;
    // The request as the window got it; its save compares what it writes.
    Stored::Seen seen_;
};
