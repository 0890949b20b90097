/*
 * Builds the vehicle form on the shared Editor kit and runs the save of a new vehicle. The
 * constructor declares the fields, binds SQL parameters to closures that read the form later, then
 * moves the picture controls into their own group. At save, extraChecks validates the text and
 * loads the institution row into institution_, from which the bound copies and the quota test are
 * fed. The add form then encodes the picture, and after the insert afterWrite stores it, recounts
 * the institution's vehicles and extends the auxiliary lists. Database work goes through query
 * objects shared in dbhouse, so results are read out and closed promptly.
 */
#include "xzcl.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "masterdata/dcbm.h"
#include "masterdata/dcdwxx.h"
#include "masterdata/dcfzxx.h"
#include "masterdata/dcjsyxx.h"
#include "masterdata/dckhkwt.h"
#include "masterdata/dcykxx.h"
#include "masterdata/khgl.h"
#include "masterdata/qttp.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/picture/filters.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The order matters: the add window preselects index 0 when it is first shown.
const QStringList VehicleStates = {u"可用"_s, u"出车"_s, u"维修"_s, u"其它"_s};

// The number fields, in the order the checks test them.
struct NumberField {
    const char* field;
    const char* column;
};
// Used to bind parameters, to fill empty fields with 0 and to test the text. With bad text in both
// Edit13 and Edit6, the price is reported first because it stands first here.
const NumberField NumberFields[] = {
    {"Edit13", "Gmjg"}, {"Edit6", "Zzd"}, {"Edit7", "Zws"}, {"Edit8", "Clyh"}, {"Edit9", "Cslc"}};

// Institution columns of the vehicle row and the jf_dwmcb column each copies.
struct InstitutionCopy {
    const char* vehicleColumn;
    const char* institutionColumn;
};
// The right-hand names must be lower case, because readInstitution lower-cases its keys. One
// source may feed two columns: lb fills both lb and caption2. The dwdjh and zgbm values are not
// listed, since they come from form fields.
const InstitutionCopy InstitutionCopies[] = {
    {"lb", "lb"},     {"id", "id"},     {"caption2", "lb"}, {"jiid", "jiid"},   {"fid", "fid"},
    {"fid2", "fid2"}, {"fid3", "fid3"}, {"fid4", "fid4"},   {"fid5", "fid5"},   {"fid6", "fid6"},
    {"fid7", "fid7"}, {"fid8", "fid8"}, {"dwmc", "dwmc"},   {"zrs", "rs"},      {"cjrs", "cjrs"},
    {"kjrs", "kjrs"}, {"gzrs", "gzrs"}, {"cls", "cls"},     {"sycls", "sycls"}, {"dwlxdh", "lxdh"}};

// With no institution at all (a new installation) the unit cannot be chosen yet:
// the message says what to set up first.
QString noUnitMessage() {
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select count(*) as expr1001 from jf_dwmcb "_s);
    const bool none = q->FieldByName(u"expr1001"_s).AsInteger() == 0;
    q->Close();
    const QString message = u"单位名称不能为空！"_s;
    return none ? message + QLatin1Char('\n') + RegionTree::FirstInstitutionSteps() : message;
}

QGridLayout* fieldGrid(QWidget* dialog) {
    // The casts are unchecked and expect a QVBoxLayout whose first item is the field grid. Once
    // the constructor has put its horizontal body at position 0 this no longer holds, so call it
    // before that.
    return static_cast<QGridLayout*>(static_cast<QVBoxLayout*>(dialog->layout())->itemAt(0)->layout());
}
} // namespace

// Counts the vehicle rows afresh instead of adding 1 to the stored figure, so an earlier wrong
// count is corrected too. With three vehicles under dwdjh, the institution and the three rows all
// get sycls 3. An empty number does nothing.
void RecountInstitutionVehicles(const QString& dwdjh) {
    if (dwdjh.isEmpty())
        return;
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select count(*) as expr1001 from cl_cldab where dwdjh= :dwdjh "_s, {{u"dwdjh"_s, dwdjh}});
    const int n = q->FieldByName(u"expr1001"_s).AsInteger();
    q->Close();
    // Both updates share one transaction, so the institution and its vehicles do not end up with
    // different counts.
    db::Transaction t;
    for (const QString& sql : {u"update cl_cldab set sycls= :sycls where dwdjh= :dwdjh "_s,
                               u"update jf_dwmcb set sycls= :sycls where dwdjh= :dwdjh "_s})
        dbhouse->qup->ExecWith(sql, {{u"sycls"_s, n}, {u"dwdjh"_s, dwdjh}});
    t.commit();
}

