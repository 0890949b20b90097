/*
 * Shows which menu rights an operator holds and grants or revokes them, working through the shared
 * queries of dbhouse. Menus come from fcd, their items from scd, operators from userk and granted
 * rights from yhqxb. Choosing a code opens that operator's rights; entering a list then sets
 * current_ and switches the buttons, so the code has to be chosen first. Writes run inside
 * actOnOperator, and openGranted then reads the rights again. RepairSuperUserRights stands apart
 * from the window and inserts whichever of three system rights the super user lacks.
 */
#include "yhsqgl.h"

#include "adminkit.h"
#include "core/dbware.h"
#include "core/storedrecord.h"
#include "lookuplist.h"
#include "mmts.h"
#include "platform/db/secrets.h"
#include "platform/db/transaction.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

Tyhsqglfm* yhsqglfm = nullptr;

namespace {
// The placeholder name is repeated as openGranted's second argument, so both must change together.
// In yhqxb the loginuser column holds the operator's code, which userk keeps in dm;
// userk.loginuser is the name shown in Edit1.
const QString kGrantedSql = QStringLiteral("select * from yhqxb where loginuser=:iddifjd");

} // namespace

Tyhsqglfm::Tyhsqglfm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("yhsqglfm"));
    setWindowTitle(QStringLiteral("用户授权管理"));
    // Closing deletes the object, so the window has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("代号"));
    ComboBox1 = make<QComboBox>(this, "ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(120);
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("姓名"));
    Edit1 = make<QLineEdit>(this, "Edit1");
    Edit1->setReadOnly(true);
    top->addWidget(Label1);
    top->addWidget(ComboBox1);
    top->addWidget(Label2);
    top->addWidget(Edit1);
    top->addStretch(1);
    v->addLayout(top);

    auto* g = new QGridLayout;
    Label3 = make<QLabel>(this, "Label3", QStringLiteral("主要功能"));
    Look1 = make<LookupList>(this, "Look1");
    Look1->setToolTip(QStringLiteral("双击此框一项，此功能所有子项被选中"));
    Label4 = make<QLabel>(this, "Label4", QStringLiteral("相关子功能"));
    look3 = make<LookupList>(this, "look3");
    look3->setToolTip(QStringLiteral("双击此框一项，该功能即被选择"));
    Label5 = make<QLabel>(this, "Label5", QStringLiteral("当前使用功能"));
    Look2 = make<LookupList>(this, "Look2");
    Look2->setToolTip(QStringLiteral("双击此框一项，该功能既被撤消"));
    for (LookupList* l : {Look1, look3, Look2})
        l->setToolTipDuration(4000);
    g->addWidget(Label3, 0, 0);
    g->addWidget(Look1, 1, 0);
    g->addWidget(Label4, 0, 1);
    g->addWidget(look3, 1, 1);
    auto* mid = new QVBoxLayout;
    SB1 = make<QPushButton>(this, "SB1", QStringLiteral("&S  授 权 "));
    sb2 = make<QPushButton>(this, "sb2", QStringLiteral("&A 全部授权"));
    SB3 = make<QPushButton>(this, "SB3", QStringLiteral(" 撤 消   &Q"));
    SB4 = make<QPushButton>(this, "SB4", QStringLiteral("全部撤消 &N"));
    // The four buttons stay off until a list is entered, since at first there is neither a chosen
    // operator nor a current list.
    for (QPushButton* b : {SB1, sb2, SB3, SB4}) {
        b->setEnabled(false);
        b->setAutoDefault(false);
        mid->addWidget(b);
    }
    mid->addStretch(1);
    g->addLayout(mid, 1, 2);
    g->addWidget(Label5, 0, 3);
    g->addWidget(Look2, 1, 3);
    v->addLayout(g, 1);
    auto* bottom = new QHBoxLayout;
    Label6 = make<QLabel>(this, "Label6", QStringLiteral("注：权限设置好后，请重新登录系统！"));
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("关闭[&C]"));
    BitBtn1->setAutoDefault(false);
    bottom->addWidget(Label6);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    v->addLayout(bottom);

    // The window never fills the lists by hand: each is bound to one query, and reopening that
    // query changes what it shows. The first open waits for FormShow.
    Look1->bind(dbhouse->funk, QStringLiteral("ownerename"), QStringLiteral("ownercname"));
    look3->bind(dbhouse->subfunk, QStringLiteral("funcename"), QStringLiteral("funccname"));
    Look2->bind(dbhouse->yhgrant, QStringLiteral("funcename"), QStringLiteral("funccname"));

    // The item list is the detail of the selected menu.
    connect(dbhouse->funk, &db::Query::cursorMoved, this, [this](int) { openItems(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tyhsqglfm::ComboBox1Change);
    // QComboBox has no signal for losing focus, so eventFilter watches for it.
    ComboBox1->installEventFilter(this);
    connect(Look1, &LookupList::entered, this, &Tyhsqglfm::Look1Enter);
    connect(look3, &LookupList::entered, this, &Tyhsqglfm::look3Enter);
    connect(Look2, &LookupList::entered, this, &Tyhsqglfm::Look2Enter);
    connect(Look1, &LookupList::dblClicked, this, &Tyhsqglfm::Look1DblClick);
    connect(look3, &LookupList::dblClicked, this, &Tyhsqglfm::look3DblClick);
    // A double-click in the granted list takes the same path as the revoke button, refusal for the
    // super user included.
    connect(Look2, &LookupList::dblClicked, this, &Tyhsqglfm::SB3Click);
    connect(SB1, &QPushButton::clicked, this, &Tyhsqglfm::SB1Click);
    connect(sb2, &QPushButton::clicked, this, &Tyhsqglfm::sb2Click);
    connect(SB3, &QPushButton::clicked, this, &Tyhsqglfm::SB3Click);
    connect(SB4, &QPushButton::clicked, this, &Tyhsqglfm::SB4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tyhsqglfm::BitBtn1Click);

    // Hints in this window stand out and stay longer.
    savedTipPalette_ = QToolTip::palette();
    // The tooltip palette belongs to the whole application, so closeEvent has to undo this colour
    // or other windows would keep it.
    QPalette tip = savedTipPalette_;
    tip.setColor(QPalette::ToolTipBase, QColor(0xDD, 0x1A, 0x63));
    QToolTip::setPalette(tip);
}

Tyhsqglfm::~Tyhsqglfm() {
    // By now closeEvent may have cleared the pointer and a newer window may have taken it; the
    // test keeps that window's pointer intact.
    if (yhsqglfm == this)
        yhsqglfm = nullptr;
}

void Tyhsqglfm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A show event also comes when a hidden window is shown again. Loading a second time would
    // empty the combo box and lose the chosen operator.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Opening reads only: the operator codes and the menu lists.
void Tyhsqglfm::FormShow() {
    ComboBox1->setFocus();
    db::Query* funk = dbhouse->funk;
    funk->OpenWith(QStringLiteral("select * from fcd "));
    // Loads the items of the current menu directly, without relying on a cursorMoved signal from
    // the open above.
    openItems();

    db::Query* pub = dbhouse->pub;
    pub->OpenWith(QStringLiteral("select loginuser,dm from userk"));
    // The first addItem makes index 0 current. Unblocked, that would run ComboBox1Change, which
    // reopens and closes pub while the loop below is still reading it.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (pub->First(); !pub->Eof(); pub->Next())
        ComboBox1->addItem(pub->FieldByName(QStringLiteral("dm")).AsString());
    pub->Close();
    // Index -1 leaves the current text empty, so chosenCode reports no operator until one is
    // picked. The blocker is still in force, so this is silent too.
    ComboBox1->setCurrentIndex(-1);
}

void Tyhsqglfm::closeEvent(QCloseEvent* e) {
    // Qt deletes a WA_DeleteOnClose window later, from the event loop, so the pointer is cleared
    // now and does not lead to a closed window in between.
    if (yhsqglfm == this)
        yhsqglfm = nullptr;
    // The menu query goes first: its cursorMoved signal leads to openItems, which opens subfunk,
    // so subfunk is closed after it.
    dbhouse->funk->Close();
    dbhouse->subfunk->Close();
    dbhouse->yhgrant->Close();
    QPalette tip = savedTipPalette_;
    // The base colour becomes white whatever it was before; the other colours come back from the
    // saved copy.
    tip.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(tip);
    QWidget::closeEvent(e);
}

bool Tyhsqglfm::eventFilter(QObject* o, QEvent* e) {
    // The event is only observed: the base class result is returned, so the combo box still
    // handles its own focus loss.
    if (o == ComboBox1 && e->type() == QEvent::FocusOut)
        ComboBox1Exit();
    return QWidget::eventFilter(o, e);
}

QString Tyhsqglfm::chosenCode() const {
    return ComboBox1->currentText().trimmed();
}

void Tyhsqglfm::openItems() {
    db::Query* funk = dbhouse->funk;
    db::Query* sub = dbhouse->subfunk;
    // Without a current menu row an empty QString is bound, so the query is reopened rather than
    // left on the previous menu's items.
    sub->OpenWith(QStringLiteral("select * from scd where ownerename=:ownerename"),
                  {{QStringLiteral("ownerename"), funk->Active() && !funk->IsEmpty()
                                                      ? funk->FieldByName(QStringLiteral("ownerename")).AsString()
                                                      : QString()}});
}

void Tyhsqglfm::openGranted(const QString& sql, const QString& param) {
    db::Query* y = dbhouse->yhgrant;
    // Reopening loses the cursor, so the row is noted first. An inactive query has no row to keep
    // and counts as row 0.
    const int row = y->Active() ? y->currentRow() : 0;
    y->OpenWith(sql, {{param, chosenCode()}});
    // currentRow counts from 0 and setRecNo from 1, hence the + 1. After revoking the last of five
    // rights, row is 4 and four rows remain: min(4, 3) + 1 = 4, the new last row. Row 0 needs no
    // move, and an empty result has no row to go to.
    if (row > 0 && y->RecordCount() > 0)
        y->setRecNo(qMin(row, y->RecordCount() - 1) + 1);
}

void Tyhsqglfm::ComboBox1Change() {
    const QString code = chosenCode();
    if (code.isEmpty())
        return;
    openGranted(QStringLiteral("select * from yhqxb where loginuser= :tj "), QStringLiteral("tj"));
    db::Query* pub = dbhouse->pub;
    pub->OpenWith(QStringLiteral("select loginuser,dm from userk where dm=:tj"), {{QStringLiteral("tj"), code}});
    // A code no longer found in userk clears the name, so the previous operator's name does not
    // stay beside the new code.
    Edit1->setText(pub->IsEmpty() ? QString() : pub->FieldByName(QStringLiteral("loginuser")).AsString());
    pub->Close();
    Look1->setCursor(Qt::PointingHandCursor);
    look3->setCursor(Qt::PointingHandCursor);
}

void Tyhsqglfm::ComboBox1Exit() {
    // Reads the rights again as focus leaves for the lists; openGranted keeps the row position, so
    // the selection does not jump to the top.
    if (!chosenCode().isEmpty())
        openGranted(QStringLiteral("select * from yhqxb where loginuser= :dde"), QStringLiteral("dde"));
}

void Tyhsqglfm::markCurrent(Current c) {
    // SB1Click chooses between menu and item by this value. It survives the move of focus from a
    // list to a button because no handler sets it back to None.
    current_ = c;
    const QString red = QStringLiteral("color: red"), black = QStringLiteral("color: black");
    Label3->setStyleSheet(c == Current::Menus ? red : black);
    Label4->setStyleSheet(c == Current::Items ? red : black);
    Label5->setStyleSheet(c == Current::Granted ? red : black);
}

void Tyhsqglfm::Look1Enter() {
    markCurrent(Current::Menus);
    // The label and current_ change even without an operator; just the buttons wait. Until a code
    // is chosen they keep their state.
    if (dbhouse->yhgrant->Active() && !chosenCode().isEmpty()) {
        SB1->setEnabled(true);
        sb2->setEnabled(true);
        SB3->setEnabled(false);
        SB4->setEnabled(false);
    }
}

void Tyhsqglfm::look3Enter() {
    markCurrent(Current::Items);
    if (!chosenCode().isEmpty()) {
        SB1->setEnabled(true);
        sb2->setEnabled(true);
        SB3->setEnabled(false);
        SB4->setEnabled(false);
    }
}

void Tyhsqglfm::Look2Enter() {
    markCurrent(Current::Granted);
    // Tests the menu query, not the operator, so the revoke buttons can be on with no code chosen.
    // SB3Click and SB4Click therefore check for themselves.
    if (dbhouse->funk->Active()) {
        SB1->setEnabled(false);
        sb2->setEnabled(false);
        SB3->setEnabled(true);
        SB4->setEnabled(true);
    }
}

bool Tyhsqglfm::needOperator() {
    if (!chosenCode().isEmpty())
        return true;
    Prompt::Box(QStringLiteral("请先选择操作员代号！"), QStringLiteral("提示"), Prompt::Buttons::Ok,
                Prompt::Icon::Error);
    return false;
}

// Rights are written under the operator's code: for an operator deleted on
// another workstation they would wait for whoever is next given that code.
bool Tyhsqglfm::actOnOperator(const QString& code, const QString& verb, const std::function<void()>& work) {
    // The work does not use the record itself. Act's result goes back to the caller, and SB4Click
    // reports success by it.
    Stored::Record op = Stored::Record::byKey(QStringLiteral("userk"), QStringLiteral("dm"), code, verb);
    return Stored::Act(op, [&](Stored::Record&) { work(); });
}

// Replaces one right of the chosen operator (a right occurs once).
void Tyhsqglfm::grantRow(const QString& code, const QString& name, const QString& caption) {
    // Deleting first makes a repeated grant harmless: granting the same right twice still leaves
    // one row, with the latest caption. Call this inside actOnOperator, so that the delete and the
    // insert belong to one transaction.
    dbhouse->pub->ExecWith(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"),
                           {{QStringLiteral("fdde"), name}, {QStringLiteral("user"), code}});
    dbhouse->qins->ExecWith(
        QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:t0,:t1,:t2)"),
        {{QStringLiteral("t0"), code}, {QStringLiteral("t1"), name}, {QStringLiteral("t2"), caption}});
}

