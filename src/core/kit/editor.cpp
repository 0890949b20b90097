/*
 * Runs a dialog that adds or changes one database record through fields a window declares up
 * front. A declaration lands in fields_, whose index is also the field's grid row. fillFrom loads
 * a stored row and remembers it; the first show sizes the fields and sets the Tab order, so
 * declarations and layout changes must come before it. Saving checks the input without a lock,
 * then tests duplicates and refusals and writes under the write lock, and reloads the lists while
 * the fields still hold their values. An add then clears the form for the next record, a change
 * closes it.
 */
#include "editor.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "core/pickdate.h"
#include "core/pinyin.h"
#include "core/storedrecord.h"
#include "core/temp.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/ui/displayformat.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/focuschain.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <stdexcept>

// An empty sql reruns the query's own statement, closing it first so that the rows are fetched
// again. A query that has no statement yet is left closed, and lastRow then has no effect.
void Reopen(db::Query* q, const QString& sql, bool lastRow) {
    if (!sql.isEmpty()) {
        q->OpenWith(sql);
    } else {
        q->Close();
        if (q->SQL.isEmpty())
            return;
        q->Open();
    }
    if (lastRow)
        q->Last();
}

// ---- declarations ----

Editor::Field& Editor::FieldRef::field() {
    // The reference keeps an index, not an address, so a chained call still finds its field after
    // later declarations have made fields_ grow.
    return e_->fields_[size_t(i_)];
}

// The default message is built from the label, so a field labelled "姓名" refuses with "姓名不能为空！".
// The test itself waits for checksPass.
Editor::FieldRef& Editor::FieldRef::required(const QString& message) {
    field().required = true;
    field().requiredMsg = message.isEmpty() ? field().label + QStringLiteral("不能为空！") : message;
    return *this;
}
// The failed check still shows its message and stops the save; just the jump to the failing field
// is left out.
Editor::FieldRef& Editor::FieldRef::keepFocusOnFail() {
    field().focusOnFail = false;
    return *this;
}
Editor::FieldRef& Editor::FieldRef::mustBeDate(const QString& message) {
    field().mustBeDate = true;
    field().dateMsg = message.isEmpty() ? field().label + QStringLiteral("格式不对！") : message;
    return *this;
}
// For text fields, since the picked date goes into f.edit. hasDateButton also makes widthOf treat
// the field as a date whatever its label says.
Editor::FieldRef& Editor::FieldRef::dateButton(const char* next, const char* buttonName) {
    Field& f = field();
    auto* b = new QPushButton(QStringLiteral(">>>"), e_);
    e_->placeButton(f, b, buttonName);
    f.hasDateButton = true;
    const QString nextName = next ? QLatin1String(next) : QString();
    // The click handler captures the widget pointers, not f, because f refers into fields_ and may
    // move as more fields are declared. The next widget is looked up by name at the click, so it
    // may be declared after this field.
    Editor* e = e_;
    QLineEdit* edit = f.edit;
    QObject::connect(b, &QPushButton::clicked, e, [e, edit, b, nextName] {
        PickDateInto(edit, nextName.isEmpty() ? nullptr : e->widget(nextName), b);
    });
    return *this;
}
// Shares f.button and grid column 2 with dateButton, so a field takes one or the other. The button
// comes and goes with the focus in eventFilter.
Editor::FieldRef& Editor::FieldRef::pick(std::function<void()> action, const char* buttonName) {
    Field& f = field();
    auto* b = new QPushButton(QStringLiteral(">>>"), e_);
    e_->placeButton(f, b, buttonName);
    QObject::connect(b, &QPushButton::clicked, e_, std::move(action));
    return *this;
}
Editor::FieldRef& Editor::FieldRef::buttonStaysOnLeave() {
    field().buttonHidesOnLeave = false;
    return *this;
}
// Unlike pick, this button stays in view and carries its own caption. It is kept in f.chooser,
// which the focus handling in eventFilter does not touch, and it also stands in column 2.
Editor::FieldRef& Editor::FieldRef::choose(std::function<void()> action, const char* buttonName,
                                           const QString& caption) {
    Field& f = field();
    auto* b = make<QPushButton>(e_, buttonName, caption);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus); // in the Tab chain only beside a read-only field (chainTab)
    e_->grid_->addWidget(b, i_, 2);
    f.chooser = b;
    QObject::connect(b, &QPushButton::clicked, e_, std::move(action));
    return *this;
}
// eventFilter drops the keys a number cannot hold. With zeroWhenEmpty, value() hands an emptied
// edit to the SQL as "0" while the screen stays empty.
Editor::FieldRef& Editor::FieldRef::numeric(bool zeroWhenEmpty) {
    field().numeric = true;
    field().zeroWhenEmpty = zeroWhenEmpty;
    return *this;
}
// The target is kept by name and looked up when this field loses the focus, so it may be declared
// later. It has to be a text field: edit() gives nullptr for other kinds and nothing is filled in.
Editor::FieldRef& Editor::FieldRef::mnemonicTo(const char* target, bool emptyNameClears) {
    field().mnemonicTarget = QLatin1String(target);
    field().emptyNameClearsMnemonic = emptyNameClears;
    return *this;
}
// Making the combo non-editable drops the line edit that combo() put the event filter on, so focus
// and keys must be caught on the combo itself. Index -1 starts it with nothing chosen, which
// value() reports as an empty text.
Editor::FieldRef& Editor::FieldRef::chooseOnly() {
    Field& f = field();
    f.chooseOnly = true;
    if (f.combo) {
        f.combo->setEditable(false);
        f.combo->setCurrentIndex(-1);
        f.combo->installEventFilter(e_);
    }
    return *this;
}
// A hidden field still supplies SQL parameters through value() and still goes through checksPass;
// the hidden flag takes it out of the Enter and first-focus walks.
Editor::FieldRef& Editor::FieldRef::hidden() {
    Field& f = field();
    f.hidden = true;
    f.widget->hide();
    if (f.caption)
        f.caption->hide();
    return *this;
}
// Blocks typing, while fillFrom and a button's action can still set the text. chainTab looks for
// this state to put the field's button into the Tab order.
Editor::FieldRef& Editor::FieldRef::readOnly() {
    if (field().edit)
        field().edit->setReadOnly(true);
    return *this;
}
// fillFrom still fills the field, but rememberStored leaves its column out of the comparison with
// the stored record, and save passes the column to Stored::Change separately as shown.
Editor::FieldRef& Editor::FieldRef::shownOnly() {
    field().shownOnly = true;
    return *this;
}
Editor::FieldRef& Editor::FieldRef::keepOnClear() {
    field().keepOnClear = true;
    return *this;
}
Editor::FieldRef& Editor::FieldRef::enterSaves() {
    field().enter = Field::Enter::Saves;
    return *this;
}
Editor::FieldRef& Editor::FieldRef::enterDoesNothing() {
    field().enter = Field::Enter::Nothing;
    return *this;
}
// Works while the field's Enter action is the default chain. The name may be that of a field or of
// another named child widget, as widget() resolves both.
Editor::FieldRef& Editor::FieldRef::enterTo(const char* name) {
    field().enterTo = QLatin1String(name);
    return *this;
}
Editor::FieldRef& Editor::FieldRef::enterRuns(std::function<void()> action) {
    field().enter = Field::Enter::Runs;
    field().enterAction = std::move(action);
    return *this;
}
// Takes column 3 of the field's row, which also keeps sizeFields from stretching a free-text field
// over that column.
Editor::FieldRef& Editor::FieldRef::hint(const QString& text) {
    auto* l = new QLabel(text, e_);
    l->setObjectName(field().name + QStringLiteral("Hint"));
    e_->grid_->addWidget(l, i_, 3);
    return *this;
}
// Overrides the width that widthFor would otherwise derive from the label and column.
Editor::FieldRef& Editor::FieldRef::holds(Width w) {
    field().width = w;
    return *this;
}
// These texts work in both directions: value() returns one of them for the SQL, and fillFrom ticks
// the box when the stored text equals yes exactly. Set them before fillFrom; a stored text that
// matches neither leaves the box unticked.
Editor::FieldRef& Editor::FieldRef::flagTexts(const QString& yes, const QString& no) {
    field().yes = yes;
    field().no = no;
    return *this;
}

