/*
 * Draws the vehicles of cl_cldab as a grid of pictures and starts the daily actions from it.
 * FillBoard adds one list item and one entry of plates_ per row, so a row number of the list is
 * also the index of its plate. Selecting a thumbnail stores that number in selected_; the menu
 * actions turn it back into a plate, and those that depend on the vehicle's state read it again
 * from the database first. Most windows of other areas are opened by class name through
 * OpenFilled, which fills them as they show. The queries of dbhouse are shared, so each method
 * closes its query before other code may reopen it.
 */
#include "ftgl.h"

#include "core/dbware.h"
#include "core/forms.h"
#include "core/kit/search.h"
#include "core/paths.h"
#include "core/windowregistry.h"
#include "platform/db/dberror.h"
#include "platform/popup/msnpopup.h"
#include "platform/ui/flowlayout.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"
#include "vehicleuse/hcdj.h"
#include "vehicleuse/xzjyjl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormftgl* Formftgl = nullptr;

namespace {
const QString All = u"所有"_s;
const QString Available = u"可用"_s;
const QString Out = u"出车"_s;
const QString InRepair = u"维修"_s;
const QString Other = u"其它"_s;

// The picture file of a state, under the program's folder.
QString PictureOf(const QString& state) {
    // The fallback covers an empty or unlisted state as well, so there are four possible paths: 维修
    // gives backpic/维修.bmp, while an unknown state gives backpic/其它.bmp.
    QString name = Other;
    if (state == Available || state == Out || state == InRepair)
        name = state;
    return u"backpic/"_s + name + u".bmp"_s;
}

// A state whose picture file is missing shows a plain frame, so its vehicle
// still has a place on the board.
QIcon LoadPicture(const QString& path, const QSize& size) {
    QPixmap p(ProgramDir::path() + path);
    if (p.isNull()) {
        p = QPixmap(size);
        p.fill(QColor(0xe0, 0xe0, 0xe0));
        // The painter lives in this block so that it has finished with the pixmap before the icon
        // is made from it.
        QPainter g(&p);
        g.setPen(Qt::gray);
        // A one-pixel outline is drawn one pixel wider and higher than its rectangle. For a 96 by
        // 72 picture the rectangle is cut to 95 by 71, which keeps the right and bottom edges
        // inside the pixmap.
        g.drawRect(p.rect().adjusted(0, 0, -1, -1));
    }
    return QIcon(p);
}

// One-shot: fills the first window of a class just before it shows.
class FillOnShow : public QObject {
public:
    FillOnShow(const QString& cls, std::function<void(QWidget*)> fill) : cls_(cls), fill_(std::move(fill)) {
        // The window to be filled does not exist yet, so the filter listens on the application,
        // which passes it the events of the other objects too. The destructor takes it off again.
        qApp->installEventFilter(this);
    }
    ~FillOnShow() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The class name has to match exactly; a window derived from the wanted class is not
        // filled.
        if (fill_ && e->type() == QEvent::Show && o->isWidgetType() &&
            QLatin1String(o->metaObject()->className()) == cls_) {
            // The function is moved out and fill_ emptied before the call, because filling can
            // itself cause show events that come back here. A second window of the class then
            // finds nothing to run.
            auto fill = std::move(fill_);
            fill_ = nullptr;
            fill(static_cast<QWidget*>(o));
        }
        // The event is passed on in every case, so the window shows normally after it has been
        // filled.
        return false;
    }

private:
    QString cls_;
    std::function<void(QWidget*)> fill_;
};

// A window without a line edit of that name is left as it is, with no message.
void SetText(QWidget* w, const char* name, const QString& text) {
    if (auto* e = child<QLineEdit>(w, name))
        e->setText(text);
}
} // namespace

bool OpenFilled(const QString& className, QWidget* owner, std::function<void(QWidget*)> fill) {
    if (!WindowRegistry::has(className))
        return false;
    // The filter lives on the stack until open returns. The window must therefore show during that
    // call; one that showed later would stay unfilled. When it does show, its fields are set
    // before its own showEvent runs.
    FillOnShow filler(className, std::move(fill));
    return WindowRegistry::open(className, owner);
}

void ShowStatusBoard() {
    if (Formftgl)
        return;
    Formftgl = new TFormftgl();
    // Without an MDI area the board is a window of its own and has to delete itself when closed.
    if (!MdiHost::area())
        Formftgl->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiSubWindow* sub = MdiHost::show(Formftgl))
        sub->showMaximized();
}