// Order matters here: the fields must exist before ComboBox1 is looked up and before the picture
// row can be moved out of the grid.
VehicleEditor::VehicleEditor(QWidget* owner, Mode mode, const QString& caption) : Editor(owner, mode, caption) {
    const bool adding = mode == Mode::Add;
    // BitBtn1 is the picture button of these windows; the save code sits in BitBtn12.
    buttonNames("BitBtn12", "BitBtn13");
    // The returned closure looks the editor up by name when the button is pressed. It keeps the
    // bare char pointer, so pass string literals only.
    auto aux = [this](const char* field, const QString& kind) {
        return [this, field, kind] { PickAuxValue(this, kind, edit(QLatin1String(field))); };
    };

    auto cphm = text("Edit1", u"车牌号码"_s, "Cphm");
    if (!adding)
        cphm.readOnly(); // the update addresses the vehicle by its plate
    text("Edit2", u"车辆品牌"_s, "Clpp").pick(aux("Edit2", u"车辆品牌"_s), "BitBtn2");
    text("Edit3", u"车辆型号"_s, "Clxh").pick(aux("Edit3", u"车辆型号"_s), "BitBtn3").hidden();
    text("Edit4", u"车辆类型"_s, "Cllx").pick(aux("Edit4", u"车辆类型"_s), "BitBtn4");
    text("Edit5", u"车辆颜色"_s, "Clys").pick(aux("Edit5", u"车辆颜色"_s), "BitBtn5");
    text("Edit6", u"载重吨"_s, "Zzd").hidden();
    text("Edit7", u"座位数"_s, "Zws").hidden();
    auto clyh = text("Edit8", u"车辆油耗"_s, "Clyh");
    if (adding)
        clyh.hidden();
    auto cslc = text("Edit9", u"初始里程"_s, "Cslc");
    text("Edit10", u"发动机号"_s, "Fdjh");
    text("Edit11", u"车架号"_s, "Cjh");
    text("Edit12", u"供应商"_s, "Gysmc").pick([this] { PickPartner(this, edit(u"Edit12"_s)); }, "BitBtn6").hidden();
    auto gmjg = text("Edit13", u"购入价格"_s, "Gmjg");
    text("Edit14", u"购入日期"_s, "Gmrq").dateButton("ComboBox1", "BitBtn11");
    text("Edit15", u"驾驶员"_s, "Jsyxm").pick([this] { PickDriver(this, edit(u"Edit15"_s)); }, "BitBtn7").hidden();
    text("Edit16", u"所属部门"_s, "Ssbm").pick([this] { PickDepartment(this, edit(u"Edit16"_s)); }, "BitBtn8").hidden();
    // The add window offers the four states; the modify window takes any text.
    auto state = combo("ComboBox1", u"当前状态"_s, "Dqzt", adding ? VehicleStates : QStringList());
    if (adding)
        state.chooseOnly();
    else
        state.shownOnly(); // dispatches, repairs and leave keep it; the change writes only a state typed here
    text("Edit18", u"所属车主"_s, "Sscz").hidden();
    text("Edit19", u"车主手机"_s, "Czsjhm").hidden();
    // Being read-only, the unit name changes through the chooser, which sets the hidden edwdjh
    // from the same row; typing cannot separate the name from its key.
    BitBtn10 = text("Edit20", u"车辆使用单位"_s, "Sscd")
                   .readOnly()
                   .choose([this] { BitBtn10Click(); }, "BitBtn10")
                   .field()
                   .chooser;
    text("ezgbm", u"车辆所属单位"_s, "zgbm");
    auto ykbh = text("Edit21", u"车辆识别号"_s, "Ykbh")
                    .pick(
                        [this] {
                            PickFuelCard(this, {{u"ykbh"_s, edit(u"Edit21"_s)}});
                        },
                        "BitBtn9");
    if (!adding)
        ykbh.hidden();
    text("Edit22", u"备注"_s, "Bz").enterDoesNothing();
    text("Edit17", u"车船使用税"_s, "ccje").hidden();
    check("cb1", u"是否停用"_s, "Sfty").hidden();
    // The key of the chosen institution. The institution lookup, the quota count and the recount
    // after the insert all use it.
    text("edwdjh", QString(), "dwdjh").hidden();
    // No column is given: the path itself is not stored, it only tells the save whether a picture
    // was chosen.
    text("Edit23", u"图片位置"_s).readOnly().enterDoesNothing().pick([this] { PictureButtonClick(); }, "BitBtn1");
    enterMoves(adding);
    if (!adding)
        for (FieldRef* f : {&clyh, &cslc, &gmjg})
            f->numeric(false);
    ComboBox1 = findChild<QComboBox*>(u"ComboBox1"_s);

    // Numbers are stored converted, the purchase date as a date; sclc starts at the initial mileage.
    for (const NumberField& n : NumberFields) {
        // The closures read the editors when they are called, not now. By then extraChecks should
        // have replaced empty text with 0 and refused text that is no number.
        const QString field = QLatin1String(n.field);
        param(QLatin1String(n.column), [this, field] { return QVariant(StrToFloat(edit(field)->text())); });
    }
    param(u"sclc"_s, [this] { return QVariant(StrToFloat(edit(u"Edit9"_s)->text())); });
    param(u"Gmrq"_s, [this] { return QVariant(StrToDateTime(edit(u"Edit14"_s)->text())); });
    for (const InstitutionCopy& c : InstitutionCopies) {
        // Values come from institution_ as the last checks left it; a column that is missing there
        // yields an invalid QVariant.
        const QString from = QLatin1String(c.institutionColumn);
        param(QLatin1String(c.vehicleColumn), [this, from] { return institution_.value(from); });
    }

    // The picture in a group of its own beside the fields.
    QGridLayout* grid = fieldGrid(this);
    PictureBox = make<QGroupBox>(this, "PictureBox");
    PictureBox->setTitle(u"车辆图片信息"_s);
    auto* pg = new QGridLayout(PictureBox);
    for (const Field& f : fields()) {
        if (f.name != QLatin1String("Edit23"))
            continue;
        // The field was laid out in the main grid like the others. Taking its parts out and adding
        // them to pg also makes them children of PictureBox.
        grid->removeWidget(f.caption);
        grid->removeWidget(f.widget);
        grid->removeWidget(f.button);
        pg->addWidget(f.caption, 0, 0);
        pg->addWidget(f.widget, 0, 1);
        pg->addWidget(f.button, 0, 2);
        PictureButton = f.button;
    }
    // With autoDefault off, Enter in the dialog does not land on this button and drop the picture.
    DeletePictureButton = make<QPushButton>(PictureBox, "DeletePictureButton", u"删除图片"_s);
    DeletePictureButton->setAutoDefault(false);
    pg->addWidget(DeletePictureButton, 0, 3);
    Image1 = make<QLabel>(PictureBox, "Image1");
    Image1->setScaledContents(true);
    // The fixed size keeps a large picture from stretching the window; the contents are scaled to
    // it.
    Image1->setFixedSize(320, 240);
    Image1->setFrameShape(QFrame::StyledPanel);
    pg->addWidget(Image1, 1, 0, 1, 5);
    // The empty row 2 takes up spare height, so the path row and the picture stay together at the
    // top.
    pg->setRowStretch(2, 1);
    auto* v = static_cast<QVBoxLayout*>(layout());
    // A layout can have only one parent, so the grid must leave v before body can adopt it. Body
    // then goes in at position 0, where the grid was.
    v->removeItem(grid);
    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addWidget(PictureBox, 0, Qt::AlignTop);
    v->insertLayout(0, body);
    connect(DeletePictureButton, &QPushButton::clicked, this, &VehicleEditor::DeletePictureClick);
}

