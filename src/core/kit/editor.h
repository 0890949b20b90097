#pragma once
// Editor: the modal dialog that adds or changes one record.
//
// A window declares its fields in Enter order and what the kit should do with
// them; the kit builds the form, moves the focus on Enter, filters numeric
// keys, shows ">>>" and date buttons only while their field (or the button)
// has the focus, fills the mnemonic from the name, runs the checks in their
// fixed order (required, dates, the window's own, duplicate), writes the
// record in one transaction, reloads the lists, and then clears the fields
// (add) or says "修改成功！" and closes (change).
//
//   TFormxzwldw::TFormxzwldw(QWidget* owner) : Editor(owner, Mode::Add, u"新增往来单位"_s) {
//       text("Edit1", u"单位名称"_s, "Gsmc").required().mnemonicTo("Edit2");
//       text("Edit2", u"助记符"_s, "Pyzjh");
//       combo("ComboBox1", u"类型"_s, "Dwlx", PartnerTypes).chooseOnly();
//       ...
//       check("cb1", u"是否停用"_s, "Sfty").hidden();
//       duplicate(u"select count(*) as expr1001 from cl_wldwb where Gsmc= :Gsmc "_s,
//       u"存在相同单位名称，不能保存！"_s); writeSql(u"insert into cl_wldwb(Gsmc,...) values(:Gsmc,...)"_s);
//       reloadAfter(dbhouse->qwlcx, u"select * from cl_wldwb  order by iid "_s);
//   }
//
// Statement parameters are bound by name: a declared extra param(), "iid" (the
// row being changed), else the field whose column has the parameter's name.
// Override extraChecks() for a window's own tests and afterWrite() for the
// rows that follow the record (they run in the same transaction); afterSave()
// runs once the record is stored and the lists are reloaded, before the
// fields are cleared (add) or the window closes (change).
#include "core/storedrecord.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Query;
}

