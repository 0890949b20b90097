/*
 * Holds the steps that the windows for repair orders have in common. The line helpers find their
 * fields by object name, so a window must have created Edit9 to Edit18 before calling them;
 * CheckLineFields fills the blanks that LineParams could not convert. The pick-up helpers take
 * values already converted and carry them to the order row, its ledger line and its due row.
 * Lookups by plate use the shared query qcx, while those by order number or iid use a query of
 * their own.
 */
#include "repairs.h"

#include "core/dbware.h"
#include "masterdata/dcpjxx.h"
#include "masterdata/dcpub.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

QVariant DateOrNull(const QString& text) {
    if (text.isEmpty())
        return QVariant();
    return StrToDateTime(text);
}

QString DateText(const db::Query& q, const char* column) {
    // An empty text in the column counts as no date, so it never reaches the date conversion.
    const db::Field f = q.FieldByName(QLatin1String(column));
    if (f.IsNull() || f.AsString().isEmpty())
        return {};
    return DateTimeToStr(f.AsDateTime());
}

QString NumberText(const db::Query& q, const char* column) {
    return FloatToStr(q.FieldByName(QLatin1String(column)).AsFloat());
}

// This reopens the shared qcx, so a result the caller still has open there is lost. The unit is
// copied out before the query is closed.
QString VehicleUnitOf(const QString& plate) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select sscd from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
    const QString unit = q->IsEmpty() ? QString() : q->FieldByName(u"sscd"_s).AsString();
    q->Close();
    return unit;
}

int NewestOrderOf(const QString& plate) {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select max(iid) as expr1001 from cl_wbjlb where cphm= :cphm  "_s, {{u"cphm"_s, plate}});
    // max() without a group returns one row even for a plate with no orders, and that row holds
    // null. The 0 for such a plate therefore comes from reading the null as an integer, not from
    // the IsEmpty test.
    const int iid = q->IsEmpty() ? 0 : q->FieldByName(u"expr1001"_s).AsInteger();
    q->Close();
    return iid;
}

namespace {
QLineEdit* E(QWidget* w, const char* name) {
    return child<QLineEdit>(w, name);
}

// The arithmetic runs from the change signals; a conversion error is shown here
// rather than thrown through the signal.
template <class F> void Guarded(F f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
    }
}
} // namespace

void InstallLineArithmetic(QWidget* w) {
    QLineEdit *price = E(w, "Edit14"), *qty = E(w, "Edit15"), *material = E(w, "Edit16"), *labour = E(w, "Edit17"),
              *total = E(w, "Edit18");
    // Only the material field is written here; its own change signal then brings the total up to
    // date. Price 12.5 and quantity 4 give material 50, and with labour 30 the total becomes 80.
    // While one factor is empty nothing is computed.
    auto product = [=] {
        Guarded([=] {
            if (!price->text().isEmpty() && !qty->text().isEmpty())
                material->setText(FloatToStr(StrToFloat(price->text()) * StrToFloat(qty->text())));
        });
    };
    QObject::connect(price, &QLineEdit::textChanged, w, product);
    QObject::connect(qty, &QLineEdit::textChanged, w, product);
    QObject::connect(material, &QLineEdit::textChanged, w, [=] {
        Guarded([=] {
            if (material->text().isEmpty())
                return;
            // Setting labour fires its handler at once, which already computes the total; the line
            // below then sets the same text again. No loop arises, because the labour handler
            // writes only the total.
            if (labour->text().isEmpty())
                labour->setText(u"0"_s);
            total->setText(FloatToStr(StrToFloat(material->text()) + StrToFloat(labour->text())));
        });
    });
    QObject::connect(labour, &QLineEdit::textChanged, w, [=] {
        Guarded([=] {
            if (!material->text().isEmpty() && !labour->text().isEmpty())
                total->setText(FloatToStr(StrToFloat(material->text()) + StrToFloat(labour->text())));
        });
    });
}

bool CheckLineFields(QWidget* w) {
    if (E(w, "Edit9")->text().isEmpty()) {
        Prompt::ShowMessage(u"维修项目不能为空！"_s);
        return false;
    }
    if (E(w, "Edit11")->text().isEmpty()) {
        Prompt::ShowMessage(u"配件名称不能为空！"_s);
        return false;
    }
    // Where the arithmetic is installed, each "0" set here also fires it. With price 8 and the
    // other numbers empty, quantity becomes 0, which makes material, labour and total 0 before the
    // loop reaches them.
    for (const char* n : {"Edit14", "Edit15", "Edit16", "Edit17", "Edit18"})
        if (E(w, n)->text().isEmpty())
            E(w, n)->setText(u"0"_s);
    return true;
}

// Call this after CheckLineFields, since an empty number field does not convert. The keys have to
// match the parameter names in the callers' statements.
QVariantMap LineParams(QWidget* w) {
    // Numbers first: a text that is no number stops before anything is written.
    QVariantMap p{{u"Dj"_s, StrToFloat(E(w, "Edit14")->text())},
                  {u"Sl"_s, StrToFloat(E(w, "Edit15")->text())},
                  {u"Clf"_s, StrToFloat(E(w, "Edit16")->text())},
                  {u"Gsf"_s, StrToFloat(E(w, "Edit17")->text())},
                  {u"Hjje"_s, StrToFloat(E(w, "Edit18")->text())}};
    p.insert(u"wxxm"_s, E(w, "Edit9")->text());
    p.insert(u"pjbm"_s, E(w, "Edit10")->text());
    p.insert(u"Pjmc"_s, E(w, "Edit11")->text());
    p.insert(u"Xhgg"_s, E(w, "Edit12")->text());
    p.insert(u"dw"_s, E(w, "Edit13")->text());
    return p;
}

