/*
 * Lists the operators stored in userk, edits the current one in three boxes, and adds, changes,
 * deletes or gives it a new password. reopen() fills the grid and a separate map of password
 * hashes; pending_, modified_ and editRow_ then track a row being typed, editRow_ holding it as it
 * was when typing began. A save checks the boxes, tests under the write lock, asks for a password
 * and tests again in the transaction that writes. Saves and deletions of a stored operator first
 * compare it with what was shown, so a change from another workstation is not overwritten.
 */
#include "user.h"

#include "Dialog.h"
#include "adminkit.h"
#include "core/dbware.h"
#include "mmlr1fm.h"
#include "platform/db/dberror.h"
#include "platform/db/secrets.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The open window, or null. Both closeEvent and the destructor clear it, but only if it still
// points to the window that is going away.
Tuserfm* userfm = nullptr;

namespace {
const char* const kRowsSql = "select rowid as rid, dm, loginuser, grant1, userid, yfjejx from userk order by rowid";
const char* const kOperators = "userk";
const char* const kInsertSql = "insert into userk (dm, loginuser, pd, userid) values (:dm, :loginuser, :pd, :userid)";
// :old finds the row by its previous code, because dm may itself be changed by the same statement.
const char* const kUpdateSql = "update userk set dm=:dm, loginuser=:loginuser, pd=:pd, userid=:userid where dm=:old";
const int kCodeWidth = 7;
const int kNameWidth = 10;
// SQLite's primary result code for a violated constraint. Extended codes carry it in their low
// byte.
const int kSqliteConstraint = 19;

QString caption() {
    return QStringLiteral("提示");
}
} // namespace

Tuserfm::Tuserfm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("userfm"));
    setWindowTitle(QStringLiteral("用户管理"));
    // Closing deletes the window, so a pointer to it must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("新增"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("修改"));
    BitBtn3 = make<QPushButton>(this, "BitBtn3", QStringLiteral("删除"));
    BitBtn4 = make<QPushButton>(this, "BitBtn4", QStringLiteral("取消"));
    BitBtn5 = make<QPushButton>(this, "BitBtn5", QStringLiteral("保存"));
    BitBtn6 = make<QPushButton>(this, "BitBtn6", QStringLiteral("密码修改"));
    BitBtn7 = make<QPushButton>(this, "BitBtn7", QStringLiteral("返回"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);

    DBGrid1 = make<DBGrid>(this, "DBGrid1");
    // The password column is never read into the grid's rows.
    DBGrid1->bind(dbhouse->quserk, {{QStringLiteral("dm"), QStringLiteral("用户代码"), 100, true, {}},
                                    {QStringLiteral("loginuser"), QStringLiteral("用户姓名"), 120, true, {}},
                                    {QStringLiteral("userid"), QStringLiteral("用户ID"), 80, true, {}}});
    v->addWidget(DBGrid1, 1);

    auto* g = new QGridLayout;
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("用户代号:"));
    DBEdit1 = make<QLineEdit>(this, "DBEdit1");
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("用户姓名:"));
    DBEdit2 = make<QLineEdit>(this, "DBEdit2");
    Label3 = make<QLabel>(this, "Label3", QStringLiteral("用户ID"));
    DBEdit3 = make<QLineEdit>(this, "DBEdit3");
    Label4 = make<QLabel>(this, "Label4", QStringLiteral("注：用户ID号不能有重复！"));
    Label5 = make<QLabel>(this, "Label5", QStringLiteral("输入用户ID后请直接回车或点上面的“保存”按钮！"));
    Label6 =
        make<QLabel>(this, "Label6", QStringLiteral("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改"));
    g->addWidget(Label1, 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(DBEdit2, 1, 1);
    g->addWidget(Label3, 2, 0);
    g->addWidget(DBEdit3, 2, 1);
    g->addWidget(Label4, 2, 2);
    g->addWidget(Label5, 3, 0, 1, 3);
    g->addWidget(Label6, 4, 0, 1, 3);
    v->addLayout(g);

    N1 = new QAction(QStringLiteral("密码修改"), this);
    N1->setObjectName(QStringLiteral("N1"));
    addAction(N1);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid1->addAction(N1);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);

    DBEdit1->setReadOnly(true);
    DBEdit2->setReadOnly(true);
    DBEdit1->installEventFilter(this);
    DBEdit2->installEventFilter(this);
    // DBEdit3 has no event filter like the other two boxes; its key helper gets the save as its
    // callback.
    AdminKit::numericKeys(DBEdit3, [this] { BitBtn5Click(); });

    connect(BitBtn1, &QPushButton::clicked, this, &Tuserfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tuserfm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tuserfm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tuserfm::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &Tuserfm::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &Tuserfm::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &Tuserfm::BitBtn7Click);
    connect(N1, &QAction::triggered, this, &Tuserfm::BitBtn6Click);
    connect(DBGrid1, &DBGrid::rowClicked, this, &Tuserfm::DBGrid1CellClick);
    // textEdited comes only from the user's typing, not from setText(), so filling the boxes from
    // a row does not mark it as changed.
    for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit3})
        connect(e, &QLineEdit::textEdited, this, &Tuserfm::boxEdited);
    // textChanged also fires on setText(), so showing another operator decides the code box anew.
    // Empty text is skipped: clearing the box leaves its read-only state to the caller.
    connect(DBEdit1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty())
            decideCodeBox();
    });
    // The boxes follow the grid's current row unless a row is pending.
    connect(dbhouse->quserk, &db::Query::cursorMoved, this, [this](int) {
        // reopen() moves the cursor while it reads; the boxes are filled by its caller afterwards.
        if (filling_)
            return;
        if (pending_ == Pending::Insert && !modified_) {
            // An untouched new row is dropped, as by 取消.
            endPending();
            DBEdit2->setReadOnly(true);
        }
        // Reached with None also after an untouched new row was dropped just above. A row with
        // typed values keeps its boxes.
        if (pending_ == Pending::None)
            showCurrentRow();
    });
}

