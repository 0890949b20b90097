/*
 * Runs the accident entry window: it lays out the fields and the photo box, checks what was typed,
 * and stores the accident and its photo as rows of two tables. extraChecks converts the date, the
 * payout and the photo into v_ and photo_ before anything is written, and values() and writePhoto
 * later take them from there. The path in Edit14, the picture on screen and the path remembered
 * with it decide together which photo bytes are stored. The add window supplies the insert and
 * starts each new entry with today's date.
 */
#include "xzsg.h"

#include "core/dbware.h"
#include "core/ledger.h"
#include "core/paths.h"
#include "masterdata/dcclxx.h"
#include "masterdata/dcjsyxx.h"
#include "platform/db/clock.h"
#include "platform/db/query.h"
#include "platform/db/textfmt.h"
#include "platform/picture/filters.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/dcclkwt.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

const QString AllAccidentsSql = u"select * from cl_sgb   order by iid "_s;

// One fixed path serves for every accident, so the path alone does not tell whose photo the file
// holds; preparePhoto tests for it for that reason.
QString AccidentPhotoScratchFile() {
    return ProgramDir::path() + u"dat/clsg.jpg"_s;
}

AccidentEditor::AccidentEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    buttonNames("BitBtn1", "spSkinButton1");
    spSkinButton1 = CloseButton;
    spSkinButton2 = SaveButton;
    spSkinButton2->setObjectName(u"spSkinButton2"_s);

    // The unit comes only from "选择", which Tab reaches from the unit; the
    // window opens on the file number.
    text("Edit20", u"单位名称"_s, "sscd").readOnly().choose([this] { BitBtn10Click(); }, "BitBtn10");
    startAt("Edit1");
    text("Edit1", u"文件号--处理号"_s, "wjclh");
    text("Edit2", u"车牌号"_s, "cphm").pick([this] { PickVehicle(this, {{u"cphm"_s, Edit2}}); }, "BitBtn2");
    text("Edit3", u"驾驶员"_s, "jsrxm").pick([this] { PickDriver(this, Edit3); }, "BitBtn5");
    text("Edit4", u"事故日期"_s, "drq").dateButton("Edit5", "BitBtn3");
    text("Edit5", u"事发地点"_s, "sfdd");
    text("Edit6", u"事故说明"_s, "sgsm");
    text("Edit7", u"处理情况"_s, "clqk");
    text("Edit8", u"处理结果"_s, "cljg");
    text("Edit9", u"定损人"_s, "dsr");
    text("Edit10", u"修理地点"_s, "xld");
    text("Edit11", u"责任认定"_s, "zrrd");
    text("Edit12", u"保险赔金额"_s, "bxpje").numeric(false);
    text("Edit13", u"备注"_s, "bz");
    // The photo path has no column name, unlike the other fields, and values() leaves it out too:
    // the picture is stored, not where it came from.
    text("Edit14", u"照片位置"_s).pick([this] { ChoosePhotoClick(); }, "BitBtn4");

    // The members are looked up by object name, so this must come after the text() calls. The
    // button handlers above read the members only when clicked, by which time they are set.
    Edit20 = edit(u"Edit20"_s);
    Edit1 = edit(u"Edit1"_s);
    Edit2 = edit(u"Edit2"_s);
    Edit3 = edit(u"Edit3"_s);
    Edit4 = edit(u"Edit4"_s);
    Edit5 = edit(u"Edit5"_s);
    Edit6 = edit(u"Edit6"_s);
    Edit7 = edit(u"Edit7"_s);
    Edit8 = edit(u"Edit8"_s);
    Edit9 = edit(u"Edit9"_s);
    Edit10 = edit(u"Edit10"_s);
    Edit11 = edit(u"Edit11"_s);
    Edit12 = edit(u"Edit12"_s);
    Edit13 = edit(u"Edit13"_s);
    Edit14 = edit(u"Edit14"_s);
    Edit7->setMaxLength(250);
    Edit8->setMaxLength(200);
    BitBtn2 = findChild<QPushButton*>(u"BitBtn2"_s);
    BitBtn3 = findChild<QPushButton*>(u"BitBtn3"_s);
    BitBtn4 = findChild<QPushButton*>(u"BitBtn4"_s);
    BitBtn5 = findChild<QPushButton*>(u"BitBtn5"_s);
    BitBtn10 = findChild<QPushButton*>(u"BitBtn10"_s);

    // The photo beside the fields, with its right-click menu.
    auto* grid = findChild<QGridLayout*>();
    // Kept as a member so that the add window can put its hint in row 2, under the picture. The
    // stretch on row 3 takes the spare height and keeps the rows above together.
    photoBox_ = new QGridLayout();
    auto* photoBox = photoBox_;
    photoBox->addWidget(new QLabel(u"照片"_s, this), 0, 0);
    Image1 = make<QLabel>(this, "Image1");
    Image1->setScaledContents(true);
    Image1->setFixedSize(320, 240);
    Image1->setFrameShape(QFrame::StyledPanel);
    photoBox->addWidget(Image1, 1, 0);
    photoBox->setRowStretch(3, 1);
    if (grid)
        grid->addLayout(photoBox, 0, 4, grid->rowCount(), 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    N1 = PopupMenu1->addAction(u"选择照片"_s);
    N1->setObjectName(u"N1"_s);
    N2 = PopupMenu1->addAction(u"删除照片"_s);
    N2->setObjectName(u"N2"_s);
    // Without this policy the label would not emit customContextMenuRequested. The signal gives a
    // position within the label, hence the mapping to screen coordinates before the menu opens.
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QLabel::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
    connect(N1, &QAction::triggered, this, &AccidentEditor::ChoosePhotoClick);
    connect(N2, &QAction::triggered, this, &AccidentEditor::N2Click);
}