Editor::Editor(QWidget* owner, Mode mode, const QString& caption) : QDialog(owner), mode_(mode) {
    setWindowTitle(caption);
    auto* v = new QVBoxLayout(this);
    grid_ = new QGridLayout();
    grid_->setColumnStretch(1, 1); // the fields take what the dialog grows by
    v->addLayout(grid_);
    buttonRow_ = new QHBoxLayout();
    buttonRow_->addStretch();
    v->addLayout(buttonRow_);
    // The hidden button is the single entry to save: SaveButton and Enter in a saving field both
    // click it. Disabling it therefore stops both ways, since click() does nothing on a disabled
    // button.
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("保存"));
    BitBtn1->hide();
    SaveButton = addButton("SaveButton", QStringLiteral("保存"));
    CloseButton = addButton("CloseButton", QStringLiteral("返回"));
    connect(SaveButton, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, &Editor::save);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Buttons join the row in the order they are added, and chainTab hands them to Tab in that same
// order after the fields.
QPushButton* Editor::addButton(const char* name, const QString& caption) {
    auto* b = make<QPushButton>(this, name, caption);
    b->setAutoDefault(false); // Enter belongs to the fields, never to a button
    buttonRow_->addWidget(b);
    return b;
}

// Changes the object names by which widget() and other lookups find these two buttons; the signal
// connections made in the constructor stay as they are.
void Editor::buttonNames(const char* saveHolder, const char* close, const QString& closeCaption) {
    BitBtn1->setObjectName(QLatin1String(saveHolder));
    CloseButton->setObjectName(QLatin1String(close));
    CloseButton->setText(closeCaption);
}