// Trimmed the same way as extraChecks trims Edit1, so pictures are filed under the plate text the
// row is saved with.
QString VehicleEditor::plate() const {
    return edit(u"Edit1"_s)->text().trimmed();
}

// Sets shown_ and the label together. The save encodes shown_, so changing the label alone would
// store a picture other than the one on screen.
void VehicleEditor::showPicture(const picture::Picture& p) {
    shown_ = p;
    picture::showIn(Image1, p);
}

// Ends in one of three ways: no institution gives a message, a single one is taken without asking,
// and several open the chooser. After the chooser returns, the current row of the shared query is
// the choice.
void VehicleEditor::BitBtn10Click() {
    db::Query* q = dbhouse->qkhcx;
    q->OpenWith(u"select * from jf_dwmcb     order by dwmc "_s);
    bool take = false;
    if (q->IsEmpty()) {
        // A new installation has no institution yet: say where one is made.
        Prompt::ShowMessage(RegionTree::FirstInstitutionSteps());
        edit(u"Edit1"_s)->setFocus();
    } else if (q->RecordCount() == 1)
        take = true;
    else
        // A choice needs a row: an emptied list leaves the fields as they were.
        take = ShowInstitutionChooser(this) == Prompt::mrYes && q->Active() && !q->IsEmpty();
    // Name, competent body and key are taken from the same row, before the query is closed.
    if (take) {
        edit(u"Edit20"_s)->setText(q->FieldByName(u"dwmc"_s).AsString());
        edit(u"ezgbm"_s)->setText(q->FieldByName(u"zgbm"_s).AsString());
        edit(u"edwdjh"_s)->setText(q->FieldByName(u"dwdjh"_s).AsString());
        edit(u"Edit1"_s)->setFocus();
    }
    q->Close();
}