void PickRepairItem(QWidget* w) {
    PickCodeName(w, E(w, "Edit9"));
}

void PickRepairPart(QWidget* w) {
    // The keys name the part's values and the fields receive them. A new price in Edit14 also sets
    // off the line arithmetic where it is installed.
    PickPart(w, {{u"pjbm"_s, E(w, "Edit10")},
                 {u"pjmc"_s, E(w, "Edit11")},
                 {u"xhgg"_s, E(w, "Edit12")},
                 {u"jldw"_s, E(w, "Edit13")},
                 {u"Dj"_s, E(w, "Edit14")}});
}

namespace {
class PickButtonWatch : public QObject {
public:
    // The button is the parent, so the watcher is destroyed with it and nobody else has to keep or
    // delete it.
    PickButtonWatch(QLineEdit* e, QPushButton* b) : QObject(b), e_(e), b_(b) {
        e->installEventFilter(this);
        b->installEventFilter(this);
        b->hide();
        KeepRoomWhenHidden(b); // the dialog keeps its size as the button comes and goes
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        if (o == e_ && ev->type() == QEvent::FocusIn)
            b_->show();
        else if (ev->type() == QEvent::FocusOut) {
            // Qt has already recorded the new focus holder when FocusOut arrives. Moving from the
            // edit to the button thus keeps the button visible long enough to be clicked.
            QWidget* now = QApplication::focusWidget();
            if (now != e_ && now != b_)
                b_->hide();
        }
        // The events are only observed; returning true would keep the widgets from handling their
        // own focus changes.
        return false;
    }

private:
    QLineEdit* e_;
    QPushButton* b_;
};
} // namespace

void AttachPickButton(QLineEdit* edit, QPushButton* button) {
    new PickButtonWatch(edit, button);
}

void ReopenLast(db::Query* q) {
    q->Close();
    q->Open();
    q->Last();
}

int RepairOrderIidOf(const QString& djh) {
    // An empty number stands for no order, so orders stored with an empty number are not matched.
    if (djh.isEmpty())
        return 0;
    db::Query q;
    // Should several orders carry the number, the descending order puts the newest first, and that
    // row is the one read.
    q.OpenWith(QStringLiteral("select iid from cl_wbjlb where djh= :djh order by iid desc"),
               {{QStringLiteral("djh"), djh}});
    return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

QString RepairOrderNoOf(int iid) {
    db::Query q;
    q.OpenWith(QStringLiteral("select djh from cl_wbjlb where iid= :iid"), {{QStringLiteral("iid"), iid}});
    // An unknown iid gives the same empty text as an order with an empty number, so the result
    // does not tell whether the order exists.
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

DueRows::MaintenanceDue PickUpDue(int riid, QLineEdit* const* Edit, const PickUpValues& p, const QString& unit) {
    DueRows::MaintenanceDue d;
    d.riid = riid;
    d.cphm = Edit[1]->text();
    d.byrq = p.qcrq;
    d.bylb = Edit[2]->text();
    d.wbje = p.wbfy;
    d.xlc = p.wblc;
    d.xcbylc = p.xcwblc;
    d.bz = Edit[6]->text();
    // A null next date becomes an invalid QDateTime here. SavePickUp calls this only when Edit[8]
    // holds text.
    d.xcbyrq = p.xcbyrq.toDateTime();
    d.sscd = unit;
    return d;
}

Ledger::Line PickUpFeeLine(int riid, QLineEdit* const* Edit, const PickUpValues& p, const QString& unit) {
    Ledger::Line l;
    l.source = Ledger::Source::Repair;
    l.riid = riid;
    l.cphm = Edit[1]->text();
    // The ledger keeps only the day of the pick-up, while the order and the due row get the full
    // date-time.
    l.fsrq = p.qcrq.date();
    l.fylb = u"维保费"_s;
    l.je = p.wbfy;
    // The handler is field 19, so the array passed in needs at least 20 entries.
    l.jsrxm = Edit[19]->text();
    l.czy = CurrentOperatorCode;
    l.sscd = unit;
    return l;
}

void SavePickUp(int iid, QLineEdit* const* Edit, const PickUpValues& p, const QString& unit, const OrderWrite& write) {
    const QString sql = u"update cl_wbjlb set wxlb= :wxlb,qcrq= :qcrq,wbfy= :wbfy,wblc= :wblc,qcbz= :qcbz,"
                        "xcwblc= :xcwblc,xcbyrq= :xcbyrq where iid= :iid "_s;
    const QVariantMap params{
        {u"wxlb"_s, Edit[2]->text()}, {u"qcrq"_s, p.qcrq},     {u"wbfy"_s, p.wbfy},     {u"wblc"_s, p.wblc},
        {u"qcbz"_s, Edit[6]->text()}, {u"xcwblc"_s, p.xcwblc}, {u"xcbyrq"_s, p.xcbyrq}, {u"iid"_s, iid}};
    // The row is written first: a refusal by the caller's comparison then comes before the ledger
    // and the due row are touched.
    if (write)
        write(sql, params);
    else
        dbhouse->qins->ExecWith(sql, params);
    // The order's one cost line follows the pick-up (none for 0), also when the
    // order was saved by number before.
    const QString djh = RepairOrderNoOf(iid);
    Ledger::SetRepairCost(iid, djh, PickUpFeeLine(iid, Edit, p, unit));
    // Without a next date the due rows stay as they are. With one, the row kept under the order's
    // number goes first, so the order does not end up with one by number and one by iid.
    if (!Edit[8]->text().isEmpty()) {
        if (!djh.isEmpty())
            DueRows::deleteMaintenanceByOrder(djh);
        DueRows::saveMaintenanceByVehicle(PickUpDue(iid, Edit, p, unit));
    }
}