int Editor::add(Field f) {
    // Taken before the push_back, so it is both the grid row and the index the new field will get.
    // FieldRef relies on the two being equal: hint and choose use the index as the row.
    const int row = int(fields_.size());
    f.caption = new QLabel(f.label, this);
    f.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter); // labels in a column, flush with their fields
    grid_->addWidget(f.caption, row, 0);
    grid_->addWidget(f.widget, row, 1);
    f.widget->installEventFilter(this);
    fields_.push_back(std::move(f));
    return row;
}

// Without a column the field is the window's own: fillFrom skips it, it is not compared with the
// stored row, and paramValues cannot find it by column, so SQL needs a param() for it.
Editor::FieldRef Editor::text(const char* name, const QString& label, const char* column) {
    Field f;
    f.name = QLatin1String(name);
    f.label = label;
    f.column = column ? QLatin1String(column) : QString();
    f.edit = make<QLineEdit>(this, name);
    f.widget = f.edit;
    return FieldRef(this, add(std::move(f)));
}

Editor::FieldRef Editor::combo(const char* name, const QString& label, const char* column, const QStringList& items) {
    Field f;
    f.name = QLatin1String(name);
    f.label = label;
    f.column = QLatin1String(column);
    f.combo = make<QComboBox>(this, name);
    f.combo->setEditable(true);
    f.combo->addItems(items);
    f.combo->setCurrentIndex(-1);
    // While a combo is editable, focus and keys go to its inner line edit, so the filter is needed
    // there as well as on the combo; byWidget maps both back to one field.
    f.combo->lineEdit()->installEventFilter(this);
    f.widget = f.combo;
    return FieldRef(this, add(std::move(f)));
}

Editor::FieldRef Editor::check(const char* name, const QString& label, const char* column) {
    Field f;
    f.name = QLatin1String(name);
    // The text stands on the check box itself, so the caption in column 0 stays empty. Messages
    // built from the label would therefore lack a name here.
    f.label = QString();
    f.column = QLatin1String(column);
    f.check = make<QCheckBox>(this, name, label);
    f.widget = f.check;
    f.enter = Field::Enter::Nothing;
    return FieldRef(this, add(std::move(f)));
}

void Editor::placeButton(Field& f, QPushButton* b, const char* name) {
    b->setObjectName(name ? QLatin1String(name) : f.name + QStringLiteral("Button"));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field; the mouse clicks it
    b->setMaximumWidth(40);
    b->hide(); // shown while its field has the focus
    // Its room stays while it is hidden, so the dialog neither grows nor moves
    // its fields as the focus goes from field to field.
    KeepRoomWhenHidden(b);
    b->installEventFilter(this);
    // The row is found by address, so f must be the element inside fields_. A copy would match
    // nothing and put the button into row 0.
    int row = 0;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (&fields_[i] == &f)
            row = int(i);
    grid_->addWidget(b, row, 2);
    f.button = b;
}

// The statement's first column in its first row must be a count; above zero the save is refused.
// For a change it has to leave out the edited row itself, for instance with iid<>:iid, or an
// unchanged name counts as its own duplicate.
void Editor::duplicate(const QString& countSql, const QString& message, const char* focusField) {
    duplicates_.push_back({countSql, message, focusField ? QLatin1String(focusField) : QString()});
}
void Editor::writeSql(const QString& sql) {
    writeSql_ = sql;
}
// The function is called afresh for each statement that names the parameter, so it gives the value
// at that moment. It takes precedence over the row's iid and over a field with the same column.
void Editor::param(const QString& name, std::function<QVariant()> value) {
    params_.emplace_back(name, std::move(value));
}
// The query is kept as a plain pointer and must outlive the saves. Reloads run in the order they
// are declared.
void Editor::reloadAfter(db::Query* q, const QString& sql, bool lastRow) {
    reloads_.push_back({q, sql, lastRow});
}

// ---- lookups ----