// The selected menu with all its items.
void Tyhsqglfm::grantMenu() {
    db::Query* funk = dbhouse->funk;
    db::Query* sub = dbhouse->subfunk;
    // needOperator comes last because it shows a message; with no menu to grant, the method ends
    // silently.
    if (!funk->Active() || funk->IsEmpty() || !needOperator())
        return;
    const QString code = chosenCode();
    actOnOperator(code, QStringLiteral("授权"), [&] {
        grantRow(code, funk->FieldByName(QStringLiteral("ownerename")).AsString(),
                 funk->FieldByName(QStringLiteral("ownercname")).AsString());
        // Reading cells by row number leaves subfunk's cursor, and with it the selected item,
        // where it was. A menu with three items makes four grantRow calls, one for the menu and
        // three here; a menu without items gets just its own row.
        const int col = sub->fieldIndex(QStringLiteral("funcename"));
        const int capCol = sub->fieldIndex(QStringLiteral("funccname"));
        for (int r = 0; r < sub->RecordCount(); ++r)
            grantRow(code, sub->cellValue(r, col).toString(), sub->cellValue(r, capCol).toString());
    });
    // Runs whether or not the work was done, so the list shows what is stored now.
    openGranted(kGrantedSql, QStringLiteral("iddifjd"));
}

