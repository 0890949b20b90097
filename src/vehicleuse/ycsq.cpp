/*
 * Builds the request form that the new-request, change and approval windows share, and files new
 * requests with it. The base class lays out the fields, turns typed text into values and checks
 * them; its `picks` switch adds look-ups and key handling for entering a new request. Request
 * numbers come in two steps: clearing the form shows a preview, and only the insert claims a
 * number and puts it in the red label. From then on the label is the source from which the number
 * is read.
 */
#include "ycsq.h"

#include "core/dbware.h"
#include "core/temp.h"
#include "core/storedrecord.h"
#include "masterdata/dcaddr.h"
#include "masterdata/dcbm.h"
#include "masterdata/dccx.h"
#include "masterdata/dcycr.h"
#include "masterdata/dcycsy.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Both bounds are inclusive. New requests store today's date without a time in drq, so one filed a
// moment ago still meets the upper bound. The call replaces the rows of the shared list query,
// including a filter set in the list window.
void ReloadRecentRequests() {
    db::Query* q = dbhouse->qsqcx;
    q->OpenWith(u"select * from cl_ycsqb  where drq>= :rq0 and drq<= :rq1 order by iid "_s,
                {{u"rq0"_s, Clock::today().addDays(-360)}, {u"rq1"_s, Clock::today()}});
}

namespace {
// Preview and claim must name the same counter, or the number shown would come from another series
// than the number stored.
const QString RequestCounter = u"sqdh"_s;

// max() over an empty table still returns one row, holding NULL, so there is a field to read. The
// shared qcx is reused and closed here: a caller must not be walking its rows at the time.
int largestRequestNumber() {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select max(sqdh) as expr1001 from cl_ycsqb "_s);
    const int largest = q->Fields(0).AsInteger();
    q->Close();
    return largest;
}
} // namespace

// Reserves nothing: two windows open at once can show the same number until one of them saves.
// With 41 the largest stored and 45 the largest issued, it shows 46.
int NextRequestNumber() {
    return int(NextSerial(RequestCounter, largestRequestNumber()));
}

int ClaimRequestNumber() {
    return int(ClaimSerial(RequestCounter, largestRequestNumber()));
}

QString RequestChangedMessage(const QString& storedState) {
    return Stored::changedMessage(u"该申请单的状态已变为“"_s + storedState + u"”"_s);
}

RequestEditor::RequestEditor(QWidget* owner, Mode mode, const QString& caption, bool picks)
    : Editor(owner, mode, caption), picks_(picks) {
    // The field grid is looked up among the direct children of the base window's layout. The loop
    // at the end of this constructor and fieldGrid() both depend on it.
    for (QObject* o : layout()->children())
        if (auto* g = qobject_cast<QGridLayout*>(o))
            grid_ = g;

    // The request number above the fields.
    auto* numberRow = new QHBoxLayout();
    numberRow->addWidget(make<QLabel>(this, "Label1", u"申请单号"_s));
    lsqdh = make<QLabel>(this, "lsqdh");
    lsqdh->setStyleSheet(u"color: red;"_s);
    numberRow->addWidget(lsqdh);
    numberRow->addStretch();
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, numberRow);

    // Attaches a look-up to a field, or does nothing when `picks` is off, so the field list below
    // serves every window. `into` is captured by value because the FieldRef is gone by the time
    // the button is clicked.
    auto pick = [this, picks](FieldRef f, bool (*picker)(QWidget*, QLineEdit*)) {
        if (picks) {
            QLineEdit* into = f.field().edit;
            f.pick([this, picker, into] { picker(this, into); });
        }
    };
    auto dept = text("Edit10", u"用车部门"_s, "Ycbm");
    if (picks)
        dept.keepOnClear(); // the next request keeps the department
    pick(dept, &PickDepartment);
    pick(text("Edit1", u"用车人"_s, "Ycrxm"), &PickEmployee);
    // Edit2 and Edit5 name no column, unlike their neighbours: their text needs converting.
    // fillRequest() fills them by hand, and the windows bind useTime() and persons() in their
    // place.
    auto when = text("Edit2", u"用车时间"_s);
    if (picks)
        when.dateButton("Edit3").enterTo("dtp1");
    dtp1 = make<QTimeEdit>(this, "dtp1");
    dtp1->setDisplayFormat(u"H:mm:ss"_s);
    // The picker is made outside text(), so its keys have to be routed to eventFilter() here;
    // otherwise Enter would not move on to Edit3.
    dtp1->installEventFilter(this);
    text("Edit3", u"估计用时"_s, "Gjys");
    pick(text("Edit4", u"用车事由"_s, "Ycsy"), &PickPurpose);
    text("Edit5", u"随车人数"_s);
    pick(text("Edit6", u"目的地"_s, "Todf"), &PickDestination);
    pick(text("Edit7", u"申请车型"_s, "Sqcx"), &PickRequestedType);
    auto remark = text("Edit8", u"用车备注"_s, "Ycbz");
    if (picks)
        remark.enterSaves();
    text("Edit9", u"制单人"_s, "czy").readOnly().enterDoesNothing();
    enterMoves(picks);
    // The time picker sits beside the date of use (after its date button).
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (QLayoutItem* it = grid_->itemAtPosition(r, 1); it && it->widget() == edit(u"Edit2"_s))
            grid_->addWidget(dtp1, r, 3);
}

