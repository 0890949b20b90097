/*
 * Builds the window that edits one driver, with a tab of person and licence fields and a tab for
 * one photo, and saves a new driver together with his photo and licence-review due row. The
 * constructor declares the fields and their converters, then layoutTabs spreads them over the
 * tabs. On a save, extraChecks refuses bad input and turns the chosen picture into photoJpeg_, and
 * afterWrite stores those bytes. The record, the photo and the due row are joined by the licence
 * number alone, so each takes it from licenceNo().
 */
#include "xzjsy.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/pinyin.h"
#include "masterdata/dcbm.h"
#include "masterdata/dcpub.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/picture/filters.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Fields of the group "驾驶员证件信息"; the others are the person's.
bool isLicenceField(const QString &name) {
    // layoutTabs puts the fields named here into the licence group and every other one into the
    // person's grid, so a new licence field must be added to this list as well.
    static const QStringList l = {QStringLiteral("Edit5"),  QStringLiteral("Edit18"), QStringLiteral("Edit19"),
                                  QStringLiteral("Edit20"), QStringLiteral("Edit21"), QStringLiteral("Edit22"),
                                  QStringLiteral("Edit23")};
    return l.contains(name);
}
// A blank text counts as 0, so "" gives 0 and "3.5" gives 3.5. This matters when modifying:
// extraChecks requires both number fields only when adding.
QVariant numberOf(const QString &t) {
    return t.trimmed().isEmpty() ? 0.0 : StrToFloat(t);
}
} // namespace

// layoutTabs must stay the last call, since it places what fields() lists at that moment; a field
// declared after it would land on neither tab.
DriverEditor::DriverEditor(QWidget *owner, Mode mode, const QString &caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    // The returned action runs on a click, long after this constructor has ended, and keeps only
    // the pointer to the name, so pass string literals.
    auto code = [this](const char *field) { return [this, field] { PickCodeName(this, edit(QLatin1String(field))); }; };

    auto name = text("Edit1", QStringLiteral("驾驶员姓名"), "Ygxm");
    if (adding)
        name.mnemonicTo("Edit2");
    text("Edit2", QStringLiteral("拼音助记符"), "Pyzjh");
    text("Edit3", QStringLiteral("所属部门"), "Bmmc")
        .pick([this] { PickDepartment(this, edit(QStringLiteral("Edit3"))); }, "BitBtn5");
    text("Edit4", QStringLiteral("职务"), "zw").pick(code("Edit4"), "BitBtn1");
    combo("ComboBox1", QStringLiteral("性别"), "Xb", {QStringLiteral("男"), QStringLiteral("女")}).keepOnClear();
    auto birth = text("Edit6", QStringLiteral("出生日期"), "Csrq");
    if (adding)
        birth.dateButton("Edit7", "BitBtn8");
    text("Edit7", QStringLiteral("民族"), "Mz").pick(code("Edit7"), "BitBtn2");
    text("Edit8", QStringLiteral("籍贯"), "jg").pick(code("Edit8"), "BitBtn4");
    text("Edit9", QStringLiteral("身份证号"), "Sfzh");
    text("Edit10", QStringLiteral("学历"), "Xl").pick(code("Edit10"), "BitBtn3");
    text("Edit11", QStringLiteral("院校"), "Byxx");
    text("Edit12", QStringLiteral("联系电话"), "Tell");
    text("Edit13", QStringLiteral("手机"), "Sjhm");
    text("Edit14", QStringLiteral("邮箱"), "Email");
    // The button names shift between the modes: BitBtn8 belongs to the birth date when adding but
    // to the entry date when modifying, where the birth date has no button. BitBtn9 likewise moves
    // from the entry date to the yearly review.
    text("Edit17", QStringLiteral("入职日期"), "Rzrq")
        .dateButton(adding ? "Edit15" : nullptr, adding ? "BitBtn9" : "BitBtn8");
    text("Edit15", QStringLiteral("住址"), "Addr");
    text("Edit16", QStringLiteral("备注"), "bz");
    text("Edit5", adding ? QStringLiteral("驾驶证证码") : QStringLiteral("驾驶员号码"), "Jsyzh");
    text("Edit18", QStringLiteral("领证日期"), "Fzrq").dateButton(adding ? "Edit19" : nullptr, "BitBtn10");
    text("Edit19", QStringLiteral("有效期限"), "Yxqx");
    text("Edit20", QStringLiteral("准车车型"), "Zjcx");
    text("Edit21", QStringLiteral("发证机关"), "Fzjg");
    text("Edit22", QStringLiteral("驾龄"), "Jl");
    text("Edit23", QStringLiteral("年审到期"), "Nsdq").dateButton(nullptr, adding ? "BitBtn11" : "BitBtn9");
    check("cb1", QStringLiteral("是否停用"), "Sfty").hidden().keepOnClear();
    enterMoves(adding);
    buttonNames("BitBtn6", "CloseButton", QStringLiteral("退出"));

    // Dates and numbers are stored converted; the licence number without blanks.
    param(QStringLiteral("Rzrq"), [this] { return QVariant(StrToDateTime(edit(QStringLiteral("Edit17"))->text())); });
    param(QStringLiteral("Fzrq"), [this] { return QVariant(StrToDateTime(edit(QStringLiteral("Edit18"))->text())); });
    param(QStringLiteral("Nsdq"), [this] { return QVariant(StrToDateTime(edit(QStringLiteral("Edit23"))->text())); });
    param(QStringLiteral("Yxqx"), [this] { return numberOf(edit(QStringLiteral("Edit19"))->text()); });
    param(QStringLiteral("Jl"), [this] { return numberOf(edit(QStringLiteral("Edit22"))->text()); });
    param(QStringLiteral("Jsyzh"), [this] { return QVariant(licenceNo()); });

    // The two number fields take digits, "." and Backspace/Esc only (our filter runs first).
    edit(QStringLiteral("Edit19"))->installEventFilter(this);
    edit(QStringLiteral("Edit22"))->installEventFilter(this);
    layoutTabs();
}