// The selected item, with its menu.
void Tyhsqglfm::grantItem() {
    db::Query* funk = dbhouse->funk;
    db::Query* sub = dbhouse->subfunk;
    if (!funk->Active() || funk->IsEmpty() || !sub->Active() || sub->IsEmpty() || !needOperator())
        return;
    const QString code = chosenCode();
    actOnOperator(code, QStringLiteral("授权"), [&] {
        // The menu is granted along with the item, so this path never stores an item without its
        // menu. If the menu was already granted, grantRow replaces the row.
        grantRow(code, funk->FieldByName(QStringLiteral("ownerename")).AsString(),
                 funk->FieldByName(QStringLiteral("ownercname")).AsString());
        grantRow(code, sub->FieldByName(QStringLiteral("funcename")).AsString(),
                 sub->FieldByName(QStringLiteral("funccname")).AsString());
    });
    openGranted(kGrantedSql, QStringLiteral("iddifjd"));
}

void Tyhsqglfm::SB1Click() {
    // With Granted or None current, a click does nothing.
    if (current_ == Current::Menus)
        grantMenu();
    else if (current_ == Current::Items)
        grantItem();
}

// A double-click grants only where the grant button would.
bool Tyhsqglfm::doubleClickMayGrant() {
    // SB1's state stands for the conditions tested when a list was entered. The operator is
    // checked again by needOperator inside the grant itself.
    if (dbhouse->funk->Active() && !dbhouse->funk->IsEmpty() && SB1->isEnabled())
        return true;
    Prompt::Box(QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"), Prompt::Buttons::Ok,
                Prompt::Icon::Error);
    return false;
}

