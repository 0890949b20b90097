/*
 * Runs a dialog that lists the pictures stored under one key, shows the clicked one and lets the
 * operator add, delete, download or preview. Table, columns and texts come from the declaration
 * d_. The handlers share the query dbhouse->qtp, which the grid is bound to, and shown_, the
 * picture last displayed. The key must be in editcp before the window is shown, because showing it
 * opens the list.
 */
#include "picturelist.h"

#include "core/dbware.h"
#include "core/kit/rows.h"
#include "core/storedrecord.h"
#include "masterdata/storedlist.h"
#include "masterdata/tpbj.h"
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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PictureListWindow::PictureListWindow(QWidget* parent, Declaration d) : QDialog(parent), d_(std::move(d)) {
    setWindowTitle(d_.caption);
    resize(d_.size);
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(d_.boxCaption, this);
    root->addWidget(box);
    auto* g = new QGridLayout(box);

    editcp = make<QLineEdit>(box, "editcp");
    editcp->setReadOnly(true);
    editcp->setVisible(false);
    DBGrid1 = make<DBGrid>(box, "DBGrid1");
    DBGrid1->bind(dbhouse->qtp, GridColumns(d_.columns));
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
    for (QPushButton* b : {spSkinButton4, spSkinButton3, spSkinButton1, spSkinButton2})
        buttons->addWidget(b);
    g->addLayout(buttons, 3, 1, 1, 3);

    connect(DBGrid1, &DBGrid::rowClicked, this, &PictureListWindow::DBGrid1CellClick);
    // A double click and spSkinButton2 both press the hidden BitBtn2, which still emits clicked
    // while invisible, so the preview has a single handler.
    connect(DBGrid1, &DBGrid::rowDoubleClicked, BitBtn2, &QPushButton::click);
    connect(BitBtn1, &QPushButton::clicked, this, &PictureListWindow::BitBtn1Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &PictureListWindow::spSkinButton4Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &PictureListWindow::spSkinButton3Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &PictureListWindow::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    connect(BitBtn2, &QPushButton::clicked, this, &PictureListWindow::BitBtn2Click);
}

void PictureListWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they do not reopen the list.
    if (!e->spontaneous())
        FormShow();
}

void PictureListWindow::openList() {
    db::Query* q = dbhouse->qtp;
    // Identifiers cannot be bound as parameters, so they are joined in from the declaration and
    // only the key is bound. With cl_cltpb and cphm the text is: select * from cl_cltpb where
    // cphm= :cphm order by iid.
    q->OpenWith(u"select * from "_s + d_.table + u" where "_s + d_.keyColumn + u"= :"_s + d_.keyColumn +
                    u" order by iid "_s,
                {{d_.keyColumn, editcp->text()}});
}

void PictureListWindow::FormShow() {
    openList();
}

// Keeps member and label in step: saving and downloading read shown_, not Image1, so a new picture
// has to be set through here.
void PictureListWindow::showPicture(const picture::Picture& p) {
    shown_ = p;
    picture::showIn(Image1, p);
}

void PictureListWindow::DBGrid1CellClick() {
    db::Query* q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    try {
        showPicture(picture::fromStoredJpeg(q->FieldByName(d_.blobColumn).AsBytes()));
    } catch (const picture::PictureError& e) {
        // The null picture replaces the previous row's image, which would otherwise stay on view
        // beside a different row.
        showPicture({});
        if (d_.tellMissingPicture)
            Prompt::ShowMessage(e.message());
    }
}

void PictureListWindow::BitBtn1Click() {
    // A file that is no usable picture is refused here, before anything can store it.
    picture::Picture p;
    const QString file = picture::choosePictureFile(this, &p);
    if (file.isEmpty())
        return;
    Edit1->setText(file);
    showPicture(p);
}

void PictureListWindow::spSkinButton4Click() {
    if (Edit2->text().isEmpty()) {
        Prompt::ShowMessage(u"图片名称不能为空！"_s);
        return;
    }
    if (Edit1->text().isEmpty()) {
        Prompt::ShowMessage(u"请先选择图片位置！"_s);
    } else if (!QFileInfo::exists(Edit1->text())) {
        Prompt::ShowMessage(u"图片文件不存在："_s + Edit1->text());
    } else {
        const QByteArray jpeg = picture::jpegForStorage(shown_);
        if (jpeg.isEmpty())
            return; // refused with its reason; the fields stay for another try
        // The JPEG is ready before the owner is looked up by its key. Act is given storePicture to
        // run, and its result decides whether success is reported.
        Stored::Record owner = Stored::Record::byKey(d_.ownerTable, d_.ownerKey, editcp->text(), u"保存图片"_s);
        if (Stored::Act(owner, [&](Stored::Record&) { storePicture(jpeg); }))
            Prompt::ShowMessage(u"图片保存成功！"_s);
    }
    // Cleared only after the save, because storePicture reads the name from Edit2. A missing path
    // or file also ends up here, while an empty name has already returned with the fields intact.
    Edit1->clear();
    Edit2->clear();
    openList();
}

void PictureListWindow::spSkinButton3Click() {
    db::Query* q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    // A false result leaves the fields, the shown picture and the list as they were.
    if (!DeleteListedRecordAsking(q, d_.table, u"您确定要删除选择的图片吗"_s))
        return;
    Edit1->clear();
    Edit2->clear();
    showPicture({});
    openList();
}

void PictureListWindow::spSkinButton1Click() {
    // A null picture ends here in silence unless the declaration asks for messages; then it is
    // passed on to savePictureWithDialog.
    if (shown_.isNull() && !d_.tellMissingPicture)
        return;
    picture::savePictureWithDialog(this, shown_);
}

void PictureListWindow::BitBtn2Click() {
    db::Query* q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    TFormtpbj::openSet(this, d_.viewerKind, q->FieldByName(d_.keyColumn).AsString());
}