TFormftgl::TFormftgl() {
    setWindowTitle(u"车辆状态管理信息"_s);
    auto* v = new QVBoxLayout(this);
    // The filters and the hint wrap onto further lines where the screen is
    // narrow, so the board never grows wider than the window.
    auto* top = new FlowLayout();
    v->addLayout(top);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(u"查询条件"_s);
    top->addWidget(GroupBox1);
    auto* g = new FlowLayout(GroupBox1);
    // Puts a label and its combo box into the filter row and returns the box, still empty.
    auto combo = [this, g](const char* name, const QString& label) {
        g->addWidget(new QLabel(label, GroupBox1));
        auto* c = make<QComboBox>(GroupBox1, name);
        c->setMinimumWidth(90);
        g->addWidget(c);
        return c;
    };
    g->addWidget(new QLabel(u"车牌号"_s, GroupBox1));
    Edit2 = make<QLineEdit>(GroupBox1, "Edit2");
    g->addWidget(Edit2);
    cb1 = combo("cb1", u"状态"_s);
    // The states are a fixed list, while the other three boxes get their entries from the vehicle
    // table in FormShow. 所有 stands first in each box and is the value FillBoard tests for.
    cb1->addItems({All, Available, Out, InRepair, Other});
    cb2 = combo("cb2", u"品牌"_s);
    cb3 = combo("cb3", u"型号"_s);
    cb4 = combo("cb4", u"车队"_s);
    spSkinButton1 = make<QPushButton>(GroupBox1, "spSkinButton1", u"分类查询"_s);
    spSkinButton3 = make<QPushButton>(GroupBox1, "spSkinButton3", u"刷新"_s);
    spSkinButton13 = make<QPushButton>(GroupBox1, "spSkinButton13", u"返回"_s);
    for (QPushButton* b : {spSkinButton1, spSkinButton3, spSkinButton13})
        g->addWidget(b);
    auto* hint = make<QLabel>(this, "Label1", u"操作员可以在车辆图标上用左键双击鼠标,进行日常处理"_s);
    hint->setWordWrap(true);
    top->addWidget(hint);

    ImageEnMView1 = make<QListWidget>(this, "ImageEnMView1");
    ImageEnMView1->setViewMode(QListView::IconMode);
    ImageEnMView1->setResizeMode(QListView::Adjust);
    ImageEnMView1->setMovement(QListView::Static);
    ImageEnMView1->setWrapping(true);
    ImageEnMView1->setFlow(QListView::LeftToRight);
    ImageEnMView1->setIconSize(QSize(96, 72));
    ImageEnMView1->setGridSize(QSize(130, 110));
    ImageEnMView1->setSpacing(6);
    ImageEnMView1->setFrameShape(QFrame::NoFrame);
    // As many columns as the window's width holds; the rest scrolls.
    ImageEnMView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ImageEnMView1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One grid column of 130 plus 40 to spare gives 170, so at least one thumbnail fits across;
    // with the horizontal scroll bar off, a narrower list would cut it.
    ImageEnMView1->setMinimumWidth(ImageEnMView1->gridSize().width() + 40);
    ImageEnMView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ImageEnMView1->setToolTip(u"双击可以进行日常处理"_s);
    // A white frame round every thumbnail, lime green round the selected one;
    // the captions stand on the background without a box of their own.
    ImageEnMView1->setStyleSheet(
        u"QListWidget { background-color: rgb(240, 202, 166); }"
        "QListWidget::item { border: 3px solid white; background: transparent; color: black; }"
        "QListWidget::item:selected { border: 3px solid lime; background: transparent; color: black; }"_s);
    // The stretch factor gives the list the height that the filter row leaves over.
    v->addWidget(ImageEnMView1, 1);

    MSNPopUp = new TMSNPopUp(this);
    MSNPopUp->setObjectName(u"MSNPopUp"_s);
    MSNPopUp->GradientColor1 = QColor(153, 204, 255);
    MSNPopUp->GradientColor2 = Qt::white;
    connect(MSNPopUp, &TMSNPopUp::OnClick, this, [this](TMSNPopUp*) { MSNPopUp->ClosePopUps(); });

    pop1 = make<QMenu>(this, "pop1");
    // Each action also gets an object name, so it can be found by name like the widgets.
    auto item = [this](const char* name, const QString& caption, void (TFormftgl::*slot)()) {
        QAction* a = pop1->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N1 = item("N1", u"出车登记"_s, &TFormftgl::N1Click);
    N2 = item("N2", u"回车登记"_s, &TFormftgl::N2Click);
    pop1->addSeparator();
    N4 = item("N4", u"加油登记"_s, &TFormftgl::N4Click);
    pop1->addSeparator();
    N6 = item("N6", u"维修登记"_s, &TFormftgl::N6Click);
    N7 = item("N7", u"维修取车"_s, &TFormftgl::N7Click);
    pop1->addSeparator();
    N9 = item("N9", u"规费管理"_s, &TFormftgl::N9Click);
    pop1->addSeparator();
    N11 = item("N11", u"病事假记录"_s, &TFormftgl::N11Click);

    connect(spSkinButton1, &QPushButton::clicked, this, &TFormftgl::spSkinButton1Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormftgl::spSkinButton1Click);
    connect(spSkinButton13, &QPushButton::clicked, this, &QWidget::close);
    // Reports a change of the current row by mouse or keyboard. Row -1 means that nothing is
    // current and is ignored.
    connect(ImageEnMView1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ImageEnMView1ImageSelect(row);
    });
    // A click on the thumbnail that is already selected (its pop-up timed out,
    // or 刷新 selected it again quietly) shows the pop-up again.
    connect(ImageEnMView1, &QListWidget::clicked, this, [this](const QModelIndex& i) {
        // pressedRow_ keeps one click from raising the pop-up twice. With row 2 current, a click
        // on row 5 reports the change above and arrives here with pressedRow_ still 2, so nothing
        // more happens. A second click on row 5 changes no row, but pressedRow_ is now 5 and the
        // pop-up is shown from here.
        if (i.isValid() && i.row() == pressedRow_)
            ImageEnMView1ImageSelect(i.row());
    });
    // Mouse events of an item view go to its viewport, not to the list itself. Qt calls the filter
    // installed last first, so this one sees a press before the list moves its current row.
    ImageEnMView1->viewport()->installEventFilter(this);
}