class Editor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Change };
    // What a field holds, for its width: compact kinds keep their width, names
    // and free text grow with the dialog (free text spans it). Auto judges by the
    // field's label, its checks and buttons.
    enum class Width { Auto, Plate, Date, DateTime, Code, Money, Number, Name, FreeText };

    struct Field {
        QString name, label, column;
        QWidget* widget = nullptr;
        QLineEdit* edit = nullptr;
        QComboBox* combo = nullptr;
        QCheckBox* check = nullptr;
        QLabel* caption = nullptr;
        QPushButton* button = nullptr;  // ">>>" or date button
        QPushButton* chooser = nullptr; // "选择", always shown
        bool buttonHidesOnLeave = true;
        bool required = false;
        QString requiredMsg;
        bool focusOnFail = true;
        bool mustBeDate = false;
        QString dateMsg;
        bool numeric = false;
        bool zeroWhenEmpty = false;
        bool chooseOnly = false;
        bool keepOnClear = false;
        bool hidden = false;
        bool shownOnly = false;
        enum class Enter { Chain, Saves, Nothing, Runs } enter = Enter::Chain;
        std::function<void()> enterAction;
        QString enterTo;
        QString mnemonicTarget;
        bool emptyNameClearsMnemonic = true;
        QString yes = QStringLiteral("是"), no = QStringLiteral("否");
        Width width = Width::Auto;
        bool hasDateButton = false;
    };

    // Chained declaration of one field.
    class FieldRef {
    public:
        FieldRef(Editor* e, int i) : e_(e), i_(i) {}
        // Refused when empty (blank text counts as empty): message label + "不能为空！".
        FieldRef& required(const QString& message = {});
        // After a refusal the focus stays where it was.
        FieldRef& keepFocusOnFail();
        // Not empty: must convert with StrToDateTime, else label + "格式不对！".
        FieldRef& mustBeDate(const QString& message = {});
        // A date button beside the field; the focus moves to `next` after a pick.
        FieldRef& dateButton(const char* next = nullptr, const char* buttonName = nullptr);
        // A ">>>" button beside the field that runs `action` (usually a pick list).
        FieldRef& pick(std::function<void()> action, const char* buttonName = nullptr);
        // The ">>>" stays visible when the button itself loses the focus.
        FieldRef& buttonStaysOnLeave();
        // A button beside the field, always shown, that runs `action` (the unit
        // and vehicle choice). Beside a read-only field, Tab goes from the field
        // to it, as to the ">>>" of such a field.
        FieldRef& choose(std::function<void()> action, const char* buttonName,
                         const QString& caption = QStringLiteral("选择"));
        // Digits, ".", "-", Backspace and Esc only; saved as "0" when empty.
        FieldRef& numeric(bool zeroWhenEmpty = true);
        // Leaving the field fills `target` with the name's mnemonic letters.
        FieldRef& mnemonicTo(const char* target, bool emptyNameClears = true);
        FieldRef& chooseOnly();
        FieldRef& hidden();
        FieldRef& readOnly();
        // Shows a value other actions keep (a balance, a count): the change
        // neither writes it nor depends on it, so its moving meanwhile does not
        // stop the save.
        FieldRef& shownOnly();
        FieldRef& keepOnClear();
        FieldRef& enterSaves();
        FieldRef& enterDoesNothing();
        FieldRef& enterTo(const char* name);
        // Enter in the field runs `action` (a look-up) instead of moving on.
        FieldRef& enterRuns(std::function<void()> action);
        // A hint beside the field (after its button), e.g. the expected format.
        FieldRef& hint(const QString& text);
        FieldRef& flagTexts(const QString& yes, const QString& no);
        // What the field holds when its label does not tell (see Width).
        FieldRef& holds(Width w);
        Field& field();

    private:
        Editor* e_;
        int i_;
    };

    // The visible "保存" only clicks the hidden button that holds the saving code.
    QPushButton* BitBtn1 = nullptr; // the hidden save button (name set by saveHolderName)
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;

    Mode mode() const { return mode_; }
    // Copies the list's current row into the fields (columns by name) and keeps
    // its iid as the row to change.
    virtual void fillFrom(const db::Query& row);
    int rowIid() const { return rowIid_; }
    void setRowIid(int iid) { rowIid_ = iid; }
    // Remembers what the form is filled from: the row's values of the fields'
    // columns and of the columns declared by compares(), and the rows declared
    // by dependsOnRows(). fillFrom() does it; an opener or window that fills
    // the fields itself calls it with the row (after setRowIid()), naming the
    // columns of fields it fills by hand.
    void rememberStored(const db::Query& row, const QStringList& alsoColumns = {});
    // What rememberStored() kept, for a window whose save runs its own Stored::Act.
    const Stored::Seen& seenStored() const { return seen_; }

    QWidget* widget(const QString& name) const;
    QLineEdit* edit(const QString& name) const;
    // The value a field is saved with.
    QVariant value(const QString& name) const;
    const std::vector<Field>& fields() const { return fields_; }
    // The kind a field is sized for, and a typical value of that kind.
    Width widthOf(const Field& f) const;
    static Width widthFor(const QString& label, bool numeric, bool date, const QString& column);
    static QString sampleText(Width w);
    // Width a field needs to show a typical value of the kind whole.
    static int widthForText(const QWidget* field, Width kind);

public Q_SLOTS:
    // The saving code; true when the record was written.
    bool save();

