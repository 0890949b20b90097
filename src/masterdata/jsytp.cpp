#include "jsytp.h"

#include "core/dbware.h"
#include "masterdata/tpbj.h"
#include "platform/picture/filters.h"
#include "platform/ui/prompt.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>

TFormjsytp::TFormjsytp(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("驾驶员图片管理"));
    resize(760, 520);
    auto *root = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("驾驶员图片"), this);
    root->addWidget(box);
    auto *g = new QGridLayout(box);

    editcp = make<QLineEdit>(box, "editcp");
    editcp->setReadOnly(true);
    editcp->setVisible(false);
    DBGrid1 = make<DBGrid>(box, "DBGrid1");
    DBGrid1->bind(dbhouse->qtp, {{QStringLiteral("jsyzh"), QStringLiteral("驾驶证号"), 120, true, {}},
                                 {QStringLiteral("jsyxm"), QStringLiteral("驾驶员姓名"), 100, true, {}},
                                 {QStringLiteral("tpmc"), QStringLiteral("图片名称"), 140, true, {}}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("修改图片名称"));
    N1->setObjectName(QStringLiteral("N1"));
    g->addWidget(DBGrid1, 0, 0, 4, 1);

    Image1 = make<QLabel>(box, "Image1");
    Image1->setScaledContents(true);
    Image1->setMinimumSize(320, 240);
    Image1->setFrameShape(QFrame::StyledPanel);
    g->addWidget(Image1, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("选择图片"), box), 1, 1);
    Edit1 = make<QLineEdit>(box, "Edit1");
    g->addWidget(Edit1, 1, 2);
    BitBtn1 = make<QPushButton>(box, "BitBtn1", QStringLiteral("选择图片"));
    g->addWidget(BitBtn1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("图片名称"), box), 2, 1);
    Edit2 = make<QLineEdit>(box, "Edit2");
    g->addWidget(Edit2, 2, 2, 1, 2);
    auto *buttons = new QHBoxLayout;
    spSkinButton4 = make<QPushButton>(box, "spSkinButton4", QStringLiteral("保存图片"));
    spSkinButton3 = make<QPushButton>(box, "spSkinButton3", QStringLiteral("删除图片"));
    spSkinButton1 = make<QPushButton>(box, "spSkinButton1", QStringLiteral("图片下载"));
    spSkinButton2 = make<QPushButton>(box, "spSkinButton2", QStringLiteral("放大预览"));
    BitBtn2 = make<QPushButton>(box, "BitBtn2");
    BitBtn2->setVisible(false);
    for (QPushButton *b : {spSkinButton4, spSkinButton3, spSkinButton1, spSkinButton2})
        buttons->addWidget(b);
    g->addLayout(buttons, 3, 1, 1, 3);

    connect(DBGrid1, &DBGrid::rowClicked, this, &TFormjsytp::DBGrid1CellClick);
    connect(DBGrid1, &DBGrid::rowDoubleClicked, BitBtn2, &QPushButton::click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(N1, &QAction::triggered, this, &TFormjsytp::N1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormjsytp::BitBtn1Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormjsytp::spSkinButton4Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormjsytp::spSkinButton3Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormjsytp::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormjsytp::BitBtn2Click);
}

void TFormjsytp::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFormjsytp::openList() {
    db::Query *q = dbhouse->qtp;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from cl_jsytpb where jsyzh= :jsyzh order by iid "));
    q->ParamByName(QStringLiteral("jsyzh")).setValue(editcp->text());
    q->Open();
}

void TFormjsytp::FormShow() {
    openList();
}

void TFormjsytp::showPicture(const picture::Picture &p) {
    shown_ = p;
    if (p.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(p.image));
}

void TFormjsytp::DBGrid1CellClick() {
    db::Query *q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    try {
        showPicture(picture::fromStoredJpeg(q->FieldByName(QStringLiteral("jsytp")).AsBytes()));
    } catch (const picture::PictureError &e) {
        showPicture({});
        Prompt::ShowMessage(e.message());
    }
}

