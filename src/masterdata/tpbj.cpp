/*
 * Shows the pictures stored for one vehicle or one driver in a maximized dialog. openSet picks the
 * kind, opens the matching rows on the shared query dbhouse->qdctp and runs the window; the arrow
 * buttons then move that query's cursor and showCurrent decodes the row it stands on. PictureKind
 * and the opened table must agree, because the kind decides which column is read. The zoom slider,
 * the fit box and the view are kept in step by the two zoom handlers, and the download button
 * passes on the picture last decoded.
 */
#include "tpbj.h"

#include "core/dbware.h"
#include "platform/picture/filters.h"
#include "platform/picture/pictureview.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Follows the global PictureKind, so that must be set before showCurrent runs. Each value other
// than 1 reads the driver column, the same split openSet makes when it chooses the table.
QString blobField() {
    return PictureKind == 1 ? QStringLiteral("cltp") : QStringLiteral("jsytp");
}
} // namespace

TFormtpbj::TFormtpbj(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("图片预览"));
    // setWindowFlags replaces the whole set of flags, so each title bar button wanted has to be
    // listed here.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    root->addLayout(bar);

    BitBtn3 = make<QToolButton>(this, "BitBtn3");
    BitBtn3->setArrowType(Qt::LeftArrow);
    BitBtn3->setToolTip(QStringLiteral("上一张"));
    BitBtn4 = make<QToolButton>(this, "BitBtn4");
    BitBtn4->setArrowType(Qt::RightArrow);
    BitBtn4->setToolTip(QStringLiteral("下一张"));
    BitBtn7 = make<QPushButton>(this, "BitBtn7", QStringLiteral("图片下载"));
    BitBtn10 = make<QPushButton>(this, "BitBtn10", QStringLiteral("返回"));
    CheckBox_fit = make<QCheckBox>(this, "CheckBox_fit", QStringLiteral("自动比例"));
    TrackBar_ImageEn_Zoom = make<QSlider>(this, "TrackBar_ImageEn_Zoom");
    TrackBar_ImageEn_Zoom->setOrientation(Qt::Horizontal);
    TrackBar_ImageEn_Zoom->setRange(0, 300);
    // Set before valueChanged is connected further down: the handler uses ImageEnView1, which does
    // not exist yet at this point.
    TrackBar_ImageEn_Zoom->setValue(50);
    TrackBar_ImageEn_Zoom->setToolTip(QStringLiteral("移动滚动条可以调节图像比例"));
    TrackBar_ImageEn_Zoom->setMinimumWidth(200);
    BitBtn5 = make<QPushButton>(this, "BitBtn5", QStringLiteral("保存"));
    BitBtn6 = make<QPushButton>(this, "BitBtn6", QStringLiteral("打印"));
    BitBtn5->setVisible(false);
    BitBtn6->setVisible(false);
    ProgressBar1 = make<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setVisible(false);
    // The order of this list is the order of the controls from left to right. The casts give the
    // braced list one element type, which the loop needs.
    for (QWidget *w :
         {static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(BitBtn4), static_cast<QWidget *>(BitBtn7),
          static_cast<QWidget *>(BitBtn5), static_cast<QWidget *>(BitBtn6), static_cast<QWidget *>(CheckBox_fit),
          static_cast<QWidget *>(TrackBar_ImageEn_Zoom), static_cast<QWidget *>(ProgressBar1),
          static_cast<QWidget *>(BitBtn10)})
        bar->addWidget(w);
    bar->addStretch();

    auto *body = new QHBoxLayout;
    // The stretch factor gives the body the height the button bar leaves over.
    root->addLayout(body, 1);
    buildHiddenPanel();
    body->addWidget(Panel1);
    ImageEnView1 = make<PictureView>(this, "ImageEnView1");
    body->addWidget(ImageEnView1, 1);

    connect(BitBtn3, &QToolButton::clicked, this, &TFormtpbj::BitBtn3Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TFormtpbj::BitBtn4Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormtpbj::BitBtn7Click);
    connect(BitBtn10, &QPushButton::clicked, this, &QDialog::close);
    connect(TrackBar_ImageEn_Zoom, &QSlider::valueChanged, this, &TFormtpbj::TrackBar_ImageEn_ZoomChange);
    connect(CheckBox_fit, &QCheckBox::clicked, this, &TFormtpbj::CheckBox_fitClick);
}