void VehicleEditor::PictureButtonClick() {
    // A file that is no usable picture is refused now, before any save can meet it.
    picture::Picture p;
    const QString file = picture::choosePictureFile(this, &p);
    // A cancelled or refused choice leaves the earlier path and picture in place.
    if (file.isEmpty())
        return;
    edit(u"Edit23"_s)->setText(file);
    showPicture(p);
}

// The path must go together with the picture, because an empty path is what makes the add save
// skip picture storage.
void VehicleEditor::DeletePictureClick() {
    edit(u"Edit23"_s)->clear();
    showPicture({});
}

// The picture is no field value, so it is dropped here separately; otherwise the next vehicle
// would start with the previous one's picture.
void VehicleEditor::clearFields() {
    Editor::clearFields();
    showPicture({});
}

// Reads the row anew at each save, so copied figures and the quota are those of that moment.
// Clearing first means an unknown key leaves the map empty instead of keeping the previous
// institution.
void VehicleEditor::readInstitution() {
    institution_.clear();
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from jf_dwmcb where dwdjh= :dwdjh   "_s, {{u"dwdjh"_s, edit(u"edwdjh"_s)->text()}});
    if (!q->IsEmpty())
        for (int i = 0; i < q->FieldCount(); ++i)
            institution_.insert(q->FieldName(i).toLower(), q->Fields(i).Value());
    q->Close();
}

// Stops at the first failure. Changes to the text and the institution read come late, after the
// required fields have passed.
bool VehicleEditor::extraChecks() {
    // Returns false so that a check can report and leave in one statement. An empty focus name
    // leaves the focus alone, as for hidden fields.
    auto refuse = [this](const QString& message, const QString& focus) {
        Prompt::ShowMessage(message);
        if (!focus.isEmpty())
            widget(focus)->setFocus();
        return false;
    };
    auto empty = [this](const QString& field) { return edit(field)->text().trimmed().isEmpty(); };
    if (edit(u"Edit20"_s)->text().isEmpty())
        return refuse(noUnitMessage(), u"Edit1"_s);
    // A plate or brand of blanks only would be stored empty once trimmed.
    if (empty(u"Edit1"_s))
        return refuse(u"车牌号码不能为空！"_s, u"Edit1"_s);
    if (empty(u"Edit2"_s))
        return refuse(u"车牌品牌不能为空！"_s, u"Edit2"_s);
    if (empty(u"Edit14"_s))
        return refuse(u"购入日期不能为空！"_s, u"Edit14"_s);
    if (ComboBox1->currentText().trimmed().isEmpty())
        return refuse(u"当前状态不能为空！"_s, u"ComboBox1"_s);
    if (!IsValidDateText(edit(u"Edit14"_s)->text()))
        return refuse(u"购入日期格式不对！"_s, QString());
    // Hidden number fields need this too, since the user cannot fill them. Blanks do not count as
    // empty here and go on to the number test.
    for (const NumberField& n : NumberFields) {
        QLineEdit* e = edit(QLatin1String(n.field));
        if (e->text().isEmpty())
            e->setText(u"0"_s);
    }
    // A number field holding other text is refused here rather than failing mid-save.
    for (const NumberField& n : NumberFields) {
        QLineEdit* e = edit(QLatin1String(n.field));
        // The field list supplies the caption for the message: "abc" in Edit13 gives "购入价格格式不对！"
        // and puts the focus there.
        if (!TryStrToFloat(e->text())) {
            for (const Field& f : fields())
                if (f.edit == e)
                    return refuse(f.label + u"格式不对！"_s, f.hidden ? QString() : f.name);
        }
    }
    for (const char* f : {"Edit1", "Edit2"})
        edit(QLatin1String(f))->setText(edit(QLatin1String(f))->text().trimmed());
    readInstitution();
    return true;
}

// The kind names must match those given to the pick buttons in the constructor, so that a value
// typed by hand is offered there next time.
void VehicleEditor::learnAuxValues() {
    LearnAuxValue(u"车辆品牌"_s, edit(u"Edit2"_s)->text());
    LearnAuxValue(u"车辆型号"_s, edit(u"Edit3"_s)->text());
    LearnAuxValue(u"车辆类型"_s, edit(u"Edit4"_s)->text());
    LearnAuxValue(u"车辆颜色"_s, edit(u"Edit5"_s)->text());
}