void Tyhsqglfm::Look1DblClick() {
    // Calls grantMenu directly, so the result does not depend on current_.
    if (doubleClickMayGrant())
        grantMenu();
}

void Tyhsqglfm::look3DblClick() {
    if (doubleClickMayGrant())
        grantItem();
}

// Grant all: every offered menu and item, written straight under the chosen
// code, so no other operator's rows are touched on the way.
void Tyhsqglfm::sb2Click() {
    if (!needOperator())
        return;
    const QString code = chosenCode();
    actOnOperator(code, QStringLiteral("授权"), [&] {
        // Clearing first keeps the two inserts below from doubling rights already held. With 5
        // menus and 20 items the operator ends with 25 rows, whatever was there before; a right
        // listed in neither fcd nor scd is dropped.
        dbhouse->pub->ExecWith(QStringLiteral("delete from yhqxb where loginuser=:swqdqq"),
                               {{QStringLiteral("swqdqq"), code}});
        dbhouse->cx->ExecWith(
            QStringLiteral(
                "insert into yhqxb(loginuser,funcename,funccname) select :t0, ownerename, ownercname from fcd"),
            {{QStringLiteral("t0"), code}});
        dbhouse->cx->ExecWith(
            QStringLiteral(
                "insert into yhqxb(loginuser,funcename,funccname) select :t0, funcename, funccname from scd"),
            {{QStringLiteral("t0"), code}});
    });
    openGranted(kGrantedSql, QStringLiteral("iddifjd"));
}