// Moves the widgets that the constructor declared into two grids on the first tab, then builds the
// photo tab by hand. Edit25 and the picture buttons are not among the declared fields, so they
// take no part in the insert's parameters.
void DriverEditor::layoutTabs() {
    PageControl1 = make<QTabWidget>(this, "PageControl1");
    // The cast relies on Editor having a vertical box as its top layout. Index 0 puts the tabs
    // above what is already there, and stretch 1 gives them the spare height.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, PageControl1, 1);

    auto *page1 = make<QWidget>(PageControl1, "TabSheet1");
    auto *p1 = new QHBoxLayout(page1);
    auto *person = new QGridLayout;
    p1->addLayout(person);
    auto *licenceBox = new QGroupBox(QStringLiteral("驾驶员证件信息"), page1);
    auto *licence = new QGridLayout(licenceBox);
    p1->addWidget(licenceBox, 0, Qt::AlignTop);
    // Each grid counts its own rows, so the first licence field sits in row 0 however many person
    // fields came before it.
    int pr = 0, lr = 0;
    for (const Field &f : fields()) {
        const bool lic = isLicenceField(f.name);
        QGridLayout *g = lic ? licence : person;
        // A reference, so that the increment at the end of the loop advances the counter of the
        // grid just used.
        int &r = lic ? lr : pr;
        if (f.caption)
            g->addWidget(f.caption, r, 0);
        g->addWidget(f.widget, r, 1);
        if (f.button)
            g->addWidget(f.button, r, 2);
        // The term of validity is a number of years; its unit goes into column 3 because column 2
        // is kept for a field's button.
        if (f.name == QLatin1String("Edit19"))
            g->addWidget(new QLabel(QStringLiteral("年"), page1), r, 3);
        ++r;
    }
    PageControl1->addTab(page1, QStringLiteral("驾驶员基本信息"));

    auto *page2 = make<QWidget>(PageControl1, "TabSheet2");
    auto *p2 = new QGridLayout(page2);
    p2->addWidget(new QLabel(QStringLiteral("选择图片"), page2), 0, 0);
    Edit25 = make<QLineEdit>(page2, "Edit25");
    Edit25->setReadOnly(true); // only the picture dialog names the file
    p2->addWidget(Edit25, 0, 1);
    BitBtn7 = make<QPushButton>(page2, "BitBtn7", QStringLiteral(">>>"));
    // Push buttons in a dialog are auto-default in Qt, so without this Enter could open the
    // picture dialog.
    BitBtn7->setAutoDefault(false);
    p2->addWidget(BitBtn7, 0, 2);
    spSkinButton3 = make<QPushButton>(page2, "spSkinButton3", QStringLiteral("删除"));
    spSkinButton3->setAutoDefault(false);
    p2->addWidget(spSkinButton3, 0, 3);
    Image1 = make<QLabel>(page2, "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedSize(360, 270);
    Image1->setFrameShape(QFrame::StyledPanel);
    p2->addWidget(Image1, 1, 0, 1, 4, Qt::AlignCenter);
    PageControl1->addTab(page2, QStringLiteral("驾驶员图片信息"));

    connect(BitBtn7, &QPushButton::clicked, this, &DriverEditor::BitBtn7Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &DriverEditor::spSkinButton3Click);
}

QString DriverEditor::licenceNo() const {
    return edit(QStringLiteral("Edit5"))->text().trimmed();
}

void DriverEditor::showPicture(const QImage &img) {
    if (img.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(img));
}

// Cancelling the picture dialog yields an empty name, and the path and preview of an earlier
// choice then stay.
void DriverEditor::BitBtn7Click() {
    const QString file = picture::choosePictureFile(this, &chosen_);
    if (file.isEmpty())
        return;
    Edit25->setText(file);
    showPicture(chosen_.image);
}

// Drops the choice in the window only. With Edit25 empty, extraChecks leaves photoJpeg_ empty and
// DriverEditor::afterWrite returns before it touches the stored photos.
void DriverEditor::spSkinButton3Click() {
    Edit25->clear();
    chosen_ = picture::Picture();
    showPicture({});
}

// Filters typed keys one at a time, so "a" is swallowed with a beep while "1.2.3" gets through;
// extraChecks judges the finished text. Returning true swallows the key, anything else goes on to
// Editor.
bool DriverEditor::eventFilter(QObject *o, QEvent *e) {
    const bool numberField = o == edit(QStringLiteral("Edit19")) || o == edit(QStringLiteral("Edit22"));
    if (numberField && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QApplication::beep(); // Enter moves the focus on, then is refused as a key
            return Editor::eventFilter(o, e);
        }
        // Tab moves on from a number field like from any other.
        if (!k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) {
            const ushort c = k->text().at(0).unicode();
            if (!((c >= '0' && c <= '9') || c == '.' || c == 8 || c == 27)) {
                QApplication::beep();
                return true;
            }
        }
    }
    return Editor::eventFilter(o, e);
}