// ---------------------------------------------------------------- add

TFormxzcl::TFormxzcl(QWidget* owner) : VehicleEditor(owner, Mode::Add, u"新增车辆信息"_s) {
    duplicate(u"select count(*) as expr1001 from cl_cldab where cphm= :cphm "_s, u"存在相同的车牌号码不能保存！"_s,
              "Edit1");
    // A new column needs an entry in both lists and a source for its placeholder: a field column
    // or a param of VehicleEditor.
    writeSql(u"insert into cl_cldab(Cphm,Clpp,Clxh,Clys,Cllx,Zzd,Zws,Clyh,Cslc,Fdjh,Cjh,Gysmc,Gmjg,Gmrq,Jsyxm,Ssbm,"
             "Dqzt,Sscz,Czsjhm,Sscd,Ykbh,Bz,Sfty,sclc ,lb,id,caption2,jiid,fid,fid2,fid3,fid4,fid5,fid6,fid7,fid8 "
             ",dwmc,zgbm,zrs,cjrs,kjrs,gzrs,cls,sycls,dwdjh,dwlxdh,ccje)"
             " values(:Cphm,:Clpp,:Clxh,:Clys,:Cllx,:Zzd,:Zws,:Clyh,:Cslc,:Fdjh,:Cjh,:Gysmc,:Gmjg,:Gmrq,:Jsyxm,:Ssbm,"
             ":Dqzt,:Sscz,:Czsjhm,:Sscd,:Ykbh,:Bz,:Sfty,:sclc,:lb,:id,:caption2,:jiid,:fid,:fid2,:fid3,:fid4,:fid5,"
             ":fid6,:fid7,:fid8,:dwmc,:zgbm,:zrs,:cjrs,:kjrs,:gzrs,:cls,:sycls,:dwdjh,:dwlxdh,:ccje)"_s);
    // An open vehicle list loses its filter and shows the new vehicle.
    reloadAfter(dbhouse->qcldacx, u"select * from cl_cldab  order by iid "_s, true);
}

// The dynamic property marks the first showing. Later showings keep whatever state the user has
// chosen.
void TFormxzcl::showEvent(QShowEvent* e) {
    const bool first = !property("vehicleShown").toBool();
    VehicleEditor::showEvent(e);
    if (first) {
        setProperty("vehicleShown", true);
        ComboBox1->setCurrentIndex(0); // "可用"
    }
}

// The old bytes are cleared first, so a vehicle without a picture cannot inherit the previous
// one's. The shared checks must run before the quota test because they fill institution_.
bool TFormxzcl::extraChecks() {
    pictureJpeg_.clear();
    if (!VehicleEditor::extraChecks())
        return false;
    // An institution that is not found, or whose approved count is 0, takes no vehicle.
    const int quota = institution_.value(u"cls"_s).toInt();
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select count(*) as expr1001 from cl_cldab where dwdjh= :dwdjh "_s,
                {{u"dwdjh"_s, edit(u"edwdjh"_s)->text()}});
    const int n = q->FieldByName(u"expr1001"_s).AsInteger();
    q->Close();
    // With a quota of 5 and 4 vehicles registered the save goes on; at 5 the next one is refused.
    if (n >= quota) {
        // The message as it stands, and what to do about it: the quota lives on the institution.
        Prompt::ShowMessage(
            u"该单位的车辆数超过了设置的车辆最大数据了，不能再保存！\n"_s +
            u"该单位的“核定车辆数”为 %1，已登记车辆 %2 辆。请到“基础数据管理 → 行政或事业单位名称设置”中"
            "选中该单位，点“修改单位”，把“核定车辆数”改为该单位可登记的车辆数。"_s.arg(quota)
                .arg(n));
        return false;
    }
    // The picture becomes JPEG bytes before anything is written, so a bad one stores nothing.
    const QString path = edit(u"Edit23"_s)->text();
    // The bytes are made from shown_, the picture already loaded. With no path, or a file that is
    // gone, pictureJpeg_ stays empty and the vehicle is saved without a picture.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        pictureJpeg_ = picture::jpegForStorage(shown_);
        if (pictureJpeg_.isEmpty())
            return false;
    }
    return true;
}

// Runs in the insert's transaction: the vehicle, its picture and the recount land together.
void TFormxzcl::afterWrite() {
    if (!pictureJpeg_.isEmpty())
        VehiclePictures::replaceAll(plate(), pictureJpeg_);
    // Must follow the insert so that the new row is counted; it also replaces the older sycls the
    // row copied from its institution.
    RecountInstitutionVehicles(edit(u"edwdjh"_s)->text());
    learnAuxValues();
}