protected:
    Editor(QWidget* owner, Mode mode, const QString& caption);

    FieldRef text(const char* name, const QString& label, const char* column = nullptr);
    FieldRef combo(const char* name, const QString& label, const char* column, const QStringList& items = {});
    FieldRef check(const char* name, const QString& label, const char* column);
    // Enter moves the focus along the declared order (off: Enter does nothing).
    void enterMoves(bool on) { enterMoves_ = on; }
    // Where an add window puts the focus on showing and after a save (else the first field).
    void startAt(const char* field) { startField_ = QLatin1String(field); }
    // Names of the hidden save button and the close button.
    void buttonNames(const char* saveHolder, const char* close, const QString& closeCaption = QStringLiteral("返回"));
    // Another button in the button row.
    QPushButton* addButton(const char* name, const QString& caption);
    // Duplicate test on qcx: a count above 0 refuses with the message.
    void duplicate(const QString& countSql, const QString& message, const char* focusField = nullptr);
    void writeSql(const QString& sql);
    void param(const QString& name, std::function<QVariant()> value);
    // After writing: reopen `q` with `sql` (empty: its current statement), optionally on its last row.
    void reloadAfter(db::Query* q, const QString& sql = {}, bool lastRow = false);
    // The confirmation a change window shows before it closes.
    void changedMessage(const QString& m) { changedMessage_ = m; }

    virtual bool extraChecks() { return true; }
    // A test of what other records (or another program on the same file) may
    // change: runs inside the write's transaction, which holds the write lock
    // from its start. A non-empty message refuses the save; it is shown after
    // the transaction has been rolled back.
    virtual QString refusalUnderLock() { return {}; }
    // A change window names the table of its record (addressed by rowIid(),
    // the iid of the row fillFrom() took): the save reads the record again
    // under the write lock (Stored::Act); a record another workstation deleted
    // meanwhile is not changed ("该记录已不存在，不能修改！"), and nothing hung
    // on it (ledger line, due row, card movement) is written. `alsoBy`: columns
    // whose value from the filled row the record must still carry (the document
    // number or key the window writes by), so a number issued again to another
    // record is not taken for it. A change window whose statement is
    // "update <table> set ... where iid= :iid" needs no declaration: the kit
    // takes that table.
    void changesRecordOf(const QString& table, const QStringList& alsoBy = {});
    // Columns besides the fields' own whose stored value the change depends on.
    void compares(const QStringList& columns) { compared_ += columns; }
    // Rows hung on the record that the window shows and its save replaces (a
    // photo): `sql` with :iid as the record's iid. A save finds them as they
    // were when the form was filled, or it is refused.
    void dependsOnRows(const QString& sql) { dependentRows_ << sql; }
    // The record as read under the lock, while refusalUnderLock() and
    // afterWrite() of a change run (throws std::logic_error otherwise). What a
    // change reverses or moves (amounts, cards, plates, states) comes from here.
    QVariant storedValue(const QString& column) const;
    QString storedText(const QString& column) const;
    virtual void afterWrite() {}
    virtual void afterSave() {}
    // Empties the fields after an add and when an add window is shown.
    virtual void clearFields();
    void focusFirst();
    // The values the kit binds to the parameters of sql: the declared parameters,
    // :iid as the open row, else the field of that column.
    QVariantMap paramValues(const QString& sql) const;

    void showEvent(QShowEvent* e) override;
    void setVisible(bool visible) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int add(Field f);
    Field* byWidget(QObject* o);
    Field* byName(const QString& name);
    const Field* byName(const QString& name) const;
    void focusNext(const Field& f);
    bool checksPass();
    // The table of the record a change acts on: declared, or the one its
    // statement updates by iid; empty for an add.
    QString recordTable() const;
    void write();
    void reloadLists();
    void placeButton(Field& f, QPushButton* b, const char* name);
    // Sizes every field for what it holds, once, before the dialog is first shown.
    void sizeFields();
    // Tab: the fields in their declared order, each followed by the button of a
    // read-only field and by what stands beside it (a time picker); then the
    // buttons below the fields.
    void chainTab();
    bool sized_ = false;

    Mode mode_;
    std::vector<Field> fields_;
    QGridLayout* grid_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    bool enterMoves_ = true;
    QString startField_;
    bool shown_ = false;
    int rowIid_ = 0;
    QString writeSql_;
    QString recordTable_;
    QStringList recordBy_;
    QVariantMap recordByValues_; // alsoBy column -> value of the filled row
    QStringList compared_, dependentRows_;
    Stored::Seen seen_;            // what the form was filled from
    QWidget* refusedAt_ = nullptr; // the field a refusal under the lock focuses
    // The duplicate tests, under the write lock; throws Stored::Refused.
    void refuseDuplicates();
    struct Under; // the record read again while a change runs
    const Under* under_ = nullptr;
    QString changedMessage_ = QStringLiteral("修改成功！");
    struct Dup {
        QString sql, message, focus;
    };
    std::vector<Dup> duplicates_;
    std::vector<std::pair<QString, std::function<QVariant()>>> params_;
    struct Reload {
        db::Query* q;
        QString sql;
        bool last;
    };
    std::vector<Reload> reloads_;
};

// Sizes the edits and combo boxes of a dialog that the kit does not build, each
// for what the label left of it in its grid row says it holds.
void FitFieldsToContent(QWidget* dialog);

// Reopens a query: with `sql` when given, else with its current statement and parameters.
void Reopen(db::Query* q, const QString& sql = {}, bool lastRow = false);