void AccidentEditor::BitBtn10Click() {
    if (ChooseUnitAndVehicle(this, {Edit20, Edit2}))
        Edit1->setFocus();
}

// Keeps the picture and its source path in step. With a null picture the path is dropped as well,
// so preparePhoto cannot match a path to a picture that is no longer shown.
void AccidentEditor::showPicture(const picture::Picture& p, const QString& from) {
    shown_ = p;
    shownFrom_ = p.isNull() ? QString() : from;
    picture::showIn(Image1, p);
}

void AccidentEditor::ChoosePhotoClick() {
    // A file that is no usable picture is refused here, before a save can meet it.
    picture::Picture p;
    const QString file = picture::choosePictureFile(this, &p);
    if (file.isEmpty())
        return;
    Edit14->setText(file);
    showPicture(p, file);
}

// Only the window's photo goes; a stored photo stays until another replaces it.
void AccidentEditor::N2Click() {
    // With an empty path preparePhoto succeeds without bytes, and writePhoto then touches no row.
    Edit14->clear();
    showPicture({}, {});
}

void AccidentEditor::clearFields() {
    Editor::clearFields();
    showPicture({}, {});
}

// The checks stop at the first failure, and false ends the save.
bool AccidentEditor::extraChecks() {
    auto refuse = [](const QString& m) {
        Prompt::ShowMessage(m);
        return false;
    };
    if (Edit20->text().isEmpty())
        return refuse(u"单位名称不能为空！"_s);
    // In a change window an empty payout becomes 0 before the plate, driver and date are checked;
    // in an add window only after them. With both plate and payout empty, a refused change shows 0
    // in the payout field, while a refused add leaves it empty.
    if (mode() == Mode::Change && Edit12->text().isEmpty())
        Edit12->setText(u"0"_s);
    if (Edit2->text().isEmpty())
        return refuse(u"车牌号不能为空！"_s);
    if (Edit3->text().isEmpty())
        return refuse(u"驾驶员不能为空！"_s);
    if (Edit4->text().isEmpty())
        return refuse(u"事故日期不能为空！"_s);
    if (Edit12->text().isEmpty())
        Edit12->setText(u"0"_s);
    if (!IsValidDateText(Edit4->text()))
        return refuse(u"事故日期格式不对！"_s);
    // The date text has passed its own check by now, so the handler mainly serves a payout that is
    // no number.
    try {
        v_.date = StrToDateTime(Edit4->text());
        v_.payout = StrToFloat(Edit12->text());
    } catch (const std::invalid_argument& e) {
        Prompt::ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    // The photo becomes JPEG bytes before anything is written, so a refused
    // picture leaves the accident and its stored photo as they were.
    return preparePhoto();
}

// True with an empty photo_ means "save without touching the photo"; false means the save must
// stop.
bool AccidentEditor::preparePhoto() {
    // The add window stays open between saves, so bytes left from the previous accident would
    // otherwise be stored with the next one.
    photo_.clear();
    const QString path = Edit14->text();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    // The picture in memory is used instead of reading the file again, so what is stored is what
    // the window shows, even if the file has changed since.
    if (!shown_.isNull() && path == shownFrom_) {
        photo_ = picture::jpegForStorage(shown_);
        return !photo_.isEmpty();
    }
    // The scratch file without a shown picture may hold another accident's
    // photo (its own could not be read): the stored photo stays.
    if (QFileInfo(path) == QFileInfo(AccidentPhotoScratchFile()))
        return true;
    // A path typed by hand: the file is checked as a chosen one would be.
    try {
        photo_ = picture::jpegForStorage(picture::loadPictureFile(path));
    } catch (const picture::PictureError& e) {
        Prompt::ShowMessage(e.message());
        return false;
    }
    return !photo_.isEmpty();
}

// The keys are the placeholder names of the insert statement, so a renamed column must change in
// both places. The date and payout come from v_, which holds the current input only after
// extraChecks has succeeded.
QVariantMap AccidentEditor::values() const {
    const std::pair<const char*, QLineEdit*> texts[] = {
        {"wjclh", Edit1}, {"cphm", Edit2}, {"jsrxm", Edit3}, {"sfdd", Edit5},  {"sgsm", Edit6}, {"clqk", Edit7},
        {"cljg", Edit8},  {"dsr", Edit9},  {"xld", Edit10},  {"zrrd", Edit11}, {"bz", Edit13},  {"sscd", Edit20}};
    QVariantMap v;
    for (const auto& [name, field] : texts)
        v.insert(QLatin1String(name), field->text());
    v.insert(u"drq"_s, v_.date);
    v.insert(u"bxpje"_s, v_.payout);
    v.insert(u"czy"_s, CurrentOperatorCode);
    return v;
}

// Deleting before inserting keeps one photo row per accident. The early return comes before the
// delete, so a save without a new photo leaves the stored one alone.
void AccidentEditor::writePhoto(int riid) {
    if (photo_.isEmpty())
        return;
    db::Query* up = dbhouse->qup;
    up->ExecWith(u"delete from cl_sgzpb where riid= :riid "_s, {{u"riid"_s, riid}});
    db::Query* q = dbhouse->qsave4;
    q->ExecWith(u"insert into cl_sgzpb(riid,piczp) values(:riid,:piczp)"_s, {{u"riid"_s, riid}, {u"piczp"_s, photo_}});
    q->Close();
}

TFormxzsg::TFormxzsg(QWidget* owner) : AccidentEditor(owner, Mode::Add, u"新增事故"_s) {
    auto* hint = new QLabel(u"提示：右键可选择\n照片！"_s, this);
    hint->setObjectName(u"PhotoHint"_s);
    hint->setStyleSheet(u"color: red"_s);
    photoBox_->addWidget(hint, 2, 0);
    reloadAfter(dbhouse->qsgcx, AllAccidentsSql);
}

// The base clears first; set earlier, today's date would be wiped again.
void TFormxzsg::clearFields() {
    AccidentEditor::clearFields();
    Edit4->setText(DateToStr(Clock::today()));
}

void TFormxzsg::afterWrite() {
    db::Query* q = dbhouse->qins;
    q->ExecWith(u"insert into cl_sgb(wjclh,cphm,jsrxm,drq,sfdd,sgsm,clqk,cljg,dsr,xld,zrrd,bxpje,bz,czy,sscd )"
                " values(:wjclh,:cphm,:jsrxm,:drq,:sfdd,:sgsm,:clqk,:cljg,:dsr,:xld,:zrrd,:bxpje,:bz,:czy,:sscd )"_s,
                values());
    // The new accident's iid is fetched before writePhoto runs, because that inserts a row of its
    // own.
    writePhoto(Ledger::InsertedRowIid());
}