void TFormjsytp::BitBtn1Click() {
    // A file that is no usable picture is refused here, before anything can store it.
    picture::Picture p;
    const QString file = picture::choosePictureFile(this, &p);
    if (file.isEmpty())
        return;
    Edit1->setText(file);
    showPicture(p);
}

void TFormjsytp::spSkinButton4Click() {
    if (Edit2->text().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("图片名称不能为空！"));
        return;
    }
    if (Edit1->text().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("请先选择图片位置！"));
    } else if (!QFileInfo::exists(Edit1->text())) {
        Prompt::ShowMessage(QStringLiteral("图片文件不存在：") + Edit1->text());
    } else if (shown_.isNull()) {
        Prompt::ShowMessage(QStringLiteral("没有可保存的图片，请重新选择图片。"));
        return;
    } else {
        QByteArray jpeg;
        try {
            jpeg = shown_.toJpeg();
        } catch (const picture::PictureError &e) {
            Prompt::ShowMessage(e.message());
            return;
        }
        db::Query *qjsy = dbhouse->qjsycx;
        const QString name =
            qjsy->Active() && !qjsy->IsEmpty() ? qjsy->FieldByName(QStringLiteral("Ygxm")).AsString() : QString();
        db::Query *q = dbhouse->qsave3;
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("insert into cl_jsytpb(jsyzh,tpmc,jsyxm,jsytp) values(:jsyzh,:tpmc,:jsyxm,:jsytp)"));
        q->ParamByName(QStringLiteral("jsyzh")).setValue(editcp->text());
        q->ParamByName(QStringLiteral("tpmc")).setValue(Edit2->text());
        q->ParamByName(QStringLiteral("jsyxm")).setValue(name);
        q->ParamByName(QStringLiteral("jsytp")).setValue(jpeg);
        q->ExecSQL();
        q->Close();
        Prompt::ShowMessage(QStringLiteral("图片保存成功！"));
    }
    Edit1->clear();
    Edit2->clear();
    openList();
}

void TFormjsytp::spSkinButton3Click() {
    db::Query *q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    if (Prompt::Box(QStringLiteral("您确定要删除选择的图片吗"), QStringLiteral("询问"), Prompt::Buttons::YesNo,
                    Prompt::Icon::Question) != Prompt::mrYes)
        return;
    Edit1->clear();
    Edit2->clear();
    showPicture({});
    db::Query *qup = dbhouse->qup;
    qup->Close();
    qup->SQL.Clear();
    qup->SQL.Add(QStringLiteral("delete from cl_jsytpb where iid= :iid "));
    qup->ParamByName(QStringLiteral("iid")).setValue(q->FieldByName(QStringLiteral("iid")).AsLargeInt());
    qup->ExecSQL();
    openList();
}

void TFormjsytp::N1Click() {
    db::Query *q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    QString name;
    if (!Prompt::InputQuery(QStringLiteral("图片名称"), QStringLiteral("图片名称"), name) || name.isEmpty())
        return;
    db::Query *qup = dbhouse->qup;
    qup->Close();
    qup->SQL.Clear();
    qup->SQL.Add(QStringLiteral("update cl_jsytpb set tpmc= :tpmc where iid= :iid "));
    qup->ParamByName(QStringLiteral("tpmc")).setValue(name);
    qup->ParamByName(QStringLiteral("iid")).setValue(q->FieldByName(QStringLiteral("iid")).AsLargeInt());
    qup->ExecSQL();
    q->Close();
    q->Open();
}

void TFormjsytp::spSkinButton1Click() {
    picture::savePictureWithDialog(this, shown_);
}

void TFormjsytp::BitBtn2Click() {
    db::Query *q = dbhouse->qtp;
    if (!q->Active() || q->IsEmpty())
        return;
    TFormtpbj::openSet(this, 0, q->FieldByName(QStringLiteral("jsyzh")).AsString());
}