Editor::Field* Editor::byWidget(QObject* o) {
    for (Field& f : fields_)
        if (f.widget == o || (f.combo && f.combo->lineEdit() == o))
            return &f;
    return nullptr;
}
Editor::Field* Editor::byName(const QString& name) {
    for (Field& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}
const Editor::Field* Editor::byName(const QString& name) const {
    for (const Field& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}
// Declared fields come first, then any child with that object name, so focus targets can also be
// buttons or widgets a window added itself.
QWidget* Editor::widget(const QString& name) const {
    const Field* f = byName(name);
    return f ? f->widget : findChild<QWidget*>(name);
}
QLineEdit* Editor::edit(const QString& name) const {
    const Field* f = byName(name);
    return f ? f->edit : nullptr;
}

// The value as the SQL gets it, which can differ from what is shown: a check box gives its yes or
// no text. An unknown name is a programming mistake and throws.
QVariant Editor::value(const QString& name) const {
    const Field* f = byName(name);
    if (!f)
        throw std::logic_error("no field " + name.toStdString());
    if (f->check)
        return f->check->isChecked() ? f->yes : f->no;
    if (f->combo)
        return f->chooseOnly && f->combo->currentIndex() < 0 ? QString() : f->combo->currentText();
    const QString t = f->edit->text();
    // Just a truly empty edit becomes "0"; a text of blanks is returned as it stands.
    if (f->zeroWhenEmpty && t.isEmpty())
        return QStringLiteral("0");
    return t;
}

// The text as shown, before the "0" of value() is put in, so required() sees an emptied number as
// missing. Check boxes give an empty text, so required() is not meant for them.
static QString textOf(const Editor::Field& f) {
    if (f.edit)
        return f.edit->text();
    if (f.combo)
        return f.combo->currentText();
    return {};
}

// ---- behaviour ----

void Editor::changesRecordOf(const QString& table, const QStringList& alsoBy) {
    // Names the record's table where recordTable cannot read it from the statement. Call it before
    // fillFrom, which picks up the values of the alsoBy columns that save later uses to identify
    // the record.
    recordTable_ = table;
    recordBy_ = alsoBy;
}

// Needs the fields, their flag texts and the record columns declared first. Columns the row lacks
// leave their fields untouched. rowIid_ is set at the top because rememberStored at the end runs
// the dependent queries with it.
void Editor::fillFrom(const db::Query& row) {
    if (row.hasField(QStringLiteral("iid")))
        rowIid_ = row.FieldByName(QStringLiteral("iid")).AsInteger();
    for (const QString& c : recordBy_)
        if (row.hasField(c))
            recordByValues_.insert(c, row.FieldByName(c).Value());
    for (Field& f : fields_) {
        if (f.column.isEmpty() || !row.hasField(f.column))
            continue;
        const QString v = row.FieldByName(f.column).AsString();
        if (f.check) {
            f.check->setChecked(v == f.yes);
        } else if (f.combo) {
            if (!f.chooseOnly) {
                f.combo->setCurrentText(v);
            } else {
                // With items "A" and "B" and a stored "C", findText gives -1, "C" is appended and
                // chosen at index 2. An empty stored value chooses nothing.
                int i = f.combo->findText(v);
                // A stored value outside the items is shown and saved back unchanged.
                if (i < 0 && !v.isEmpty()) {
                    f.combo->addItem(v);
                    i = f.combo->count() - 1;
                }
                f.combo->setCurrentIndex(i);
            }
        } else {
            f.edit->setText(v);
        }
    }
    rememberStored(row);
}

// Starts the remembered state over, so it describes this row alone. save compares these columns
// with the record as stored then, which is how another workstation's change is noticed; columns no
// field shows must come through compared_ or alsoColumns.
void Editor::rememberStored(const db::Query& row, const QStringList& alsoColumns) {
    seen_.clear();
    QStringList columns = compared_ + alsoColumns;
    for (const Field& f : fields_)
        if (!f.column.isEmpty() && !f.shownOnly)
            columns << f.column;
    seen_.take(row, columns);
    seen_.keepRow(row);
    for (const QString& sql : dependentRows_)
        seen_.rows(sql, {{QStringLiteral("iid"), rowIid_}});
}

// An unticked box means value() will give its no text. A field marked keepOnClear carries its
// value from one added record to the next.
void Editor::clearFields() {
    for (Field& f : fields_) {
        if (f.keepOnClear)
            continue;
        if (f.edit)
            f.edit->clear();
        if (f.check)
            f.check->setChecked(false);
        if (f.combo) {
            if (f.chooseOnly)
                f.combo->setCurrentIndex(-1);
            else
                f.combo->setCurrentText(QString());
        }
    }
}

// The named start field is used if it exists, is not declared hidden and is enabled; otherwise the
// first field that meets the same two conditions gets the focus.
void Editor::focusFirst() {
    if (Field* start = byName(startField_); start && !start->hidden && start->widget->isEnabled()) {
        start->widget->setFocus();
        return;
    }
    for (Field& f : fields_)
        if (!f.hidden && f.widget->isEnabled()) {
            f.widget->setFocus();
            return;
        }
}

// ---- layout ----

namespace {
bool labelHas(const QString& label, std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words)
        if (label.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

// The layout item that holds `w`, searched through nested layouts.
QLayoutItem* itemOf(QLayout* l, QWidget* w) {
    // Items that hold a widget or a spacer have no layout, so the recursion passes nullptr here
    // and ends.
    if (!l)
        return nullptr;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        if (it->widget() == w)
            return it;
        if (QLayoutItem* inner = itemOf(it->layout(), w))
            return inner;
    }
    return nullptr;
}
} // namespace

Editor::Width Editor::widthOf(const Field& f) const {
    if (f.width != Width::Auto)
        return f.width;
    return widthFor(f.label, f.numeric, f.mustBeDate || f.hasDateButton, f.column);
}

// The order of the tests decides labels that match several lists. "到期时间" becomes DateTime because
// "时间" is tested before "到期", and "车牌号码" becomes Plate before "号码" could make it Code. A plain
// number labelled "时间", such as a duration, skips the first test and is sized as a number.
Editor::Width Editor::widthFor(const QString& l, bool numeric, bool date, const QString& column) {
    if (labelHas(l, {u"时间"}) && (date || !numeric))
        return Width::DateTime;
    if (date || labelHas(l, {u"日期", u"到期", u"期限"}))
        return Width::Date;
    if (numeric)
        return ValueKindOf(l) == ValueKind::Money ? Width::Money : Width::Number;
    if (labelHas(l, {u"车牌"}) || column.compare(QLatin1String("cphm"), Qt::CaseInsensitive) == 0)
        return Width::Plate;
    if (labelHas(l, {u"备注", u"地址", u"住址", u"原因", u"目的地", u"目地", u"说明", u"事由", u"内容", u"经过",
                     u"用途", u"情况", u"意见", u"摘要", u"去向"}))
        return Width::FreeText;
    if (labelHas(l, {u"车架号", u"发动机号", u"识别号", u"证号", u"身份证", u"卡号", u"编号", u"单号", u"编码", u"电话",
                     u"手机", u"ETC", u"账号", u"号码"}))
        return Width::Code;
    if (ValueKindOf(l) == ValueKind::Money)
        return Width::Money;
    return Width::Name;
}

// With a sample 80 pixels wide and a frame of 1, an edit needs 80 + 4 + 2 + 8 = 94. A combo with a
// scroll bar extent of 16 needs 94 + 16 + 20 = 130, which leaves room for its arrow.
int Editor::widthForText(const QWidget* w, Width kind) {
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    // Text, the edit's inner margins (2 each side), its frame and a little air.
    int need = w->fontMetrics().horizontalAdvance(sampleText(kind)) + 4 + 2 * frame + 8;
    if (qobject_cast<const QComboBox*>(w))
        need += w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w) + 20;
    return need;
}

// Sizes edits and combos that have a label in the grid cell directly to their left; others are
// left alone. The label is the sole clue to the kind here, and an existing larger minimum width is
// kept.
void FitFieldsToContent(QWidget* dialog) {
    for (QGridLayout* g : dialog->findChildren<QGridLayout*>()) {
        for (int i = 0; i < g->count(); ++i) {
            QWidget* w = g->itemAt(i)->widget();
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w))
                continue;
            int row = 0, col = 0, rs = 0, cs = 0;
            g->getItemPosition(i, &row, &col, &rs, &cs);
            QLayoutItem* left = col > 0 ? g->itemAtPosition(row, col - 1) : nullptr;
            auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
            if (!label)
                continue;
            Editor::Width kind = Editor::widthFor(label->text(), false, false, QString());
            // Beside other fields in a row, free text keeps to the width of a name.
            if (kind == Editor::Width::FreeText)
                kind = Editor::Width::Name;
            w->setMinimumWidth(std::max(w->minimumWidth(), Editor::widthForText(w, kind)));
            if (auto* e = qobject_cast<QLineEdit*>(w); e && kind == Editor::Width::Money) {
                ShowAsMoneyField(e);
                FocusChain::selectAllOnFocus(e);
            }
        }
    }
}

