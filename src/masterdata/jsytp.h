#pragma once
#include "masterdata/picturelist.h"

class QAction;
class QMenu;

// The photos of one driver: listed, added with a name, renamed, deleted, saved
// to a file and opened in the viewer. editcp holds the driver's licence number.
class TFormjsytp : public PictureListWindow {
    Q_OBJECT
public:
    explicit TFormjsytp(QWidget* parent = nullptr);

    QMenu* PopupMenu1;
    QAction* N1;

    void N1Click();

protected:
    void storePicture(const QByteArray& jpeg) override;
};
