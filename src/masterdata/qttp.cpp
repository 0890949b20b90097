#include "qttp.h"

#include "core/dbware.h"
#include "masterdata/tpbj.h"
#include "platform/db/transaction.h"
#include "platform/picture/filters.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/widgets.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace VehiclePictures {

void append(const QString& plate, const QString& name, const QByteArray& jpeg) {
    db::Query* q = dbhouse->qsave2;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"insert into cl_cltpb(cphm,tpmc,cltp) values(:cphm,:tpmc,:cltp)"_s);
    q->ParamByName(u"cphm"_s).setValue(plate);
    q->ParamByName(u"tpmc"_s).setValue(name);
    q->ParamByName(u"cltp"_s).setValue(jpeg);
    q->ExecSQL();
    q->Close();
}

void removeAll(const QString& plate) {
    db::Query* q = dbhouse->qup;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"delete from cl_cltpb where cphm= :cphm "_s);
    q->ParamByName(u"cphm"_s).setValue(plate);
    q->ExecSQL();
}

void replaceAll(const QString& plate, const QByteArray& jpeg) {
    db::Transaction t;
    removeAll(plate);
    append(plate, QString(), jpeg);
    t.commit();
}

picture::Picture first(const QString& plate) {
    db::Query* q = dbhouse->qdctp;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"select * from cl_cltpb where cphm= :cphm2 order by iid "_s);
    q->ParamByName(u"cphm2"_s).setValue(plate.trimmed());
    q->Open();
    picture::Picture p;
    if (!q->IsEmpty()) {
        try {
            p = picture::fromStoredJpeg(q->FieldByName(u"cltp"_s).AsBytes());
        } catch (const picture::PictureError&) {
            // An unreadable stored picture leaves the picture empty.
        }
    }
    q->Close();
    return p;
}

QByteArray jpegForStorage(const picture::Picture& p) {
    if (p.isNull()) {
        Prompt::ShowMessage(u"没有可保存的图片，请重新选择图片。"_s);
        return {};
    }
    try {
        QByteArray jpeg = p.toJpeg();
        if (!jpeg.isEmpty())
            return jpeg;
    } catch (const picture::PictureError& e) {
        Prompt::ShowMessage(e.message());
        return {};
    }
    Prompt::ShowMessage(u"图片无法转换为JPEG格式，不能保存！"_s);
    return {};
}

void show(QLabel* image, const picture::Picture& p) {
    if (p.isNull())
        image->clear();
    else
        image->setPixmap(QPixmap::fromImage(p.image));
}

} // namespace VehiclePictures