// The adjustment pages: kept as designed but hidden, and nothing shows them.
void TFormtpbj::buildHiddenPanel() {
    // Hidden explicitly, so showing the dialog does not show the panel or the controls inside it.
    Panel1 = make<QWidget>(this, "Panel1");
    Panel1->setVisible(false);
    auto *lay = new QVBoxLayout(Panel1);
    PageControl1 = make<QTabWidget>(Panel1, "PageControl1");
    lay->addWidget(PageControl1);

    auto *page1 = make<QWidget>(PageControl1, "TabSheet1");
    auto *p1 = new QVBoxLayout(page1);
    auto *g1 = new QGroupBox(QStringLiteral("调亮度"), page1);
    auto *g1l = new QHBoxLayout(g1);
    g1l->addWidget(make<QPushButton>(g1, "BitBtn8", QStringLiteral("灰暗")));
    g1l->addWidget(make<QPushButton>(g1, "BitBtn9", QStringLiteral("变白")));
    p1->addWidget(g1);
    auto *g2 = new QGroupBox(QStringLiteral("饱和度调节"), page1);
    auto *g2l = new QVBoxLayout(g2);
    g2l->addWidget(new QLabel(QStringLiteral("饱和度(0..100)"), g2));
    Edit12 = make<QLineEdit>(g2, "Edit12", QStringLiteral("10"));
    g2l->addWidget(Edit12);
    g2l->addWidget(new QLabel(QStringLiteral("亮度(0..100)"), g2));
    Edit13 = make<QLineEdit>(g2, "Edit13", QStringLiteral("30"));
    g2l->addWidget(Edit13);
    g2l->addWidget(make<QPushButton>(g2, "BitBtn11", QStringLiteral("开始调节")));
    p1->addWidget(g2);
    auto *g3 = new QGroupBox(QStringLiteral("清晰度"), page1);
    auto *g3l = new QVBoxLayout(g3);
    g3l->addWidget(new QLabel(QStringLiteral("范围(0..100)"), g3));
    Edit11 = make<QLineEdit>(g3, "Edit11", QStringLiteral("30"));
    g3l->addWidget(Edit11);
    g3l->addWidget(make<QPushButton>(g3, "BitBtn12", QStringLiteral("开始调节")));
    p1->addWidget(g3);
    auto *g4 = new QGroupBox(QStringLiteral("亮度调节"), page1);
    auto *g4l = new QVBoxLayout(g4);
    // Creates one slider of the group and returns it for its member. The four share the range -255
    // to 255, so a value passed from TrackBar6 to the others is never clamped.
    auto slider = [g4, g4l](const char *name, bool visible) {
        QSlider *s = make<QSlider>(g4, name);
        s->setOrientation(Qt::Horizontal);
        s->setRange(-255, 255);
        s->setTickInterval(16);
        s->setVisible(visible);
        g4l->addWidget(s);
        return s;
    };
    TrackBar6 = slider("TrackBar6", true);
    TrackBar2 = slider("TrackBar2", false);
    TrackBar3 = slider("TrackBar3", false);
    TrackBar4 = slider("TrackBar4", false);
    p1->addWidget(g4);
    auto *g5 = new QGroupBox(QStringLiteral("照片质量"), page1);
    auto *g5l = new QVBoxLayout(g5);
    g5l->addWidget(new QLabel(QStringLiteral("最大压缩"), g5));
    ComboBox1 = make<QComboBox>(g5, "ComboBox1");
    // FormShow selects "100" by its text, so that entry must stay in the list.
    for (const char *q : {"0",  "5",  "6",  "7",  "8",  "9",  "10", "15", "20", "25", "30", "35", "40",
                          "45", "50", "55", "60", "65", "70", "75", "80", "85", "90", "95", "100"})
        ComboBox1->addItem(QLatin1String(q));
    g5l->addWidget(ComboBox1);
    p1->addWidget(g5);
    PageControl1->addTab(page1, QStringLiteral("图片亮度调节"));

    auto *page2 = make<QWidget>(PageControl1, "TabSheet2");
    auto *p2 = new QVBoxLayout(page2);
    RadioButton1 = make<QRadioButton>(page2, "RadioButton1", QStringLiteral("普通画质"));
    RadioButton2 = make<QRadioButton>(page2, "RadioButton2", QStringLiteral("高清晰画质"));
    RadioButton2->setToolTip(QStringLiteral("如果选择“高清晰画质”对图片处理速度有一定影响"));
    p2->addWidget(RadioButton1);
    p2->addWidget(RadioButton2);
    p2->addWidget(make<QPushButton>(page2, "BitBtn13", QStringLiteral("刷新图片")));
    p2->addWidget(make<QPushButton>(page2, "BitBtn14", QStringLiteral("图片剪切")));
    p2->addWidget(make<QPushButton>(page2, "BitBtn15", QStringLiteral("图片旋转")));
    PageControl1->addTab(page2, QStringLiteral("画质选择"));
    // Tabs count from 0, so index 1 is the page added second; the call has to come after both
    // addTab calls.
    PageControl1->setTabVisible(1, false);

    // The brightness slider drives the three channel sliders.
    connect(TrackBar6, &QSlider::valueChanged, this, [this](int v) {
        TrackBar2->setValue(v);
        TrackBar3->setValue(v);
        TrackBar4->setValue(v);
    });
    // Choosing one radio button also makes the other emit toggled(false), which the test on the
    // flag ignores. ImageEnView1 is looked up when the signal arrives, so the panel can be built
    // before the view exists.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ImageEnView1->setSmooth(false);
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ImageEnView1->setSmooth(true);
    });
}

