#include "xgcl.h"

#include "core/dbware.h"
#include "core/storedrecord.h"
#include "core/vehiclestate.h"
#include "masterdata/qttp.h"
#include "platform/picture/filters.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormxgcl::TFormxgcl(QWidget* owner) : VehicleEditor(owner, Mode::Change, u"修改车辆"_s) {
    // sclc is the odometer at the last refuelling, kept by the refuelling records: a change leaves it alone.
    writeSql(u"update cl_cldab set Clpp= :clpp,Clxh= :clxh,Clys= :clys,Cllx= :cllx,Zzd= :zzd,Zws= :zws,Clyh= :clyh,"
             "Cslc= :cslc,Fdjh= :fdjh,Cjh= :cjh,Gysmc= :gysmc,Gmjg= :gmjg,Gmrq= :gmrq,Jsyxm= :jsyxm,Ssbm= :ssbm "
             " ,Dqzt= ifnull(:newdqzt,Dqzt),Sscz= :sscz,Czsjhm= :czsjhm,Sscd= :sscd,Ykbh= :ykbh,Bz= :bz,Sfty= :sfty  "
             ",lb= :lb,id= :id,caption2= :caption2,jiid= :jiid,fid= :fid,fid2= :fid2,fid3= :fid3,fid4= :fid4,"
             "fid5= :fid5,fid6= :fid6,fid7= :fid7,fid8= :fid8    "
             ",dwmc= :dwmc,zgbm= :zgbm,zrs= :zrs,cjrs= :cjrs,kjrs= :kjrs,gzrs= :gzrs,cls= :cls,sycls= :sycls,"
             "dwdjh= :dwdjh,dwlxdh= :dwlxdh,ccje= :ccje  where iid= :iid "_s);
    changesRecordOf(u"cl_cldab"_s);
    // The state follows the vehicle's dispatches, repairs and leaves: the window
    // writes it only when the operator changed it, never the value it showed.
    param(u"newdqzt"_s, [this] {
        const QString typed = value(u"ComboBox1"_s).toString();
        return typed == shownState_ ? QVariant() : QVariant(typed);
    });
    reloadAfter(dbhouse->qcldacx);

    SavePictureButton = make<QPushButton>(PictureBox, "SavePictureButton", u"保存图片"_s);
    SavePictureButton->setAutoDefault(false);
    static_cast<QGridLayout*>(PictureBox->layout())->addWidget(SavePictureButton, 0, 4);
    connect(SavePictureButton, &QPushButton::clicked, this, &TFormxgcl::SavePictureClick);
}

void TFormxgcl::fillFrom(const db::Query& row) {
    VehicleEditor::fillFrom(row);
    edit(u"Edit20"_s)->setText(row.FieldByName(u"dwmc"_s).AsString());
    edit(u"Edit23"_s)->clear();
    storedDwdjh_ = row.FieldByName(u"dwdjh"_s).AsString();
    shownState_ = row.FieldByName(u"Dqzt"_s).AsString();
    pictures_ = readPictures(row.FieldByName(u"Cphm"_s).AsString());
    showPicture(VehiclePictures::first(row.FieldByName(u"Cphm"_s).AsString()));
}

Stored::Seen TFormxgcl::readPictures(const QString& plate) const {
    Stored::Seen s;
    s.set(u"Cphm"_s, plate);
    s.rows(u"select iid, tpmc, cltp from cl_cltpb where cphm= :cphm order by iid "_s, {{u"cphm"_s, plate}});
    return s;
}

// The picture buttons act at once on all the vehicle's pictures, as stored now:
// none are touched for a vehicle deleted meanwhile, and a picture stored or
// replaced on another workstation since the window showed them is never
// deleted (refused; the window keeps what it shows).
void TFormxgcl::DeletePictureClick() {
    Stored::Record vehicle(u"cl_cldab"_s, rowIid(), u"修改"_s);
    Stored::Seen now;
    const bool done = Stored::Act(vehicle, [&](Stored::Record& v) {
        v.expectUnchanged(pictures_);
        VehiclePictures::removeAll(v.text(u"Cphm"_s));
        now = readPictures(v.text(u"Cphm"_s));
    });
    if (!done)
        return;
    pictures_ = now;
    VehicleEditor::DeletePictureClick();
}

void TFormxgcl::SavePictureClick() {
    const QString path = edit(u"Edit23"_s)->text();
    if (path.isEmpty()) {
        Prompt::ShowMessage(u"请先选择图片位置！"_s);
        return;
    }
    if (!QFileInfo::exists(path)) {
        Prompt::ShowMessage(u"图片文件不存在："_s + path);
        return;
    }
    const QByteArray jpeg = picture::jpegForStorage(shown_);
    if (jpeg.isEmpty())
        return;
    Stored::Record vehicle(u"cl_cldab"_s, rowIid(), u"修改"_s);
    Stored::Seen now;
    if (!Stored::Act(vehicle, [&](Stored::Record& v) {
            v.expectUnchanged(pictures_);
            VehiclePictures::replaceAll(v.text(u"Cphm"_s), jpeg);
            now = readPictures(v.text(u"Cphm"_s));
        }))
        return;
    pictures_ = now;
    Prompt::ShowMessage(u"车辆图片保存成功！"_s);
}

// Runs in the update's transaction. A vehicle moved to another institution
// leaves one and joins the other: both counts change.
void TFormxgcl::afterWrite() {
    const QString now = edit(u"edwdjh"_s)->text();
    if (now != storedDwdjh_) {
        RecountInstitutionVehicles(storedDwdjh_);
        RecountInstitutionVehicles(now);
    }
    learnAuxValues();
    // A state typed by hand gives way to an open record that holds the vehicle.
    if (value(u"ComboBox1"_s).toString() != shownState_)
        VehicleState::settle(edit(u"Edit1"_s)->text().trimmed());
}