TFormqttp::TFormqttp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u"其它图片管理"_s);
    resize(780, 520);
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(u"车辆图片信息"_s, this);
    root->addWidget(box);
    auto* g = new QGridLayout(box);

    editcp = make<QLineEdit>(box, "editcp");
    editcp->setReadOnly(true);
    editcp->setVisible(false);
    DBGrid1 = make<DBGrid>(box, "DBGrid1");
    DBGrid1->bind(dbhouse->qtp, {{u"cphm"_s, u"车牌号码"_s, 100, true, {}}, {u"tpmc"_s, u"图片名称"_s, 160, true, {}}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->addWidget(DBGrid1, 0, 0, 4, 1);

    Image1 = make<QLabel>(box, "Image1");
    Image1->setScaledContents(true);
    Image1->setMinimumSize(320, 240);
    Image1->setFrameShape(QFrame::StyledPanel);
    g->addWidget(Image1, 0, 1, 1, 3);
    g->addWidget(new QLabel(u"选择图片"_s, box), 1, 1);
    Edit1 = make<QLineEdit>(box, "Edit1");
    Edit1->setReadOnly(true); // only the picture dialog names the file
    g->addWidget(Edit1, 1, 2);
    BitBtn1 = make<QPushButton>(box, "BitBtn1", u"选择图片"_s);
    g->addWidget(BitBtn1, 1, 3);
    g->addWidget(new QLabel(u"图片名称"_s, box), 2, 1);
    Edit2 = make<QLineEdit>(box, "Edit2");
    g->addWidget(Edit2, 2, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    spSkinButton4 = make<QPushButton>(box, "spSkinButton4", u"保存图片"_s);
    spSkinButton3 = make<QPushButton>(box, "spSkinButton3", u"删除图片"_s);
    spSkinButton1 = make<QPushButton>(box, "spSkinButton1", u"图片下载"_s);
    spSkinButton2 = make<QPushButton>(box, "spSkinButton2", u"放大预览"_s);
    BitBtn2 = make<QPushButton>(box, "BitBtn2");
    BitBtn2->setVisible(false);
    for (QPushButton* b : {spSkinButton4, spSkinButton3, spSkinButton1, spSkinButton2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 3, 1, 1, 3);

    connect(DBGrid1, &DBGrid::rowClicked, this, &TFormqttp::DBGrid1CellClick);
    connect(DBGrid1, &DBGrid::rowDoubleClicked, BitBtn2, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormqttp::BitBtn1Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormqttp::spSkinButton4Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormqttp::spSkinButton3Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormqttp::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormqttp::BitBtn2Click);
}

void TFormqttp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFormqttp::openList() {
    db::Query* q = dbhouse->qtp;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(u"select * from cl_cltpb where cphm= :cphm order by iid "_s);
    q->ParamByName(u"cphm"_s).setValue(editcp->text());
    q->Open();
}

void TFormqttp::FormShow() {
    openList();
}

void TFormqttp::showPicture(const picture::Picture& p) {
    shown_ = p;
    VehiclePictures::show(Image1, p);
}

void TFormqttp::DBGrid1CellClick() {
    db::Query* q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    try {
        showPicture(picture::fromStoredJpeg(q->FieldByName(u"cltp"_s).AsBytes()));
    } catch (const picture::PictureError&) {
        showPicture({});
    }
}

void TFormqttp::BitBtn1Click() {
    // A file that is no usable picture is refused here, before anything can store it.
    picture::Picture p;
    const QString file = picture::choosePictureFile(this, &p);
    if (file.isEmpty())
        return;
    Edit1->setText(file);
    showPicture(p);
}

void TFormqttp::spSkinButton4Click() {
    if (Edit2->text().isEmpty()) {
        Prompt::ShowMessage(u"图片名称不能为空！"_s);
        return;
    }
    if (Edit1->text().isEmpty()) {
        Prompt::ShowMessage(u"请先选择图片位置！"_s);
    } else if (!QFileInfo::exists(Edit1->text())) {
        Prompt::ShowMessage(u"图片文件不存在："_s + Edit1->text());
    } else {
        const QByteArray jpeg = VehiclePictures::jpegForStorage(shown_);
        if (jpeg.isEmpty())
            return; // refused with its reason; the fields stay for another try
        VehiclePictures::append(editcp->text(), Edit2->text(), jpeg);
        Prompt::ShowMessage(u"图片保存成功！"_s);
    }
    Edit1->clear();
    Edit2->clear();
    openList();
}

void TFormqttp::spSkinButton3Click() {
    db::Query* q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    if (Prompt::Box(u"您确定要删除选择的图片吗"_s, u"询问"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::mrYes)
        return;
    Edit1->clear();
    Edit2->clear();
    showPicture({});
    db::Query* up = dbhouse->qup;
    up->Close();
    up->SQL.Clear();
    up->SQL.Add(u"delete from cl_cltpb where iid= :iid "_s);
    up->ParamByName(u"iid"_s).setValue(q->FieldByName(u"iid"_s).AsLargeInt());
    up->ExecSQL();
    openList();
}

void TFormqttp::spSkinButton1Click() {
    if (!shown_.isNull())
        picture::savePictureWithDialog(this, shown_);
}

void TFormqttp::BitBtn2Click() {
    db::Query* q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    TFormtpbj::openSet(this, 1, q->FieldByName(u"cphm"_s).AsString());
}
