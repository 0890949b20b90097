/*
 * Shows the photos of cl_jsytpb that belong to a licence number, and adds renaming to what
 * PictureListWindow offers. The constructor describes table, key, picture column and owner table
 * to the base class; storePicture() supplies the insert, and N1Click() renames through the grid's
 * context menu. The listed photos are read from the shared query dbhouse->qtp, the driver's name
 * from the driver list's query.
 */
#include "jsytp.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/storedrecord.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

TFormjsytp::TFormjsytp(QWidget* parent)
    : PictureListWindow(parent, {.caption = u"驾驶员图片管理"_s,
                                 .size = {760, 520},
                                 .boxCaption = u"驾驶员图片"_s,
                                 .table = u"cl_jsytpb"_s,
                                 .keyColumn = u"jsyzh"_s,
                                 .blobColumn = u"jsytp"_s,
                                 .columns = {{u"jsyzh"_s, u"驾驶证号"_s, 120},
                                             {u"jsyxm"_s, u"驾驶员姓名"_s, 100},
                                             {u"tpmc"_s, u"图片名称"_s, 140}},
                                 .viewerKind = 0,
                                 .tellMissingPicture = true,
                                 .ownerTable = u"cl_jsyb"_s,
                                 .ownerKey = u"jsyzh"_s}) {
    // Without this policy the grid does not emit customContextMenuRequested, and the menu below
    // would not open.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    N1 = PopupMenu1->addAction(u"修改图片名称"_s);
    N1->setObjectName(u"N1"_s);
    // The position arrives in the coordinates of the grid's viewport, so the viewport has to map
    // it; mapping from the grid would shift the menu by the size of the headers.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(N1, &QAction::triggered, this, &TFormjsytp::N1Click);
}

// The photo is stored with the name of the driver the list stands on.
void TFormjsytp::storePicture(const QByteArray& jpeg) {
    db::Query* qjsy = dbhouse->qjsycx;
    const QString name = qjsy->Active() && !qjsy->IsEmpty() ? qjsy->FieldByName(u"Ygxm"_s).AsString() : QString();
    db::Query* q = dbhouse->qsave3;
    q->ExecWith(u"insert into cl_jsytpb(jsyzh,tpmc,jsyxm,jsytp) values(:jsyzh,:tpmc,:jsyxm,:jsytp)"_s,
                {
                    {u"jsyzh"_s, editcp->text()},
                    {u"tpmc"_s, Edit2->text()},
                    {u"jsyxm"_s, name},
                    {u"jsytp"_s, jpeg},
                });
    q->Close();
}

void TFormjsytp::N1Click() {
    db::Query* q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    // The name the list shows is the one renamed: a rename stored meanwhile on
    // another workstation is not overwritten.
    Stored::Seen shown;
    // Row and iid are kept before the prompt opens, so the rename applies to the photo chosen then
    // and is compared with what the list showed at that moment.
    shown.keepRow(*q);
    const qint64 iid = q->FieldByName(u"iid"_s).AsLargeInt();
    QString name;
    // Cancelling and confirming an empty name both leave the photo as it is.
    if (!Prompt::InputQuery(u"图片名称"_s, u"图片名称"_s, name) || name.isEmpty())
        return;
    Stored::Record photo(u"cl_jsytpb"_s, iid, u"修改"_s);
    Stored::Change(photo, shown, [&](Stored::Record& r) {
        // Addressed by iid, because the driver's other photos share the licence number and may
        // share the name.
        dbhouse->qup->ExecWith(u"update cl_jsytpb set tpmc= :tpmc where iid= :iid "_s,
                               {{u"tpmc"_s, name}, {u"iid"_s, r.iid()}});
    });
    // Runs the list's statement again, after a refused rename too, so the grid shows the names
    // stored now.
    q->Close();
    q->Open();
}