// The field widths are measured from these samples in the widget's own font, so altering a text
// resizes the fields of that kind. Free text has 22 characters against 11 for a name, hence twice
// the width.
QString Editor::sampleText(Width w) {
    switch (w) {
    case Width::Plate:
        return QStringLiteral("京AD12345挂");
    case Width::Date:
        return QStringLiteral("2026-12-17");
    case Width::DateTime:
        return QStringLiteral("2026-12-17 18:30:00");
    case Width::Code:
        return QStringLiteral("LSVAM4187C21847361X"); // frame numbers (17), ID numbers (18), card numbers
    case Width::Money:
        return QStringLiteral("12345678.90");
    case Width::Number:
        return QStringLiteral("1234567.8");
    case Width::FreeText:
        return QStringLiteral("北京市朝阳区建国门外大街一号国际大厦会议中心");
    default:
        return QStringLiteral("北京市朝阳区交通运输局");
    }
}

void Editor::chainTab() {
    // A window may have moved fields into grids of its own, so every grid below the dialog is
    // searched for the neighbours of a field, not just grid_.
    const QList<QGridLayout*> grids = findChildren<QGridLayout*>();
    auto isField = [this](const QWidget* w) {
        for (const Field& f : fields_)
            if (f.widget == w)
                return true;
        return false;
    };
    // Tab goes through the fields in their declared (Enter) order, whatever a
    // window moved where.
    QList<QWidget*> order;
    for (Field& f : fields_) {
        order << f.widget;
        // A field that only its button fills: Tab goes on to that button.
        QPushButton* own = f.chooser ? f.chooser : f.button;
        if (own && f.edit && f.edit->isReadOnly() && !f.hidden) {
            FocusChain::keepInChain(own);
            order << own;
        }
        // What stands beside the field in its row (a time picker) follows it.
        for (QGridLayout* g : grids) {
            const int at = g->indexOf(f.widget);
            if (at < 0)
                continue;
            int row = 0, col = 0, rs = 0, cs = 0;
            g->getItemPosition(at, &row, &col, &rs, &cs);
            // Starts right of the cells the field covers: at column 1 with a span of 1 it begins
            // at column 2. Buttons and other declared fields are passed over because they get
            // their own turn, and the contains test keeps a widget spanning several columns from
            // being listed twice.
            for (int c = col + cs; c < g->columnCount(); ++c) {
                QLayoutItem* it = g->itemAtPosition(row, c);
                QWidget* w = it ? it->widget() : nullptr;
                if (!w || qobject_cast<QAbstractButton*>(w) || isField(w) || !(w->focusPolicy() & Qt::TabFocus) ||
                    order.contains(w))
                    continue;
                order << w;
                if (qobject_cast<QAbstractSpinBox*>(w))
                    FocusChain::tabLeaves(w);
            }
        }
    }
    // Then the buttons below the fields, as they stand ("保存" first).
    for (int i = 0; i < buttonRow_->count(); ++i)
        if (QWidget* w = buttonRow_->itemAt(i)->widget())
            order << w;
    FocusChain::tabInOrder(order);
}

