#pragma once
#include "core/kit/editor.h"

#include <QDateTime>

class QLabel;
class QTimeEdit;

// The list query's reload after a request is filed or changed: the requests
// filed in the last 360 days, whatever filter the list showed.
void ReloadRecentRequests();
// The next request number, shown before the request is saved: one above the
// largest number stored and the largest ever issued (a deleted request's number
// is not issued again), or 1.
int NextRequestNumber();
// The same, claimed for the request being inserted: call it in the insert's
// write-locked transaction (it advances the counter).
int ClaimRequestNumber();
// The refusal of an action on a request whose state changed at another
// workstation since the list was read: it names the state stored now.
QString RequestChangedMessage(const QString& storedState);

// The fields of a request, shared by the new-request, change and approval
// windows. `picks`: the ">>>" and date buttons, Enter order and key filter of
// the new-request window.
class RequestEditor : public Editor {
    Q_OBJECT
public:
    QLabel* lsqdh = nullptr;   // the request number, in red
    QTimeEdit* dtp1 = nullptr; // time of use

    // The request number shown.
    int requestNumber() const;
    // 用车时间 joined with the time picker, to the second (throws the
    // conversion error when 用车时间 is no date).
    QDateTime useTime() const;
    // 随车人数 as an integer (throws the conversion error when it is none).
    int persons() const;

protected:
    // 用车人, 用车事由, 用车时间 in this order: the message and the focus on the
    // first that is empty.
    bool requiredFilled();
    RequestEditor(QWidget* owner, Mode mode, const QString& caption, bool picks);

    // The required fields; then the time of use and the persons must convert,
    // and an empty 随车人数 becomes "0".
    bool requestFieldsValid();
    // The request's own fields from a list row (not the preparer).
    void fillRequest(const db::Query& row);
    // The row of the field grid where a window adds its own controls.
    QGridLayout* fieldGrid() const { return grid_; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QGridLayout* grid_ = nullptr;
    bool picks_;
};

// "用车申请": files new requests; stays open for the next one.
class TFormycsq : public RequestEditor {
    Q_OBJECT
public:
    explicit TFormycsq(QWidget* owner);

protected:
    bool extraChecks() override { return requestFieldsValid(); }
    void afterSave() override { ReloadRecentRequests(); }
    void clearFields() override;
    void showEvent(QShowEvent* e) override;
};