// Acts only in a window built with `picks`; the others go straight to the base filter. Returning
// true swallows the key, so neither the control nor the base class sees it.
bool RequestEditor::eventFilter(QObject* o, QEvent* e) {
    if (picks_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == dtp1 && enter) {
            edit(u"Edit3"_s)->setFocus();
            return true;
        }
        // 随车人数: digits, Backspace and Esc; every other key with a text is dropped.
        if (o == edit(u"Edit5"_s) && !enter && !k->text().isEmpty() && k->key() != Qt::Key_Tab &&
            k->key() != Qt::Key_Backtab) {
            // Only the first character is tested. Keys without text, such as the arrows, never get
            // here, and text pasted with the mouse is no key press, so persons() must still be
            // ready for a text that is no number.
            const QChar c = k->text().at(0);
            if (!(c >= u'0' && c <= u'9') && c != QChar(8) && c != QChar(27) && k->key() != Qt::Key_Backspace &&
                k->key() != Qt::Key_Escape)
                return true;
        }
    }
    return Editor::eventFilter(o, e);
}

// Reads the label, not a stored value; an empty label gives 0.
int RequestEditor::requestNumber() const {
    return lsqdh->text().toInt();
}

// Only the day is taken from Edit2, so a time typed there is ignored. Fractions of a second are
// dropped: 8:30:15.400 in the picker becomes 8:30:15.
QDateTime RequestEditor::useTime() const {
    const QDate day = StrToDateTime(edit(u"Edit2"_s)->text()).date();
    const QTime t = dtp1->time();
    return WallClock(day, QTime(t.hour(), t.minute(), t.second()));
}

int RequestEditor::persons() const {
    return StrToInt(edit(u"Edit5"_s)->text());
}

// Blanks alone count as empty. The check stops at the first gap, so the operator gets one message
// at a time.
bool RequestEditor::requiredFilled() {
    const struct {
        const char* field;
        QString message;
    } required[] = {
        {"Edit1", u"用车人不能为空！"_s},
        {"Edit4", u"用车事由不能为空！"_s},
        {"Edit2", u"用车时间不能为空！"_s},
    };
    for (const auto& r : required) {
        QLineEdit* e = edit(QLatin1String(r.field));
        if (e->text().trimmed().isEmpty()) {
            Prompt::ShowMessage(r.message);
            e->setFocus();
            return false;
        }
    }
    return true;
}

// May throw as well as return false, so a caller outside the base class's save needs its own
// guard, as the approval window has. Only a truly empty Edit5 becomes "0"; blanks go on to
// persons() as they are.
bool RequestEditor::requestFieldsValid() {
    if (!requiredFilled())
        return false;
    QLineEdit* count = edit(u"Edit5"_s);
    if (count->text().isEmpty())
        count->setText(u"0"_s);
    // A text that is no date or no number ends the action here, before anything is written.
    useTime();
    persons();
    return true;
}

// A row without a valid time of use leaves the date empty and the picker at midnight, and
// requiredFilled() then refuses a save until a date is entered.
void RequestEditor::fillRequest(const db::Query& row) {
    Editor::fillFrom(row);
    lsqdh->setText(row.FieldByName(u"sqdh"_s).AsString());
    const QDateTime when = row.FieldByName(u"Ycsj"_s).AsDateTime();
    edit(u"Edit2"_s)->setText(when.isValid() ? DateToStr(when.date()) : QString());
    dtp1->setTime(when.isValid() ? when.time() : QTime(0, 0));
    edit(u"Edit5"_s)->setText(row.FieldByName(u"scrs"_s).AsString());
}

// ---------------------------------------------------------------- TFormycsq

TFormycsq::TFormycsq(QWidget* owner) : RequestEditor(owner, Mode::Add, u"用车申请"_s, true) {
    check("cb1", u"给领导发送用车申请短信"_s, "Sendxx").hidden();

    // Each evaluation claims another number, so this value must be fetched once per insert and
    // never just to look at it.
    param(u"sqdh"_s, [this] {
        // Claimed in the insert's write-locked transaction; the number stored is the one shown.
        lsqdh->setText(QString::number(ClaimRequestNumber()));
        return QVariant(requestNumber());
    });
    param(u"Ycsj"_s, [this] { return QVariant(useTime()); });
    param(u"scrs"_s, [this] { return QVariant(persons()); });
    param(u"Ldbz"_s, [] { return QVariant(QString()); });
    param(u"Drq"_s, [] { return QVariant(Clock::today()); });
    // A new request starts in the one state of the three in which the list still allows a change.
    param(u"Dqzt"_s, [] { return QVariant(u"申请单"_s); });
    writeSql(u"insert into cl_ycsqb(sqdh,Ycbm,Ycrxm,Ycsj,Gjys,Ycsy,scrs,Todf,Sqcx,Ycbz,czy,Ldbz,Sendxx,Drq,Dqzt)"
             " values(:sqdh,:Ycbm,:Ycrxm,:Ycsj,:Gjys,:Ycsy,:scrs,:Todf,:Sqcx,:Ycbz,:czy,:Ldbz,:Sendxx,:Drq,:Dqzt)"_s);

    // The next request starts at 用车人, not at the kept department.
    disconnect(BitBtn1, &QPushButton::clicked, this, &Editor::save);
    // The base connection is removed first, or one click would save twice. Focus moves only after
    // a successful save, because a failed check has already put it on the field to correct.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (save())
            edit(u"Edit1"_s)->setFocus();
    });
}

// The base class clears first; the defaults set below would otherwise be wiped. The number is only
// a preview, replaced in the label when the insert claims the real one.
void TFormycsq::clearFields() {
    Editor::clearFields();
    edit(u"Edit9"_s)->setText(CurrentOperatorCode);
    edit(u"Edit2"_s)->setText(DateToStr(Clock::today()));
    const QTime now = Clock::now().time();
    dtp1->setTime(QTime(now.hour(), now.minute(), now.second()));
    lsqdh->setText(QString::number(NextRequestNumber()));
}

void TFormycsq::showEvent(QShowEvent* e) {
    RequestEditor::showEvent(e);
    edit(u"Edit1"_s)->setFocus();
}
