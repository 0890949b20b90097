#pragma once
#include "core/kit/editor.h"
#include "platform/picture/jpegcodec.h"

#include <QDateTime>
#include <QVariantMap>

class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The fields, photo and checks that the add and change windows of an accident
// share (same names, same layout). The photo is stored as JPEG bytes, one row
// per accident, and only when the photo path names a file.
class AccidentEditor : public Editor {
    Q_OBJECT
public:
    QLineEdit* Edit20 = nullptr; // 单位名称 (read-only, filled by "选择")
    QLineEdit* Edit1 = nullptr;  // 文件号--处理号
    QLineEdit* Edit2 = nullptr;  // 车牌号
    QLineEdit* Edit3 = nullptr;  // 驾驶员
    QLineEdit* Edit4 = nullptr;  // 事故日期
    QLineEdit* Edit5 = nullptr;  // 事发地点
    QLineEdit* Edit6 = nullptr;  // 事故说明
    QLineEdit* Edit7 = nullptr;  // 处理情况 (250 characters)
    QLineEdit* Edit8 = nullptr;  // 处理结果 (200 characters)
    QLineEdit* Edit9 = nullptr;  // 定损人
    QLineEdit* Edit10 = nullptr; // 修理地点
    QLineEdit* Edit11 = nullptr; // 责任认定
    QLineEdit* Edit12 = nullptr; // 保险赔金额
    QLineEdit* Edit13 = nullptr; // 备注
    QLineEdit* Edit14 = nullptr; // 照片位置
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;                // 选择照片
    QAction* N2 = nullptr;                // 删除照片
    QPushButton* BitBtn2 = nullptr;       // plate ">>>"
    QPushButton* BitBtn3 = nullptr;       // date ">>>"
    QPushButton* BitBtn4 = nullptr;       // photo ">>>"
    QPushButton* BitBtn5 = nullptr;       // driver ">>>"
    QPushButton* BitBtn10 = nullptr;      // 选择 (unit and vehicle)
    QPushButton* spSkinButton1 = nullptr; // 返回
    QPushButton* spSkinButton2 = nullptr; // 保存 (clicks the hidden BitBtn1)

    // The picture the window shows.
    const picture::Picture& shownPicture() const { return shown_; }

    void BitBtn10Click();
    void ChoosePhotoClick(); // BitBtn4 and N1
    void N2Click();

protected:
    AccidentEditor(QWidget* owner, Mode mode, const QString& caption);

    bool extraChecks() override;
    void clearFields() override;
    // The accident's photo row, when the save carries a photo (same transaction).
    void writePhoto(int riid);
    // The accident's columns (all but iid) as the fields and checks give them.
    QVariantMap values() const;
    void showPicture(const picture::Picture& p, const QString& from);

    struct Values {
        QDateTime date;
        double payout = 0;
    } v_;

    // The JPEG bytes the save will store (empty: the stored photo stays); false
    // when the named picture is refused, before anything is written.
    bool preparePhoto();

    QGridLayout* photoBox_ = nullptr;

private:
    picture::Picture shown_;
    QString shownFrom_; // the file the shown picture stands for
    QByteArray photo_;
};

// "新增事故": adds accidents; stays open, emptied for the next one.
class TFormxzsg : public AccidentEditor {
    Q_OBJECT
public:
    explicit TFormxzsg(QWidget* owner = nullptr);

protected:
    void afterWrite() override;
    void clearFields() override;
};

// The accident list shows every accident after an add or change window saved.
extern const QString AllAccidentsSql;
// The scratch file the stored photo of an accident opened for change goes through.
QString AccidentPhotoScratchFile();
