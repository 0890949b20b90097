/*
 * Stores and reads vehicle pictures in cl_cltpb by plate, and declares the picture window for that
 * table. The window lists and deletes through its base class and comes back here to append a row.
 */
#include "qttp.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "platform/db/transaction.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace VehiclePictures {

void append(const QString& plate, const QString& name, const QByteArray& jpeg) {
    // Inserting through qsave2 leaves the list open on qtp undisturbed, so a window showing it has
    // to reopen it to see the new row.
    db::Query* q = dbhouse->qsave2;
    q->ExecWith(u"insert into cl_cltpb(cphm,tpmc,cltp) values(:cphm,:tpmc,:cltp)"_s, {
                                                                                         {u"cphm"_s, plate},
                                                                                         {u"tpmc"_s, name},
                                                                                         {u"cltp"_s, jpeg},
                                                                                     });
    q->Close();
}

void removeAll(const QString& plate) {
    dbhouse->qup->ExecWith(u"delete from cl_cltpb where cphm= :cphm "_s, {{u"cphm"_s, plate}});
}

void replaceAll(const QString& plate, const QByteArray& jpeg) {
    // The delete is committed only together with the insert; if append throws, commit is not
    // reached.
    db::Transaction t;
    removeAll(plate);
    append(plate, QString(), jpeg);
    t.commit();
}

picture::Picture first(const QString& plate) {
    db::Query* q = dbhouse->qdctp;
    // The plate is trimmed here, whereas append and removeAll take it as given. The lowest iid
    // comes first.
    q->OpenWith(u"select * from cl_cltpb where cphm= :cphm2 order by iid "_s, {{u"cphm2"_s, plate.trimmed()}});
    picture::Picture p;
    if (!q->IsEmpty()) {
        try {
            p = picture::fromStoredJpeg(q->FieldByName(u"cltp"_s).AsBytes());
        } catch (const picture::PictureError&) {
            // An unreadable stored picture leaves the picture empty.
        }
    }
    // Reached for an unreadable picture too, since the catch above swallows the PictureError.
    q->Close();
    return p;
}

} // namespace VehiclePictures

TFormqttp::TFormqttp(QWidget* parent)
    : PictureListWindow(parent, {.caption = u"其它图片管理"_s,
                                 .size = {780, 520},
                                 .boxCaption = u"车辆图片信息"_s,
                                 .table = u"cl_cltpb"_s,
                                 .keyColumn = u"cphm"_s,
                                 .blobColumn = u"cltp"_s,
                                 .columns = {{u"cphm"_s, u"车牌号码"_s, 100}, {u"tpmc"_s, u"图片名称"_s, 160}},
                                 .viewerKind = 1,
                                 .tellMissingPicture = false,
                                 .ownerTable = u"cl_cldab"_s,
                                 .ownerKey = u"cphm"_s}) {
    Edit1->setReadOnly(true); // only the picture dialog names the file
    // Push buttons in a dialog are auto-default, so Enter in a field could press one; save and
    // delete are among the four exempted here.
    for (QPushButton* b : {spSkinButton4, spSkinButton3, spSkinButton1, spSkinButton2})
        b->setAutoDefault(false);
}

void TFormqttp::storePicture(const QByteArray& jpeg) {
    VehiclePictures::append(editcp->text(), Edit2->text(), jpeg);
}