// Meant to run once, from the first setVisible, after the window has hidden or moved what it
// wants; fields changed later are not measured again.
void Editor::sizeFields() {
    sized_ = true;
    chainTab();
    for (Field& f : fields_) {
        if (f.edit && !f.check) {
            const Width w = widthOf(f);
            if (f.numeric || w == Width::Money || w == Width::Number)
                FocusChain::selectAllOnFocus(f.edit); // typing replaces the number shown
            if (w == Width::Money)
                ShowAsMoneyField(f.edit);
        }
    }
    for (Field& f : fields_) {
        // A field the window hides takes its button's room along.
        if (f.button && f.widget->isHidden()) {
            // placeButton made the hidden button keep its room. Where the field itself is hidden,
            // that would leave an empty gap in the row, so the room is given up.
            QSizePolicy p = f.button->sizePolicy();
            p.setRetainSizeWhenHidden(false);
            f.button->setSizePolicy(p);
        }
        if (f.check)
            continue;
        const Width w = widthOf(f);
        f.widget->setMinimumWidth(std::max(f.widget->minimumWidth(), widthForText(f.widget, w)));
        const bool grows = w == Width::Name || w == Width::FreeText;
        // The field may stand in a layout nested in the window's own, so its item is searched from
        // the top layout of its parent. Setting an alignment stops the field from filling the
        // whole cell.
        QLayout* owner = f.widget->parentWidget() ? f.widget->parentWidget()->layout() : nullptr;
        if (QLayoutItem* it = itemOf(owner, f.widget); it && !grows)
            it->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); // compact: its own width, left in the column
        if (w == Width::FreeText) {
            // Free text spans the columns right of the label when nothing stands beside it.
            int row = -1, col = 0, rs = 0, cs = 0;
            const int at = grid_->indexOf(f.widget);
            if (at < 0)
                continue;
            grid_->getItemPosition(at, &row, &col, &rs, &cs);
            bool free = true;
            for (int c = col + 1; c < std::max(grid_->columnCount(), 4); ++c)
                if (grid_->itemAtPosition(row, c))
                    free = false;
            // At least four columns are assumed, so last is 3 in the usual grid. A field with
            // nothing beside it then spans columns 1 to 3.
            const int last = std::max(grid_->columnCount(), 4) - 1;
            if (free && col == 1)
                grid_->addWidget(f.widget, row, 1, 1, last);
            // With a ">>>" beside it: the field over the middle columns, its button at the end.
            if (col == 1 && f.button && grid_->indexOf(f.button) >= 0 && last > 2 &&
                !grid_->itemAtPosition(row, last)) {
                // With last at 3 the field covers columns 1 and 2 and the button moves to 3. A
                // hint already in column 3 prevents this. addWidget takes a widget out of its old
                // cell before placing it again.
                grid_->addWidget(f.widget, row, 1, 1, last - 1);
                grid_->addWidget(f.button, row, last);
            }
        }
    }
}