namespace {
// Uses a query of its own, so a check in the middle of a save does not disturb the shared queries
// of dbhouse.
bool NoDepartmentYet() {
    db::Query q;
    q.OpenWith(QStringLiteral("select count(*) as expr1001 from cl_bmb "));
    return q.FieldByName(QStringLiteral("expr1001")).AsInteger() == 0;
}
} // namespace

// Runs from cheap to costly: required fields, then the form of dates and numbers, then the photo.
// The first failure shows its message and returns false, so with both department and licence
// number blank only the department is reported.
bool DriverEditor::extraChecks() {
    auto refuse = [](const QString &m) {
        Prompt::ShowMessage(m);
        return false;
    };
    struct Need {
        const char *field;
        const char *message;
    };
    // The order of the rows is the order in which missing fields are reported. The list for
    // changes lacks Edit22 and Edit19, so an existing driver may keep them blank and they are
    // stored as 0.
    static const Need forAdd[] = {{"Edit1", "驾驶员姓名不能为空！"}, {"Edit3", "所属部门不能为空！"},
                                  {"Edit5", "驾驶员号码不能为空！"}, {"Edit18", "领证日期不能为空！"},
                                  {"Edit23", "年审到期不能为空！"},  {"Edit22", "驾龄不能为空！"},
                                  {"Edit19", "有效期限不能为空！"},  {"Edit17", "入职日期不能为空！"}};
    static const Need forChange[] = {{"Edit1", "驾驶员姓名不能为空！"}, {"Edit3", "所属部门不能为空！"},
                                     {"Edit5", "驾驶员号码不能为空！"}, {"Edit18", "领证日期不能为空！"},
                                     {"Edit23", "年审到期不能为空！"},  {"Edit17", "入职日期不能为空！"}};
    const bool adding = mode() == Mode::Add;
    const Need *needs = adding ? forAdd : forChange;
    const int n = adding ? int(std::size(forAdd)) : int(std::size(forChange));
    for (int i = 0; i < n; ++i)
        if (edit(QLatin1String(needs[i].field))->text().trimmed().isEmpty()) {
            // The messages are narrow literals in UTF-8, hence the explicit conversion.
            QString message = QString::fromUtf8(needs[i].message);
            // A new office has no departments yet: say where they are set up.
            if (QLatin1String(needs[i].field) == QLatin1String("Edit3") && NoDepartmentYet())
                message += QStringLiteral("\n还没有任何部门资料，请先在“基础数据管理 → 部门信息设置”中新增部门，"
                                          "再点“所属部门”旁的“>>>”选取。");
            return refuse(message);
        }

    auto text = [this](const char *f) { return edit(QLatin1String(f))->text(); };
    // Blank dates were refused above, so only the form is left to check. The converters set in the
    // constructor pass these same texts to StrToDateTime.
    if (!IsValidDateText(text("Edit17")))
        return refuse(QStringLiteral("入职日期格式不对！"));
    if (!IsValidDateText(text("Edit18")))
        return refuse(QStringLiteral("领证日期格式不对！"));
    // Caught here with a message of their own rather than as a conversion error mid-save.
    if (!IsValidDateText(text("Edit23")))
        return refuse(QStringLiteral("年审到期格式不对！"));
    // A blank passes here, because only the add list demands a number; numberOf turns it into 0.
    if (!text("Edit19").trimmed().isEmpty() && !TryStrToFloat(text("Edit19")))
        return refuse(QStringLiteral("有效期限格式不对！"));
    if (!text("Edit22").trimmed().isEmpty() && !TryStrToFloat(text("Edit22")))
        return refuse(QStringLiteral("驾龄格式不对！"));

    // The photo is made ready before anything is written, so a picture that
    // cannot be stored leaves the database untouched.
    photoJpeg_.clear();
    // The path in Edit25 decides whether there is a photo to store. photoJpeg_ is emptied first,
    // so a photo prepared for an earlier attempt cannot slip into this save.
    if (!Edit25->text().isEmpty()) {
        if (!QFileInfo::exists(Edit25->text()))
            return refuse(QStringLiteral("图片文件不存在：") + Edit25->text());
        try {
            // A picture that cannot be converted ends the save with the codec's own message.
            photoJpeg_ = chosen_.toJpeg();
        } catch (const picture::PictureError &e) {
            return refuse(e.message());
        }
    }
    return true;
}