Tuserfm::~Tuserfm() {
    if (userfm == this)
        userfm = nullptr;
}

// A window can be shown more than once; only the first time loads the list and starts a new row.
void Tuserfm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tuserfm::FormShow() {
    reopen();
    // The window opens ready to add an operator.
    startInsert();
    DBEdit1->setFocus();
}

void Tuserfm::closeEvent(QCloseEvent* e) {
    // Cleared here already, because the deletion asked for by WA_DeleteOnClose comes later than
    // the close.
    if (userfm == this)
        userfm = nullptr;
    dbhouse->quserk->Close();
    QWidget::closeEvent(e);
}

// Decides the code box again whenever it gains or loses the focus, and turns Enter into a step
// from code to name to ID. Enter is consumed, so the box itself does not see it.
bool Tuserfm::eventFilter(QObject* o, QEvent* e) {
    if (o == DBEdit1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        decideCodeBox();
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == DBEdit1)
                DBEdit2->setFocus();
            if (o == DBEdit2)
                DBEdit3->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Reads the list and the hashes again and returns to atRow, counted from 0. The boxes are not
// touched, because filling_ silences the cursor handler; callers follow with showCurrentRow()
// where the boxes should change.
void Tuserfm::reopen(int atRow) {
    db::Query* q = dbhouse->quserk;
    filling_ = true;
    {
        // One read: the password hashes are those of the rows listed.
        db::Transaction t(db::Transaction::Deferred);
        q->OpenWith(QLatin1String(kRowsSql));
        db::Query* pw = dbhouse->qy;
        pw->OpenWith(QStringLiteral("select dm, pd from userk"));
        passwords_.clear();
        for (pw->First(); !pw->Eof(); pw->Next())
            passwords_.insert(pw->FieldByName(QStringLiteral("dm")).AsString(),
                              pw->FieldByName(QStringLiteral("pd")).Value());
        pw->Close();
        t.commit();
    }
    if (atRow > 0 && q->RecordCount() > 0)
        q->setRecNo(qMin(atRow, q->RecordCount() - 1) + 1);
    filling_ = false;
}

// Takes a snapshot of the grid's current row for later comparison with the database. With a closed
// or empty query the result has valid unset, which callers take as "no stored operator".
Tuserfm::Listed Tuserfm::listedRow() const {
    db::Query* q = dbhouse->quserk;
    if (!q->Active() || q->IsEmpty())
        return {};
    Listed l{q->FieldByName(QStringLiteral("dm")).AsString(),
             q->FieldByName(QStringLiteral("loginuser")).AsString(),
             q->FieldByName(QStringLiteral("userid")).AsString(),
             true,
             {}};
    l.seen.keepRow(*q);
    // The grid's query does not select pd, so the hash read in the same transaction is added to
    // the snapshot here.
    l.seen.keep(QStringLiteral("pd"), passwords_.value(l.code));
    return l;
}

void Tuserfm::expectStored(const Stored::Record& rec, const Listed& shown) {
    // The row's position (rowid) may since belong to an operator added elsewhere:
    // the code finds the operator, and its name and ID must be those shown.
    if (rec.text(QStringLiteral("loginuser")) != shown.name || rec.text(QStringLiteral("userid")) != shown.userId)
        Stored::refuse(Stored::changedMessage(QStringLiteral("该操作员已在其他工作站修改")));
}

// Code of the grid's row as last read, whatever the boxes hold; empty when there is no row.
QString Tuserfm::storedCode() const {
    db::Query* q = dbhouse->quserk;
    return (q->Active() && !q->IsEmpty()) ? q->FieldByName(QStringLiteral("dm")).AsString() : QString();
}

// Setting the code box can run decideCodeBox() through textChanged and so unlock it for an
// ordinary operator. A caller that wants the box read-only must set that after this call.
void Tuserfm::showCurrentRow() {
    db::Query* q = dbhouse->quserk;
    const bool row = q->Active() && !q->IsEmpty();
    DBEdit1->setText(row ? q->FieldByName(QStringLiteral("dm")).AsString() : QString());
    DBEdit2->setText(row ? q->FieldByName(QStringLiteral("loginuser")).AsString() : QString());
    DBEdit3->setText(row ? q->FieldByName(QStringLiteral("userid")).AsString() : QString());
}

// Nothing is written to the database or the grid; the new row exists only in the boxes until it is
// saved. Both boxes are unlocked explicitly, since the row shown before may have locked them.
void Tuserfm::startInsert() {
    pending_ = Pending::Insert;
    modified_ = false;
    editRow_ = {};
    DBEdit1->clear();
    DBEdit2->clear();
    DBEdit3->clear();
    DBGrid1->clearSelection();
    DBEdit1->setReadOnly(false);
    DBEdit2->setReadOnly(false);
    lockGrid();
}

// Forgets the pending row and frees the grid but leaves the boxes as they are; showCurrentRow()
// brings them back to the stored values.
void Tuserfm::endPending() {
    pending_ = Pending::None;
    modified_ = false;
    editRow_ = {};
    lockGrid();
}

// While typed values wait to be saved the grid cannot move to another row, so
// they are neither lost nor stored without a password.
void Tuserfm::lockGrid() {
    DBGrid1->setEnabled(!(pending_ != Pending::None && modified_));
}

void Tuserfm::boxEdited() {
    // The first keystroke takes the snapshot, and later ones must not replace it, or a save would
    // compare against a newer state than the user began from. A pending new row stays an Insert.
    if (pending_ == Pending::None) {
        pending_ = Pending::Edit;
        editRow_ = listedRow();
    }
    modified_ = true;
    lockGrid();
}

// Locks the code box while it holds the super user's code; an empty box stays open for typing.
void Tuserfm::decideCodeBox() {
    const QString t = DBEdit1->text();
    DBEdit1->setReadOnly(!t.isEmpty() && AdminKit::isSuperUser(t));
}

// Shows the message and moves the focus if a box is given; null leaves it alone. The result is
// false in every case.
bool Tuserfm::refuse(const QString& text, QLineEdit* focus) {
    Prompt::Box(text, caption(), Prompt::Buttons::Ok, Prompt::Icon::Information);
    if (focus)
        focus->setFocus();
    return false;
}

void Tuserfm::DBGrid1CellClick(int) {
    db::Query* q = dbhouse->quserk;
    if (!q->Active() || q->IsEmpty())
        return;
    // Trimmed and in capitals, so "admin" is kept as "ADMIN", the form BitBtn2Click compares with.
    clickedCode_ = q->FieldByName(QStringLiteral("dm")).AsString().trimmed().toUpper();
    decideCodeBox();
}

// 新增
void Tuserfm::BitBtn1Click() {
    if (pending_ != Pending::None && modified_) {
        refuse(QStringLiteral("请先保存或取消当前记录！"), DBEdit1);
        return;
    }
    startInsert();
    DBEdit2->setFocus();
}

// 修改
void Tuserfm::BitBtn2Click() {
    // An untouched new row is given up first, so that the test below looks at the grid's operator
    // and not at empty boxes.
    if (pending_ == Pending::Insert && !modified_) {
        endPending();
        showCurrentRow();
    }
    const QString code = DBEdit1->text();
    if ((!code.isEmpty() && AdminKit::isSuperUser(code)) || clickedCode_ == QLatin1String("ADMIN")) {
        DBEdit1->setReadOnly(true);
        Prompt::ShowMessage(QStringLiteral("超级用户不能修改！"));
        return;
    }
    // Only unlocks the boxes. The row becomes pending with the first keystroke, in boxEdited().
    DBEdit1->setReadOnly(false);
    DBEdit2->setReadOnly(false);
}

// 删除
void Tuserfm::BitBtn3Click() {
    db::Query* pub = dbhouse->pub;
    // Counts the table itself, since the list may be older than what other workstations have
    // stored.
    pub->OpenWith(QStringLiteral("select count(*) as n from userk"));
    const int rows = pub->FieldByName(QStringLiteral("n")).AsInteger();
    pub->Close();
    if (rows == 1) {
        Prompt::Box(QStringLiteral("系统至少要有一条用户登录记录!"), caption(), Prompt::Buttons::Ok);
        return;
    }
    db::Query* q = dbhouse->quserk;
    if (!q->Active() || q->IsEmpty()) {
        Prompt::ShowMessage(QStringLiteral("没有数据记录可删除了!"));
        return;
    }
    if (Prompt::Box(QStringLiteral("您确定要删除该记录吗？!"), caption(), Prompt::Buttons::YesNo,
                    Prompt::Icon::Question) != Prompt::mrYes)
        return;
    // A new row not stored yet is the current row: deleting it drops it.
    const QString code = pending_ == Pending::Insert ? DBEdit1->text() : storedCode();
    if (code == AdminKit::kSuperUser) {
        Prompt::ShowMessage(QStringLiteral("超级用户，不能删除!"));
        return;
    }
    // Nothing is stored for a new row yet, so dropping the typed values is the whole deletion.
    if (pending_ == Pending::Insert) {
        endPending();
        showCurrentRow();
        return;
    }
    // Remembered before the deletion, so that reopen() can return to the same place in the list.
    const int row = q->currentRow();
    const Listed shown = listedRow();
    Stored::Record rec =
        Stored::Record::byKey(QLatin1String(kOperators), QStringLiteral("dm"), shown.code, QStringLiteral("删除"));
    Stored::Act(rec, [&](Stored::Record& r) {
        expectStored(r, shown);
        // The operator's rights rows go with it (schema trigger).
        dbhouse->qup->ExecWith(QStringLiteral("delete from userk where dm=:dm"), {{QStringLiteral("dm"), shown.code}});
    }); // refused: nothing deleted, the list is read again below
    endPending();
    reopen(row);
    showCurrentRow();
}

// 取消
void Tuserfm::BitBtn4Click() {
    endPending();
    showCurrentRow();
    DBEdit1->setReadOnly(true);
    DBEdit2->setReadOnly(true);
    if (storedCode().isEmpty())
        DBEdit1->setReadOnly(false);
    db::Query* q = dbhouse->quserk;
    if (!q->Active() || q->IsEmpty() || q->FieldByName(QStringLiteral("loginuser")).AsString().isEmpty())
        DBEdit2->setReadOnly(false);
}

// 保存
void Tuserfm::BitBtn5Click() {
    // Code and name are stored without surrounding spaces; the ID is taken as typed and must be
    // exactly three characters. The first check that fails puts the focus in its box and leaves
    // the typed row pending.
    const QString code = DBEdit1->text().trimmed();
    const QString name = DBEdit2->text().trimmed();
    const QString userId = DBEdit3->text();
    if (code.isEmpty()) {
        refuse(QStringLiteral("请输入用户代号!"), DBEdit1);
        return;
    }
    if (name.isEmpty()) {
        refuse(QStringLiteral("请输入用户姓名!"), DBEdit2);
        return;
    }
    if (userId.isEmpty()) {
        refuse(QStringLiteral("请输入用户ID号!"), DBEdit3);
        return;
    }
    if (userId.size() != 3) {
        refuse(QStringLiteral("输入用户ID号长度应为3位!"), DBEdit3);
        return;
    }
    if (code.size() > kCodeWidth) {
        refuse(QStringLiteral("用户代号最长为7位!"), DBEdit1);
        return;
    }
    if (name.size() > kNameWidth) {
        refuse(QStringLiteral("用户姓名最长为10个字!"), DBEdit2);
        return;
    }
    const bool inserting = pending_ == Pending::Insert;
    // Saving without typing first saves the current row as shown (with a new password).
    const Listed shown = inserting ? Listed{} : (pending_ == Pending::Edit ? editRow_ : listedRow());
    // Neither a new row nor a current one: there is nothing to save.
    if (!inserting && !shown.valid)
        return;
    const QString oldCode = shown.code;
    // Tested on the code the row had before the change, so typing another code over the super
    // user's does not get round it.
    if (!inserting && oldCode == AdminKit::kSuperUser) {
        if (code != AdminKit::kSuperUser) {
            refuse(QStringLiteral("超级用户不能修改！"), DBEdit1);
            return;
        }
        // Its password is set anew by a save: only the super user may do that here.
        if (!AdminKit::loggedInAsSuperUser()) {
            refuse(QStringLiteral("您不是admin操作员，没有此功能！"), nullptr);
            return;
        }
    }
    // The operator changed elsewhere, the code or the user ID taken meanwhile:
    // refused before a password is asked for; the typed row stays.
    if (!underLock(shown, code, userId, {}))
        return;

    auto* dlg = new TDialogfm(code, this);
    const int r = Modal::exec(dlg);
    // Copied out before the dialog is deleted.
    const QString password = dlg->password();
    delete dlg;
    // Cancelling the prompt saves nothing; the row stays pending.
    if (r != QDialog::Accepted || password.isEmpty())
        return;

    // One map serves both statements; old is a parameter of the update only.
    const QVariantMap values{{QStringLiteral("dm"), code},
                             {QStringLiteral("loginuser"), name},
                             {QStringLiteral("pd"), PasswordHash::hash(password)},
                             {QStringLiteral("userid"), userId},
                             {QStringLiteral("old"), oldCode}};
    bool taken = false;
    // Tested again after the prompt, in the transaction that writes: another
    // desk may have saved the code or the ID, or changed the operator, while
    // the password was typed.
    const bool stored = underLock(shown, code, userId, [&] {
        db::Query* w = inserting ? dbhouse->qins : dbhouse->qup;
        try {
            w->ExecWith(inserting ? QLatin1String(kInsertSql) : QLatin1String(kUpdateSql), values);
        } catch (const db::DbError& e) {
            // Only constraint failures are treated as a duplicate; other errors travel on. The
            // mask reduces an extended code to its primary one: 2067, a unique violation, & 0xff
            // is 19.
            if ((e.code() & 0xff) != kSqliteConstraint)
                throw;
            // Rolled back with nothing shown: the operator is told below, once the lock is released.
            taken = true;
            throw Stored::Refused{};
        }
    });
    // Unlike the refusals from underLock()'s own tests, this one gives up the typed row and shows
    // the stored one again.
    if (taken) {
        Prompt::Box(QStringLiteral("用户重复，请重新输入!"), caption(), Prompt::Buttons::Ok);
        endPending();
        showCurrentRow();
        return;
    }
    // The user has been told already; the row stays pending for another try.
    if (!stored)
        return;
    endPending();
    // Locked again after the save. showCurrentRow() below decides the code box anew only if its
    // text changes, as when a trimmed code replaces the typed one.
    DBEdit1->setReadOnly(true);
    DBEdit2->setReadOnly(true);
    reopen();
    showCurrentRow();
}

// Runs the uniqueness tests, and write if one is given, in one locked step, so nobody can take the
// code or the ID between test and write. A valid shown means an existing operator, whose record is
// also compared with the snapshot; otherwise it is a new one. Returns true only when all of it
// went through.
bool Tuserfm::underLock(const Listed& shown, const QString& code, const QString& userId,
                        const std::function<void()>& write) {
    // The changed operator is not compared with itself (no code is empty).
    const QVariant self = shown.valid ? QVariant(shown.code) : QVariant(QString());
    QString taken;
    QLineEdit* takenAt = nullptr;
    auto work = [&] {
        // A user ID is unique among operators.
        db::Query* qy = dbhouse->qy;
        // The operator's own row is left out, so saving "05" with its unchanged ID 123 passes,
        // while the same ID on any other row is refused.
        qy->OpenWith(QStringLiteral("select * from userk where userid=:userid and dm<>:self"),
                     {{QStringLiteral("userid"), userId}, {QStringLiteral("self"), self}});
        const bool idTaken = !qy->IsEmpty();
        qy->Close();
        // The lambda only records the message and the box and then throws to abandon the work; the
        // message box opens after the lock is gone, so a waiting user does not hold up other
        // workstations.
        if (idTaken) {
            taken = QStringLiteral("用户ID不能重复！");
            takenAt = DBEdit3;
            throw Stored::Refused{}; // shown below with the window's caption
        }
        // Catches a new code, or a changed one, that another operator already has; keeping the old
        // code finds nothing.
        qy->OpenWith(QStringLiteral("select count(*) as n from userk where dm=:dm and dm<>:self"),
                     {{QStringLiteral("dm"), code}, {QStringLiteral("self"), self}});
        const bool codeTaken = qy->FieldByName(QStringLiteral("n")).AsInteger() > 0;
        qy->Close();
        if (codeTaken) {
            taken = QStringLiteral("用户重复，请重新输入!");
            takenAt = DBEdit1;
            throw Stored::Refused{};
        }
        if (write)
            write();
    };
    bool done = false;
    if (!shown.valid) {
        // A new operator has no stored record to compare, so the lock alone is enough.
        done = Stored::Locked(work);
    } else {
        // The operator is addressed by the code it had when the change began;
        // every column the change writes (its password too) must still be
        // stored as the list showed it.
        Stored::Record rec =
            Stored::Record::byKey(QLatin1String(kOperators), QStringLiteral("dm"), shown.code, QStringLiteral("修改"));
        done = Stored::Act(rec, [&](Stored::Record& r) {
            expectStored(r, shown);
            r.expectWritten(shown.seen, QLatin1String(kUpdateSql));
            work();
        });
    }
    // A taken ID or code returns before the list is read again; only the box in question needs
    // correcting.
    if (!taken.isEmpty()) {
        refuse(taken, takenAt);
        return false;
    }
    if (!done && shown.valid) {
        // Refused or failed: the list shows what is stored now; the boxes keep
        // what was typed until 取消.
        reopen(dbhouse->quserk->currentRow());
    }
    return done;
}

// 密码修改
void Tuserfm::BitBtn6Click() {
    // The operator is the one named in the code box, not necessarily the grid's current row.
    const QString code = DBEdit1->text().trimmed();
    auto* dlg = new Tmmlr1_fm(this);
    const int r = Modal::exec(dlg);
    const QString oldPw = dlg->oldPassword();
    const QString newPw = dlg->newPassword();
    delete dlg;
    if (r != QDialog::Accepted)
        return;
    // The dialog does not test the format itself, so it is done here, before the database is
    // touched.
    if (!AdminKit::isPasswordText(newPw)) {
        Prompt::ShowMessage(QStringLiteral("密码为数字且最大长度为7位"));
        return;
    }
    // The operator is read again under the write lock: one deleted meanwhile is
    // refused, not reported as a wrong password.
    Stored::Record rec =
        Stored::Record::byKey(QLatin1String(kOperators), QStringLiteral("dm"), code, QStringLiteral("修改"));
    // Computed before the lock is taken, so the lock is not held for it.
    const QString hash = PasswordHash::hash(newPw);
    const bool changed = Stored::Act(rec, [&](Stored::Record& r) {
        // The old password is checked against the hash in the record just read, not against
        // passwords_, which may be out of date.
        if (!PasswordHash::verify(r.text(QStringLiteral("pd")), oldPw))
            Stored::refuse(QStringLiteral("原密码输入不对！"));
        dbhouse->pub->ExecWith(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"),
                               {{QStringLiteral("aaspd"), hash}, {QStringLiteral("qdsm"), code}});
    });
    if (!changed)
        return;
    // This window's own change: the operator's next save here starts from it.
    const QString stored = rec.text(QStringLiteral("dm"));
    passwords_.insert(stored, hash);
    // A row being edited has its own snapshot. Without the new hash there, its save would take
    // this change for one made on another workstation and be refused.
    if (editRow_.valid && editRow_.code == stored)
        editRow_.seen.keep(QStringLiteral("pd"), hash);
    Prompt::ShowMessage(QStringLiteral("密码成功更改！"));
}

// 返回
void Tuserfm::BitBtn7Click() {
    // closeEvent() closes the list's query, and the window is then deleted; typed values that were
    // not saved are lost without a question.
    close();
}
