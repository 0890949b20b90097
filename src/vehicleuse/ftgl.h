#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TMSNPopUp;

// "车辆状态管理信息": every vehicle as a picture of its state with plate and
// brand; selecting one pops up its details for seven seconds, a double-click
// opens the daily actions. The board stays open while the windows that other
// areas open come and go.
class TFormftgl : public QWidget {
    Q_OBJECT
public:
    TFormftgl();
    ~TFormftgl() override;

    QGroupBox* GroupBox1 = nullptr;        // 查询条件
    QLineEdit* Edit2 = nullptr;            // 车牌号 (prefix)
    QComboBox* cb1 = nullptr;              // 状态
    QComboBox* cb2 = nullptr;              // 品牌
    QComboBox* cb3 = nullptr;              // 型号
    QComboBox* cb4 = nullptr;              // 车队
    QPushButton* spSkinButton1 = nullptr;  // 分类查询
    QPushButton* spSkinButton3 = nullptr;  // 刷新
    QPushButton* spSkinButton13 = nullptr; // 返回
    QListWidget* ImageEnMView1 = nullptr;  // the thumbnails (data: the picture's path)
    TMSNPopUp* MSNPopUp = nullptr;
    QMenu* pop1 = nullptr;
    QAction* N1 = nullptr;  // 出车登记
    QAction* N2 = nullptr;  // 回车登记
    QAction* N4 = nullptr;  // 加油登记
    QAction* N6 = nullptr;  // 维修登记
    QAction* N7 = nullptr;  // 维修取车
    QAction* N9 = nullptr;  // 规费管理
    QAction* N11 = nullptr; // 病事假记录

    // The position of the thumbnail selected last (-1: none since opening).
    int selectedIndex() const { return selected_; }
    // The plate of each thumbnail, in board order.
    const QStringList& plates() const { return plates_; }

    void FormShow();
    // Redraws the view with the plate prefix and the state, brand, model and
    // fleet ("所有" adds no condition).
    void FillBoard(const QString& plate, const QString& state, const QString& brand, const QString& model,
                   const QString& fleet);
    void spSkinButton1Click(); // 分类查询 (刷新 does the same)
    // A thumbnail selected by mouse or keyboard: the pop-up of its vehicle.
    void ImageEnMView1ImageSelect(int index);
    void ImageEnMView1DblClick();

    void N1Click();
    void N2Click();
    void N4Click();
    void N6Click();
    void N7Click();
    void N9Click();
    void N11Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The plate of the selected thumbnail; empty when none is selected.
    QString actionPlate() const;
    QString stateOf(const QString& plate) const;
    QString unitOf(const QString& plate) const;
    // State test of an action: the message and false on another state.
    bool stateIs(const QString& plate, const QString& state, const QString& message) const;
    void redraw();
    bool shown_ = false;
    int selected_ = -1;
    int pressedRow_ = -1; // the selected thumbnail when the mouse was last pressed
    QStringList plates_;
};

extern TFormftgl* Formftgl;

// The board's opening: created when Formftgl is empty, else left as it is.
void ShowStatusBoard();

// Opens a window of another area by class name and fills it, by the names of
// its fields, just before it shows (as an opener fills a window between
// creating and showing it). Nothing opens when the window is not built.
bool OpenFilled(const QString& className, QWidget* owner, std::function<void(QWidget*)> fill);