TFormftgl::~TFormftgl() {
    // The pointer is compared first because closeEvent may already have released it and a newer
    // board may have taken its place.
    if (Formftgl == this)
        Formftgl = nullptr;
}

void TFormftgl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window gets a show event each time it is shown again. The flag limits FormShow to the
    // first one, so the filters and the selection outlast hiding and showing.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TFormftgl::closeEvent(QCloseEvent* e) {
    MSNPopUp->ClosePopUps();
    QWidget::closeEvent(e);
    // Released on closing and not just in the destructor, since deletion can come later; until
    // then ShowStatusBoard would take the closed board for an open one.
    if (Formftgl == this)
        Formftgl = nullptr;
}

bool TFormftgl::eventFilter(QObject* o, QEvent* e) {
    if (o == ImageEnMView1->viewport() && e->type() == QEvent::MouseButtonPress)
        pressedRow_ = ImageEnMView1->currentRow(); // before the press changes the selection
    if (o == ImageEnMView1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        // The double-click ends here and does not reach the list. Its first press has already made
        // the thumbnail current, so the menu applies to the vehicle under the mouse.
        ImageEnMView1DblClick();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TFormftgl::FormShow() {
    selected_ = -1;
    // The brand, model and fleet lists as the vehicles hold them now; they are
    // not refilled before the board opens again.
    const std::pair<QComboBox*, const char*> lists[] = {{cb2, "clpp"}, {cb3, "clxh"}, {cb4, "sscd"}};
    db::Query* q = dbhouse->qcx;
    for (const auto& [box, column] : lists) {
        box->clear();
        box->addItem(All);
        // The column comes from the fixed table above and not from input, so it can be joined into
        // the statement; a column name cannot be bound as a parameter.
        q->OpenWith(u"select distinct "_s + QLatin1String(column) + u" from cl_cldab"_s);
        for (q->First(); !q->Eof(); q->Next())
            box->addItem(q->Fields(0).AsString());
        q->Close();
    }
    // The conditions are passed outright instead of being read from the boxes, which are set back
    // to 所有 just below. The board opens with every state, brand, model and fleet.
    FillBoard(QString(), All, All, All, All);
    for (QComboBox* c : {cb1, cb2, cb3, cb4})
        c->setCurrentIndex(0);
}

void TFormftgl::FillBoard(const QString& plate, const QString& state, const QString& brand, const QString& model,
                          const QString& fleet) {
    QString sql = u"select * from cl_cldab where cphm like :cphm  "_s;
    QVariantMap values{{u"cphm"_s, Search::likePrefix(plate)}};
    const std::pair<const QString*, const char*> conds[] = {
        {&state, "dqzt"}, {&brand, "clpp"}, {&model, "clxh"}, {&fleet, "Sscd"}};
    // Each filter that is not 所有 adds one condition, with the column name serving as the parameter
    // name too. State 可用 with the rest at 所有 gives "where cphm like :cphm and dqzt= :dqzt order by
    // clpp", and the value goes in as a bound parameter.
    for (const auto& [value, column] : conds) {
        if (*value == All)
            continue;
        const QString c = QLatin1String(column);
        sql += u" and "_s + c + u"= :"_s + c + u" "_s;
        values.insert(c, *value);
    }
    sql += u" order by clpp "_s;
    db::Query* q = dbhouse->qcx;
    q->OpenWith(Search::escapeLikes(sql), values);

    // The pictures are read afresh on every redraw.
    QHash<QString, QIcon> pictures;
    // Clearing and refilling would otherwise report row changes, which would overwrite selected_
    // and raise pop-ups. Because the signals are held back, redraw can still find the old
    // position.
    const QSignalBlocker block(ImageEnMView1);
    ImageEnMView1->clear();
    plates_.clear();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString path = PictureOf(q->FieldByName(u"Dqzt"_s).AsString());
        // Each file is loaded once per redraw and its icon shared, so two hundred vehicles need at
        // most four loads.
        if (!pictures.contains(path))
            pictures.insert(path, LoadPicture(path, ImageEnMView1->iconSize()));
        const QString cphm = q->FieldByName(u"cphm"_s).AsString();
        const QString caption = cphm.trimmed() + u" "_s + q->FieldByName(u"clpp"_s).AsString().trimmed();
        auto* item = new QListWidgetItem(pictures.value(path), caption, ImageEnMView1);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        item->setData(Qt::UserRole, path);
        // Exactly one plate goes in for each item, in the same order. A row skipped here but drawn
        // above would shift the menu actions to the wrong vehicle.
        plates_ << cphm.trimmed();
    }
    q->Close();
}

void TFormftgl::redraw() {
    // selected_ survives the refill. If it is 7 and the new filter leaves five thumbnails, nothing
    // is selected and actionPlate returns an empty plate; once the board holds eight or more
    // again, position 7 is selected once more.
    FillBoard(Edit2->text(), cb1->currentText(), cb2->currentText(), cb3->currentText(), cb4->currentText());
    // The same position is selected again, quietly; beyond the last thumbnail nothing is.
    if (selected_ >= 0 && selected_ < ImageEnMView1->count()) {
        const QSignalBlocker block(ImageEnMView1);
        ImageEnMView1->setCurrentRow(selected_);
    }
}

void TFormftgl::spSkinButton1Click() {
    redraw();
}

void TFormftgl::ImageEnMView1ImageSelect(int index) {
    if (index < 0 || index >= plates_.size())
        return;
    selected_ = index;
    const QString plate = plates_[index];
    // The vehicle stays open in qls while its latest dispatch, repair or leave record is read
    // through qy, because the text below takes values from both.
    db::Query* q = dbhouse->qls;
    q->OpenWith(u"select * from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
    MSNPopUp->ClosePopUps();
    // A vehicle that is no longer stored gives an empty state, which matches no entry of the table
    // and ends at the return below.
    const QString state = q->IsEmpty() ? QString() : q->FieldByName(u"Dqzt"_s).AsString();
    // Ties a state to the query for its records and to the four labels and columns shown from
    // them. Each query sorts by start date ascending, so the last row is the latest record.
    struct Related {
        const QString* state;
        QString sql;
        const char* lines[4][2];
    };
    static const Related related[] = {
        {&Out,
         u"select * from cl_ccdjb where cphm= :cphm order by ccsj"_s,
         {{"出车时间：", "ccsj"}, {"目的地：", "toaddr"}, {"出车原因：", "Ccyy"}, {"预计回车时间：", "Yjhcsj"}}},
        {&InRepair,
         u"select * from cl_wbjlb where cphm= :cphm order by sxrq"_s,
         {{"送修日期：", "sxrq"}, {"修理厂名：", "Xlcmc"}, {"送修原因：", "sxyy"}, {"预计取车时间：", "Yjqcrq"}}},
        {&Other,
         u"select * from cl_bsjb where cphm= :cphm order by kssj"_s,
         {{"开始时间：", "kssj"}, {"结束时间：", "jssj"}, {"驾驶员编号：", "Jsrbh"}, {"驾驶员姓名：", "Jsrxm"}}},
    };
    // Stays null for 可用, whose pop-up has just the seven general lines.
    const Related* more = nullptr;
    for (const Related& r : related)
        if (*r.state == state)
            more = &r;
    if (state != Available && !more) {
        q->Close();
        return; // no pop-up for an unlisted state (or a vehicle gone since the redraw)
    }
    db::Query* rq = dbhouse->qy;
    if (more) {
        rq->OpenWith(more->sql, {{u"cphm"_s, plate}});
        rq->Last();
    }
    QString text;
    try {
        // The plate is already known, so its entry has no column and the value is used directly.
        const std::pair<const char*, const char*> head[] = {
            {"车牌号：", nullptr}, {"车型号：", "clxh"}, {"颜色：", "clys"}, {"类型：", "cllx"},
            {"载重吨：", "zzd"},   {"座位数：", "zws"},  {"油耗：", "clyh"}};
        for (const auto& [label, column] : head)
            text += QString::fromUtf8(label) + (column ? q->FieldByName(QLatin1String(column)).AsString() : plate) +
                    u"\r\n"_s;
        if (more) {
            // A state without any matching record still shows its four labels, with nothing after
            // them.
            QStringList lines;
            for (const auto& line : more->lines)
                lines << QString::fromUtf8(line[0]) +
                             (rq->IsEmpty() ? QString() : rq->FieldByName(QLatin1String(line[1])).AsString());
            text += lines.join(u"\r\n"_s);
        }
    } catch (const db::DbError&) {
        q->Close();
        rq->Close();
        return; // a record that cannot be shown gives no pop-up
    }
    q->Close();
    rq->Close();
    // 140 by 220 at least, larger where the lines need it: a departure time or
    // "预计回车时间：" with its date-time neither wraps nor is cut.
    const QFontMetrics fm(MSNPopUp->Font);
    const QFontMetrics tfm(MSNPopUp->TitleFont);
    const QStringList shown = text.split(u"\r\n"_s);
    // The title is measured in its own font, with 24 added for the close button, and competes with
    // the text lines for the greatest width.
    int widest = tfm.horizontalAdvance(u"车辆状态："_s + state) + 24; // beside the close button
    for (const QString& line : shown)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // A widest line of 100 gives 128 and so the minimum of 140; one of 180 gives 208.
    MSNPopUp->Width = std::max(140, widest + 12 + 16);
    // The general lines each end in a line break, so the split counts 8 entries for 可用 and 11 for
    // the other states. With a line spacing and a title height of 16, 8 lines need 196 and get the
    // minimum of 220, while 11 lines need 244.
    MSNPopUp->Height = std::max(220, int(shown.size()) * fm.lineSpacing() + tfm.height() + 12 + 40);
    MSNPopUp->TextAlignment = Qt::AlignLeft;
    MSNPopUp->TimeOut = 7;
    MSNPopUp->Title = u"车辆状态："_s + state;
    MSNPopUp->Text = text;
    MSNPopUp->ShowPopUp();
}

void TFormftgl::ImageEnMView1DblClick() {
    // popup returns at once; the chosen action runs later from its triggered signal and takes the
    // plate from selected_ at that time.
    pop1->popup(QCursor::pos());
}

// ---- the actions ----

QString TFormftgl::actionPlate() const {
    // selected_ can lie beyond the end after a filter has shortened the board, so it is checked
    // against the plates as they are now. The callers take an empty plate as nothing to do.
    if (ImageEnMView1->count() == 0 || selected_ < 0 || selected_ >= plates_.size())
        return {};
    return plates_[selected_];
}

QString TFormftgl::stateOf(const QString& plate) const {
    // Reads the state now stored, since the picture may be out of date by the time an action is
    // chosen. An unknown plate gives an empty string, which equals none of the states that the
    // actions ask for.
    db::Query* q = dbhouse->qcx;
    q->OpenWith(u"select * from cl_cldab where cphm= :cphm "_s, {{u"cphm"_s, plate}});
    const QString s = q->IsEmpty() ? QString() : q->FieldByName(u"Dqzt"_s).AsString();
    q->Close();
    return s;
}

QString TFormftgl::unitOf(const QString& plate) const {
    return VehicleUnit(plate);
}

bool TFormftgl::stateIs(const QString& plate, const QString& state, const QString& message) const {
    if (stateOf(plate) == state)
        return true;
    Prompt::ShowMessage(message);
    return false;
}

void TFormftgl::N1Click() {
    const QString plate = actionPlate();
    // The plate is tested first, so a menu choice without a selected vehicle ends quietly instead
    // of showing the state message.
    if (plate.isEmpty() || !stateIs(plate, Available, u"此车目前状态,不能出车！"_s))
        return;
    CloseOtherFormsExceptStatus();
    const QString unit = unitOf(plate);
    // Plate and unit are captured by value, so the fill does not depend on the board's list or
    // selection while the window opens.
    OpenFilled(u"TFormccdj"_s, this, [plate, unit](QWidget* w) {
        SetText(w, "Edit1", plate);
        SetText(w, "Edit20", unit);
    });
    redraw();
}

void TFormftgl::N2Click() {
    const QString plate = actionPlate();
    if (plate.isEmpty() || !stateIs(plate, Out, u"此车目前状态,不能回车,请您确认此车状态！"_s))
        return;
    // The return of the vehicle's last dispatch (by iid); a vehicle out
    // without any dispatch row has nothing to return.
    if (!RegisterReturn(this, plate)) {
        Prompt::ShowMessage(u"此车没有未回车的出车登记记录，不能进行回车登记！请核对此车状态。"_s);
        return;
    }
    redraw();
}

void TFormftgl::N4Click() {
    const QString plate = actionPlate();
    // Refuelling is open to a vehicle in any state, so there is no state test here.
    if (plate.isEmpty())
        return;
    OpenRefuelFor(this, plate);
}

void TFormftgl::N6Click() {
    const QString plate = actionPlate();
    if (plate.isEmpty() || !stateIs(plate, Available, u"目前此车状态不能进行维修登记！"_s))
        return;
    MSNPopUp->ClosePopUps();
    const QString unit = unitOf(plate);
    OpenFilled(u"TFormxzwb"_s, this, [plate, unit](QWidget* w) {
        SetText(w, "Edit1", plate);
        SetText(w, "edit21", unit);
    });
    redraw();
}

void TFormftgl::N7Click() {
    const QString plate = actionPlate();
    if (plate.isEmpty())
        return;
    // Closed before the state test, so the pop-up is gone when the message appears.
    MSNPopUp->ClosePopUps();
    if (!stateIs(plate, InRepair, u"此车不是维修状态，不能取车！"_s))
        return;
    // The repair orders are read only where the pick-up window is built.
    if (WindowRegistry::has(u"TFormqcgl"_s)) {
        db::Query* q = dbhouse->qy;
        // The order not yet picked up comes last: numbers of different clerks do
        // not sort by time, and a finished order must not be picked up again.
        q->OpenWith(u"select * from cl_wbjlb where cphm= :cphm order by (qcrq is null), djh"_s, {{u"cphm"_s, plate}});
        QString djh;
        if (!q->IsEmpty()) {
            q->Last();
            djh = q->FieldByName(u"djh"_s).AsString();
        }
        // The number is copied and the shared query closed before the window opens, as that window
        // may need the query itself.
        q->Close();
        OpenFilled(u"TFormqcgl"_s, this, [plate, djh](QWidget* w) {
            // The click comes before the two texts, so whatever its handler does to the fields,
            // the plate and the order number are set last.
            if (auto* ini = child<QAbstractButton>(w, "ini"))
                ini->click();
            SetText(w, "Edit1", plate);
            SetText(w, "Edit20", djh);
        });
    }
    redraw();
}

void TFormftgl::N9Click() {
    const QString plate = actionPlate();
    if (plate.isEmpty())
        return;
    // Fees can be entered in any state; there is no state test, and the board is not redrawn
    // afterwards.
    const QString unit = unitOf(plate);
    OpenFilled(u"TFormxzgf"_s, this, [plate, unit](QWidget* w) {
        SetText(w, "Edit1", plate);
        SetText(w, "Edit20", unit);
    });
}

void TFormftgl::N11Click() {
    const QString plate = actionPlate();
    if (plate.isEmpty() || !stateIs(plate, Available, u"目前此车状态不能进行病事假登记！"_s))
        return;
    // This window takes the plate in Edit2, unlike the others, which take it in Edit1.
    OpenFilled(u"TFormxzbsj"_s, this, [plate](QWidget* w) { SetText(w, "Edit2", plate); });
    redraw();
}