void TFormtpbj::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them keeps the operator's zoom.
    if (!e->spontaneous())
        FormShow();
}

// Puts the controls back to their starting values on each show the program itself makes. openSet
// has already loaded the first picture by then, and this leaves the picture alone.
void TFormtpbj::FormShow() {
    ProgressBar1->setValue(0);
    TrackBar_ImageEn_Zoom->setValue(50);
    // A slider emits valueChanged only when its value differs. On the first show it already holds
    // 50 from the constructor, so the view must be given the zoom directly.
    ImageEnView1->setZoom(50);
    ComboBox1->setCurrentText(QStringLiteral("100"));
}

void TFormtpbj::showCurrent() {
    // The view and shown_ are both emptied first, so an empty set or an unreadable picture leaves
    // nothing of the previous row on screen or for the download button.
    ImageEnView1->clear();
    shown_ = picture::Picture();
    db::Query *q = dbhouse->qdctp;
    if (!q->Active() || q->IsEmpty())
        return;
    try {
        // If decoding throws, the assignment does not happen and shown_ stays the empty picture
        // set above.
        shown_ = picture::fromStoredJpeg(q->FieldByName(blobField()).AsBytes());
        ImageEnView1->setImage(shown_.image);
    } catch (const picture::PictureError &e) {
        Prompt::ShowMessage(e.message());
    }
}

void TFormtpbj::BitBtn3Click() {
    db::Query *q = dbhouse->qdctp;
    if (!q->Active() || q->IsEmpty())
        return;
    q->Prior();
    // Bof after the step is taken as having no earlier picture: the operator is told and the view
    // keeps what it shows.
    if (q->Bof()) {
        Prompt::ShowMessage(QStringLiteral("已经是第一张了"));
        return;
    }
    showCurrent();
}

void TFormtpbj::BitBtn4Click() {
    db::Query *q = dbhouse->qdctp;
    if (!q->Active() || q->IsEmpty())
        return;
    // Mirrors BitBtn3Click in the other direction, with Eof marking the end of the set.
    q->Next();
    if (q->Eof()) {
        Prompt::ShowMessage(QStringLiteral("最后一张了"));
        return;
    }
    showCurrent();
}

void TFormtpbj::BitBtn7Click() {
    picture::savePictureWithDialog(this, shown_);
}

// Runs for each change of the slider value, whether dragged or set by code. At 120 the view gets
// zoom 120 and the box reads "自动比例(120%)".
void TFormtpbj::TrackBar_ImageEn_ZoomChange() {
    const int pos = TrackBar_ImageEn_Zoom->value();
    ImageEnView1->setZoom(pos);
    CheckBox_fit->setText(QStringLiteral("自动比例(") + QString::number(pos) + QStringLiteral("%)"));
}

// Connected to clicked, not toggled, so setting the box from code would not run this.
void TFormtpbj::CheckBox_fitClick() {
    if (CheckBox_fit->isChecked()) {
        ImageEnView1->setAutoFit(true);
        // The slider takes whole numbers within 0 to 300: a fit of 66.6 is shown as 67, and one of
        // 350 would stop at 300. Moving it also refreshes the percentage in the box's text. It is
        // then disabled, so it cannot be dragged against the fit.
        TrackBar_ImageEn_Zoom->setValue(int(std::lround(ImageEnView1->fitZoom())));
        TrackBar_ImageEn_Zoom->setEnabled(false);
    } else {
        ImageEnView1->setAutoFit(false);
        TrackBar_ImageEn_Zoom->setEnabled(true);
        // The slider still holds the fitted value and does not change here, so no signal arrives;
        // the zoom is applied by hand and manual zooming goes on from the fitted size.
        ImageEnView1->setZoom(TrackBar_ImageEn_Zoom->value());
    }
}

// The kind is stored before the first showCurrent, which reads it through blobField. The key is
// trimmed before it is bound, so " A123 " finds the pictures of "A123". The query is shared and is
// left open on this set when the viewer is gone.
void TFormtpbj::openSet(QWidget *owner, unsigned char kind, const QString &key) {
    PictureKind = kind;
    auto *f = new TFormtpbj(owner);
    // The window is deleted below, after the modal run; deleting itself on close as well would
    // free it twice.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->ImageEnView1->clear();
    db::Query* q = dbhouse->qdctp;
    // Ordered as the picture lists are, so the viewer steps in the order listed.
    if (kind == 1)
        q->OpenWith(QStringLiteral("select * from cl_cltpb where cphm= :cphm order by iid "),
                    {{QStringLiteral("cphm"), key.trimmed()}});
    else
        q->OpenWith(QStringLiteral("select * from cl_jsytpb where jsyzh= :jsyzh order by iid "),
                    {{QStringLiteral("jsyzh"), key.trimmed()}});
    q->First();
    // An empty set still opens the viewer, with a blank view.
    f->showCurrent();
    Modal::exec(f);
    delete f;
}