void Tyhsqglfm::SB3Click() {
    // The super user is refused in the two revoke handlers only; the grant handlers have no such
    // test.
    if (AdminKit::isSuperUser(chosenCode())) {
        Prompt::ShowMessage(QStringLiteral("超级用户不能修改!"));
        return;
    }
    db::Query* y = dbhouse->yhgrant;
    if (!y->Active() || y->IsEmpty())
        return;
    // Both keys are taken from the selected row before the work starts. Exactly that right is
    // deleted: revoking a menu leaves the rows of its items.
    const QString user = y->FieldByName(QStringLiteral("loginuser")).AsString();
    const QString right = y->FieldByName(QStringLiteral("funcename")).AsString();
    actOnOperator(user, QStringLiteral("删除"), [&] {
        dbhouse->qup->ExecWith(QStringLiteral("delete from yhqxb where loginuser=:loginuser and funcename=:funcename"),
                               {{QStringLiteral("loginuser"), user}, {QStringLiteral("funcename"), right}});
    });
    openGranted(kGrantedSql, QStringLiteral("iddifjd"));
}

void Tyhsqglfm::SB4Click() {
    if (AdminKit::isSuperUser(chosenCode())) {
        Prompt::ShowMessage(QStringLiteral("超级用户不能修改!"));
        return;
    }
    if (!needOperator())
        return;
    const QString code = chosenCode();
    // The success message depends on Act's result, while the list below is read again in either
    // case.
    if (actOnOperator(code, QStringLiteral("删除"), [&] {
            dbhouse->cx->ExecWith(QStringLiteral("delete from yhqxb where loginuser=:ssw2"),
                                  {{QStringLiteral("ssw2"), code}});
        }))
        Prompt::ShowMessage(QStringLiteral("用户权限删除成功！"));
    openGranted(kGrantedSql, QStringLiteral("iddifjd"));
}