void Editor::setVisible(bool visible) {
    // Read before sizeFields, which sets sized_. Sizing has to precede the show so that the dialog
    // appears at its final size, while centring follows it because the frame's size is known once
    // the window is shown.
    const bool first = visible && !sized_;
    if (first) {
        sizeFields();
        adjustSize();
    }
    QDialog::setVisible(visible);
    if (first) {
        // Editors open centred on the desktop, whichever window opened them.
        if (QScreen* s = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
}

void Editor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    // An add form starts empty even if it was filled before the show; values meant to survive need
    // keepOnClear. A change form keeps what fillFrom put in.
    if (mode_ == Mode::Add) {
        clearFields();
        focusFirst();
    }
}

// f must be the element in fields_, as it is found by address. From A, with a check box B and a
// disabled C next, the focus goes to D; after the last usable field it stays put. An enterTo name
// that matches nothing also leaves it in place.
void Editor::focusNext(const Field& f) {
    if (!f.enterTo.isEmpty()) {
        if (QWidget* w = widget(f.enterTo))
            w->setFocus();
        return;
    }
    bool after = false;
    for (Field& n : fields_) {
        if (after && !n.hidden && n.widget->isEnabled() && !n.check) {
            n.widget->setFocus();
            return;
        }
        if (&n == &f)
            after = true;
    }
}

bool Editor::eventFilter(QObject* o, QEvent* e) {
    // ">>>" and date buttons: visible while their field or the button has the focus.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (Field& f : fields_) {
            if (!f.button)
                continue;
            const bool onField = o == f.widget || (f.combo && o == f.combo->lineEdit());
            if (onField && e->type() == QEvent::FocusIn)
                f.button->show();
            // focusWidget() already names the new holder when FocusOut arrives, so going from the
            // field to its own button keeps the button shown.
            if (onField && e->type() == QEvent::FocusOut && QApplication::focusWidget() != f.button)
                f.button->hide();
            if (o == f.button && e->type() == QEvent::FocusOut && f.buttonHidesOnLeave) {
                QWidget* now = QApplication::focusWidget();
                if (now != f.widget && !(f.combo && now == f.combo->lineEdit()))
                    f.button->hide();
            }
        }
    }
    // The buttons are watched by this filter too, but they belong to no field here and take the
    // normal path.
    Field* f = byWidget(o);
    if (!f)
        return QDialog::eventFilter(o, e);
    // Leaving the field rewrites the target with fresh initials, also over initials typed by hand.
    // An emptied name leaves the target alone unless mnemonicTo asked for clearing.
    if (e->type() == QEvent::FocusOut && !f->mnemonicTarget.isEmpty()) {
        if (QLineEdit* target = edit(f->mnemonicTarget)) {
            const QString name = textOf(*f);
            if (!name.isEmpty())
                target->setText(PinyinInitials(name));
            else if (f->emptyNameClearsMnemonic)
                target->clear();
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (f->enter == Field::Enter::Saves)
                BitBtn1->click();
            else if (f->enter == Field::Enter::Runs && f->enterAction)
                f->enterAction();
            else if (f->enter == Field::Enter::Chain && enterMoves_)
                focusNext(*f);
            return true; // Enter never reaches the field (no beep, nothing inserted)
        }
        if (f->numeric && NumericKeyDropped(k))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Looks a parameter up in a fixed order: param() functions, then rowIid_ for iid, then the first
// field with that column. Names match without case, so :CPHM takes the field with column cphm, but
// the result keeps the statement's spelling. A parameter with no source throws before the
// statement runs.
QVariantMap Editor::paramValues(const QString& sql) const {
    QVariantMap values;
    for (const QString& p : Search::paramNames(sql)) {
        QVariant v;
        bool found = false;
        for (const auto& [name, fn] : params_)
            if (name.compare(p, Qt::CaseInsensitive) == 0) {
                v = fn();
                found = true;
                break;
            }
        if (!found && p.compare(QLatin1String("iid"), Qt::CaseInsensitive) == 0) {
            v = rowIid_;
            found = true;
        }
        if (!found)
            for (const Field& f : fields_)
                if (!f.column.isEmpty() && f.column.compare(p, Qt::CaseInsensitive) == 0) {
                    v = value(f.name);
                    found = true;
                    break;
                }
        if (!found)
            throw std::logic_error("no value for parameter :" + p.toStdString());
        values.insert(p, v);
    }
    return values;
}

// Stops at the first failure, so the operator sees one message at a time. Missing fields are
// reported before bad dates, and the window's extraChecks run last, when the basic rules already
// hold.
bool Editor::checksPass() {
    auto refuse = [this](const QString& msg, Field* focus) {
        Prompt::ShowMessage(msg);
        if (focus)
            focus->widget->setFocus();
        return false;
    };
    // Blanks count as empty here, so "  " fails a required field.
    for (Field& f : fields_)
        if (f.required && textOf(f).trimmed().isEmpty())
            return refuse(f.requiredMsg, f.focusOnFail ? &f : nullptr);
    // An empty date passes; a field that must have one needs required() as well.
    for (Field& f : fields_)
        if (f.mustBeDate && !textOf(f).isEmpty() && !IsValidDateText(textOf(f)))
            return refuse(f.dateMsg, f.focusOnFail ? &f : nullptr);
    return extraChecks();
}

// Under the write lock, so two workstations saving one name at once cannot
// both find it free.
void Editor::refuseDuplicates() {
    for (const Dup& d : duplicates_) {
        dbhouse->qcx->OpenWith(d.sql, paramValues(d.sql));
        const int n = dbhouse->qcx->IsEmpty() ? 0 : dbhouse->qcx->Fields(0).AsInteger();
        // The shared query is closed before a refusal, because Stored::refuse leaves this method
        // by an exception. For the same reason refusedAt_ is set ahead of it, so that save can
        // move the focus afterwards.
        dbhouse->qcx->Close();
        if (n > 0) {
            const Field* f = d.focus.isEmpty() ? nullptr : byName(d.focus);
            refusedAt_ = f ? f->widget : nullptr;
            Stored::refuse(d.message);
        }
    }
}

// Gives the window's hooks access to the locked record during a change's write. It holds a
// reference, so it must not outlive the callback in save that creates it.
struct Editor::Under {
    const Stored::Record& rec;
};

// Usable from refusalUnderLock and afterWrite of a change, where it reads the record as stored now
// rather than the fields. An add has no such record, so calling it there throws.
QVariant Editor::storedValue(const QString& column) const {
    if (!under_)
        throw std::logic_error("no stored record outside a change's write");
    return under_->rec.value(column);
}

QString Editor::storedText(const QString& column) const {
    const QVariant v = storedValue(column);
    return v.isNull() ? QString() : v.toString();
}

// An empty result sends save down the plain transaction path, without comparing the stored record.
// "update car set name=:name where iid=:iid" gives "car"; a condition that puts something before
// iid does not match, and such a window has to call changesRecordOf.
QString Editor::recordTable() const {
    if (mode_ != Mode::Change)
        return {};
    if (!recordTable_.isEmpty())
        return recordTable_;
    // A statement that updates one table's row by its iid names the record.
    static const QRegularExpression byIid(QStringLiteral(R"(^\s*update\s+(\w+)\s+set\b.*\bwhere\s+iid\s*=\s*:iid\b)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto m = byIid.match(writeSql_);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Runs inside the transaction that save opened, and afterWrite belongs to it, so the window's
// further statements stand or fall with this one. Without a statement, the whole write is left to
// afterWrite.
void Editor::write() {
    if (!writeSql_.isEmpty())
        dbhouse->qins->ExecWith(writeSql_, paramValues(writeSql_));
    afterWrite();
}

// Must run before clearFields, since parameters are read from the fields: after adding a record, a
// list filtered by a field's value still filters by what was just saved.
void Editor::reloadLists() {
    for (const Reload& r : reloads_) {
        if (r.sql.isEmpty()) {
            Reopen(r.q, {}, r.last);
            continue;
        }
        r.q->OpenWith(r.sql, paramValues(r.sql)); // parameters from the fields, as the write had them
        if (r.last)
            r.q->Last();
    }
}

bool Editor::save() {
    // A database error ends the save in the error box: the write is rolled back
    // and the fields keep what the operator typed. The write takes the write
    // lock first, so what it tests under the lock no other program changes.
    bool checked = false;
    // The checks come before the lock because they show message boxes, and other workstations
    // should not wait for an operator to answer. A database error and a failed check both end
    // here.
    if (!Prompt::Guarded([&] { checked = checksPass(); }) || !checked)
        return false;
    const QString table = recordTable();
    bool written = false;
    refusedAt_ = nullptr;
    if (!table.isEmpty()) {
        // A change acts on the record as it is stored now: gone meanwhile, it is
        // refused and nothing is written; the lists show what is stored.
        Stored::Record rec(table, rowIid_, QStringLiteral("修改"));
        for (auto it = recordByValues_.cbegin(); it != recordByValues_.cend(); ++it)
            rec.by(it.key(), it.value());
        // Another workstation's change since the form was filled is not undone:
        // every column the save writes (the kit's statement and the window's own
        // in afterWrite) is compared with what the form was filled from.
        QStringList shown;
        for (const Field& f : fields_)
            if (f.shownOnly && !f.column.isEmpty())
                shown << f.column;
        written = Stored::Change(
            rec, seen_,
            [this](Stored::Record& r) {
                const Under under{r};
                under_ = &under;
                // Clears under_ also when a refusal leaves the callback by an exception; otherwise
                // it would keep pointing at a local that no longer exists.
                const auto forget = qScopeGuard([this] { under_ = nullptr; });
                refuseDuplicates();
                const QString refusal = refusalUnderLock();
                if (!refusal.isEmpty())
                    Stored::refuse(refusal);
                write();
            },
            shown);
        if (!written) {
            if (refusedAt_)
                refusedAt_->setFocus();
            // Reloaded although nothing was written, so the lists show the state that caused the
            // refusal.
            Prompt::Guarded([this] { reloadLists(); });
            return false;
        }
    } else {
        // Carries the message out of the guarded block, so an expected refusal is shown as a plain
        // message and not as a database error.
        QString refusal;
        const bool ok = Prompt::Guarded([&] {
            db::Transaction t(db::Transaction::Immediate);
            try {
                refuseDuplicates();
            } catch (const Stored::Refused& r) {
                refusal = r.message;
                return;
            }
            refusal = refusalUnderLock();
            if (!refusal.isEmpty())
                return; // rolled back; the refusal is shown once the lock is released
            write();
            t.commit();
            // Set after the commit, so a commit that fails is not taken for a finished save.
            written = true;
        });
        if (!refusal.isEmpty()) {
            Prompt::ShowMessage(refusal);
            if (refusedAt_)
                refusedAt_->setFocus();
            return false;
        }
        if (!ok || !written)
            return false;
    }
    // The record is already stored at this point. A false from here means that a reload or
    // afterSave failed, not that the write was undone.
    if (!Prompt::Guarded([this] {
            reloadLists();
            afterSave();
        }))
        return false;
    if (mode_ == Mode::Add) {
        // The dialog stays open for the next record; the lists were reloaded above while the
        // fields still held this one.
        clearFields();
        focusFirst();
    } else {
        Prompt::ShowMessage(changedMessage_);
        accept();
    }
    return true;
}