// Without a chosen photo the stored ones are left alone. Otherwise the delete must come before the
// insert, since both go by the same licence number and the reverse order would remove the new
// photo too. Two old rows for one number thus become a single new one.
void DriverEditor::afterWrite() {
    if (photoJpeg_.isEmpty())
        return;
    // One photo per save: it replaces the photos stored under the licence number.
    db::Query *qup = dbhouse->qup;
    qup->ExecWith(QStringLiteral("delete from cl_jsytpb where jsyzh= :jsyzh "),
                  {{QStringLiteral("jsyzh"), licenceNo()}});
    db::Query *q = dbhouse->qsave3;
    q->ExecWith(QStringLiteral("insert into cl_jsytpb(jsyzh,jsytp) values(:jsyzh,:jsytp)"),
                {{QStringLiteral("jsyzh"), licenceNo()}, {QStringLiteral("jsytp"), photoJpeg_}});
    q->Close();
}

// The widget pointers are null until layoutTabs has run, hence the tests. Going back to the first
// tab puts the person and licence fields in view for the next entry.
void DriverEditor::clearFields() {
    Editor::clearFields();
    if (Edit25)
        Edit25->clear();
    photoJpeg_.clear();
    if (PageControl1)
        PageControl1->setCurrentIndex(0);
}

TFormxzjsy::TFormxzjsy(QWidget *owner) : DriverEditor(owner, Mode::Add, QStringLiteral("驾驶员信息管理")) {
    duplicate(QStringLiteral("select count(*) as expr1001 from cl_jsyb where Jsyzh= :jsyzh "),
              QStringLiteral("存在相同的驾驶员号码，不能保存！"));
    // The 25 placeholders bear the names given to the fields in DriverEditor, with Rzrq, Fzrq,
    // Nsdq, Yxqx, Jl and Jsyzh supplied by their converters. A new field needs both a column and a
    // placeholder here.
    writeSql(
        QStringLiteral("insert into cl_jsyb(Pyzjh,Ygxm,Bmmc,zw,Xb,Csrq,Mz,jg,Sfzh,Xl,Byxx,Tell,Sjhm,Email,Addr,Rzrq,"
                       "Sfty,Jsyzh,Fzrq,Yxqx,Zjcx,Fzjg,Jl,Nsdq,bz)") +
        QStringLiteral(" values(:Pyzjh,:Ygxm,:Bmmc,:zw,:Xb,:Csrq,:Mz,:jg,:Sfzh,:Xl,:Byxx,:Tell,:Sjhm,:Email,:Addr,:"
                       "Rzrq,:Sfty,:Jsyzh,:Fzrq,:Yxqx,:Zjcx,:Fzjg,:Jl,:Nsdq,:bz)"));
    reloadAfter(dbhouse->qjsycx, QStringLiteral("select * from cl_jsyb  order by iid "), true);
}

// Stores the photo first, then the due row that carries the review date. The initials are worked
// out from the name again, so a mnemonic changed by hand in Edit2 does not reach this row.
void TFormxzjsy::afterWrite() {
    DriverEditor::afterWrite();
    DueRows::LicenceDue d;
    d.jsybh = licenceNo();
    d.pyzjh = PinyinInitials(edit(QStringLiteral("Edit1"))->text());
    d.jsyxm = edit(QStringLiteral("Edit1"))->text();
    d.nsrq = StrToDateTime(edit(QStringLiteral("Edit23"))->text());
    d.sjhm = edit(QStringLiteral("Edit13"))->text();
    DueRows::insertLicence(d);
}