void Tyhsqglfm::BitBtn1Click() {
    close();
}

void RepairSuperUserRights(QWidget* owner) {
    if (!AdminKit::loggedInAsSuperUser()) {
        Prompt::ShowMessage(QStringLiteral("您不是admin操作员，没有此功能！"));
        return;
    }
    db::Query* userk = dbhouse->userk;
    userk->OpenWith(QStringLiteral("select * from userk where dm=:tj1 "),
                    {{QStringLiteral("tj1"), AdminKit::kSuperUser}});
    // The stored value is copied out and the shared query closed before the dialog opens, so userk
    // is not held while the dialog waits for an answer.
    const QString stored = userk->IsEmpty() ? QString() : userk->FieldByName(QStringLiteral("pd")).AsString();
    userk->Close();

    auto* dlg = new TFormmmts(owner);
    const int r = Modal::exec(dlg);
    // The text must be copied before the delete, which destroys the dialog that holds it.
    const QString typed = dlg->Edit1->text();
    delete dlg;
    if (r != Prompt::mrYes)
        return;
    if (!PasswordHash::verify(stored, typed)) {
        Prompt::ShowMessage(QStringLiteral("密码不对！"));
        return;
    }
    // Names are plain ASCII and go through QLatin1String; the captions are Chinese and need
    // fromUtf8 when bound.
    static const struct {
        const char* name;
        const char* caption;
    } rights[] = {{"m_xtwh", "系统维护"}, {"s_czygl", "操作员管理"}, {"s_sqgl", "操作授权管理"}};
    {
        // One transaction covers the three checks and inserts, with the commit after the loop. The
        // enclosing braces end it before the closing message, so it is not held open while the
        // message waits.
        db::Transaction t;
        for (const auto& right : rights) {
            db::Query* qcx = dbhouse->qcx;
            qcx->OpenWith(
                QStringLiteral("select count(*) as expr1001 from yhqxb where loginuser= :t0 and funcename= :t1 "),
                {{QStringLiteral("t0"), AdminKit::kSuperUser}, {QStringLiteral("t1"), QLatin1String(right.name)}});
            // count(*) returns one row even when nothing matches, so no IsEmpty test is needed. If
            // only s_czygl is present, the loop inserts m_xtwh and s_sqgl; a second run inserts
            // nothing.
            const bool present = qcx->FieldByName(QStringLiteral("expr1001")).AsInteger() > 0;
            qcx->Close();
            if (present)
                continue;
            dbhouse->qins->ExecWith(
                QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:t0,:t1,:t2)"),
                {{QStringLiteral("t0"), AdminKit::kSuperUser},
                 {QStringLiteral("t1"), QLatin1String(right.name)},
                 {QStringLiteral("t2"), QString::fromUtf8(right.caption)}});
        }
        t.commit();
    }
    Prompt::ShowMessage(QStringLiteral("设置成功，请退出软件，再进入！"));
}
