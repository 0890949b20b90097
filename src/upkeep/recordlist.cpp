/*
 * Runs a filtered list over one table whose name, date column, kind column and ledger category
 * come from Setup, so the same handlers serve several kinds of record. The first showing and the
 * query button each build a statement and pass it to open(), which loads it and updates the count.
 * Names from Setup are joined into the SQL, while what the operator types is bound as a parameter.
 * Deleting works on the list's current row and then reruns the statement last opened.
 */
#include "recordlist.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/kit/search.h"
#include "core/ledger.h"
#include "core/pickdate.h"
#include "core/storedrecord.h"
#include "platform/db/clock.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/dcclkwt.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

DatedRecordList::DatedRecordList(const Setup& s) : ListWindow(s.caption, s.list), s_(s) {
    // Inserts before the panel's last item, which therefore stays at the end.
    auto place = [this](QWidget* w) { topPanel()->insertWidget(topPanel()->count() - 1, w); };
    auto button = [&](const char* name) {
        auto* b = make<QPushButton>(this, name, u">>>"_s);
        b->setMaximumWidth(40);
        // In a dialog, Enter typed in a field can press an auto-default button; these are taken
        // out of that so Enter does not open a picker.
        b->setAutoDefault(false);
        b->hide();
        place(b);
        return b;
    };
    Edit1 = filter("Edit1", u"车牌号"_s);
    Edit2 = filter("Edit2", s.fromLabel);
    BitBtn1 = button("BitBtn1");
    Edit3 = filter("Edit3", u"到"_s);
    BitBtn2 = button("BitBtn2");
    ComboBox1 = filterCombo("ComboBox1", s.kindLabel, s.kinds);
    // The operator may also type a kind that is not in the list; QueryClick uses the text, not the
    // index.
    ComboBox1->setEditable(true);
    ComboBox1->setCurrentIndex(0);
    edwmc = filter("edwmc", u"单位名称"_s);
    BitBtn4 = button("BitBtn4");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickDateInto(Edit2, Edit3, nullptr); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { PickDateInto(Edit3, nullptr, nullptr); });
    connect(BitBtn4, &QPushButton::clicked, this, &DatedRecordList::BitBtn4Click);
    // Each ">>>" is there while its field or the button itself has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal covers the whole application. When focus goes to another window or to none,
        // the buttons stay as they are.
        if (!now || now->window() != window())
            return;
        for (auto [field, b] : {std::pair<QWidget*, QPushButton*>{Edit2, BitBtn1}, {Edit3, BitBtn2}, {edwmc, BitBtn4}})
            b->setVisible(now == field || now == b);
    });

    buttons(Query | Add | Modify | Delete | Export, u"返回"_s);
    // The array copies the button pointers as it is initialised, so buttons() must have run before
    // it. The first element is the address of a public field, through which the loop sets that
    // field.
    const std::tuple<QPushButton**, QPushButton*, const char*> names[] = {
        {&spSkinButton1, QueryButton, "spSkinButton1"},  {&spSkinButton3, AddButton, "spSkinButton3"},
        {&spSkinButton4, ModifyButton, "spSkinButton4"}, {&spSkinButton5, DeleteButton, "spSkinButton5"},
        {&spSkinButton6, ExportButton, "spSkinButton6"}, {&spSkinButton2, CloseButton, "spSkinButton2"}};
    for (auto [member, b, name] : names) {
        *member = b;
        b->setObjectName(QLatin1String(name));
    }
    wheelToKeys();
    countAfterEdits();
}

void DatedRecordList::open(const QString& sql, const QVariantMap& values) {
    q_->OpenWith(Search::escapeLikes(sql), values);
    showCount();
}

// Each showing sets the dates anew and loads by date alone; text left in the other filters has no
// effect until the next query. On 26 December 2023 the range starts at 31 December 2022. The
// bounds are converted back from the fields, so the list matches the dates on display.
void DatedRecordList::FormShow() {
    const QDate today = Clock::today();
    Edit2->setText(DateToStr(today.addDays(-360)));
    Edit3->setText(DateToStr(today));
    q_->Close();
    const QString col = QLatin1String(s_.dateColumn);
    open(u"select * from "_s + QLatin1String(s_.table) + u" where "_s + col + u">= :rq0 and "_s + col +
             u"<= :rq1  order by iid "_s,
         {{u"rq0"_s, StrToDateTime(Edit2->text())}, {u"rq1"_s, StrToDateTime(Edit3->text())}});
}

// Empty fields add nothing; the kind "所有" neither. A date that is no date
// ends the query with a message and an empty list.
void DatedRecordList::QueryClick() {
    // Closing before the dates are converted is what leaves the list empty, with a matching count,
    // when a conversion fails below.
    q_->Close();
    showCount();
    const QString col = QLatin1String(s_.dateColumn);
    // The plate condition is there for every query, so each later filter can simply append its own
    // " and ".
    QString sql = u"select * from "_s + QLatin1String(s_.table) + u" where cphm like :cphm "_s;
    QVariantMap values{{u"cphm"_s, Search::likePrefix(Edit1->text())}};
    try {
        if (!Edit2->text().isEmpty()) {
            sql += u" and "_s + col + u">= :rq0 "_s;
            values.insert(u"rq0"_s, StrToDateTime(Edit2->text()));
        }
        if (!Edit3->text().isEmpty()) {
            sql += u" and "_s + col + u"<= :rq1 "_s;
            values.insert(u"rq1"_s, StrToDateTime(Edit3->text()));
        }
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    if (ComboBox1->currentText() != u"所有"_s) {
        sql += u" and "_s + QLatin1String(s_.kindColumn) + u"= :kind "_s;
        values.insert(u"kind"_s, ComboBox1->currentText());
    }
    if (!edwmc->text().isEmpty()) {
        sql += u" and sscd like :sscd "_s;
        // The leading % lets the typed text stand anywhere in the unit name, whereas a plate has
        // to begin with its text.
        values.insert(u"sscd"_s, u"%"_s + Search::likePrefix(edwmc->text()));
    }
    open(sql + u" order by iid "_s, values);
}

// The record, its ledger line of this category and its due row go together;
// a due row that cannot be removed does not keep the record.
void DatedRecordList::DeleteClick() {
    if (!q_->Active() || q_->IsEmpty())
        return;
    if (!AskToDelete(u"您确定要删除"_s + q_->FieldByName(u"cphm"_s).AsString() + u"记录吗？"_s))
        return;
    const int iid = q_->FieldByName(u"iid"_s).AsInteger();
    Stored::Record rec(QLatin1String(s_.table), iid, u"删除"_s);
    rec.by(u"cphm"_s, q_->FieldByName(u"cphm"_s).Value()); // the plate the operator confirmed
    Stored::Act(rec, [this, iid](Stored::Record&) {
        dbhouse->qup->ExecWith(u"delete from "_s + QLatin1String(s_.table) + u" where iid= :iid "_s, {{u"iid"_s, iid}});
        Ledger::Delete(Ledger::SourceOfTable(QLatin1String(s_.table)), iid, s_.category);
        try {
            s_.deleteDue(iid);
        } catch (const db::DbError&) {
        }
    });
    // Reopening keeps the statement and values of the last load, not filter texts typed since
    // then.
    q_->Close();
    q_->Open();
    showCount();
}

void DatedRecordList::BitBtn4Click() {
    ChooseUnitAndVehicle(this, {edwmc});
}
