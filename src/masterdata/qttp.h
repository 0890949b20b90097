#pragma once
#include "masterdata/picturelist.h"
#include "platform/picture/jpegcodec.h"

// The pictures of one vehicle in cl_cltpb, found by plate. Writers run inside
// the caller's transaction when there is one.
namespace VehiclePictures {
// Appends one picture (JPEG bytes) through qsave2.
void append(const QString& plate, const QString& name, const QByteArray& jpeg);
// Deletes every picture of the plate.
void removeAll(const QString& plate);
// Every picture of the plate replaced by this one, without a name.
void replaceAll(const QString& plate, const QByteArray& jpeg);
// The plate's first picture (on qdctp); a null picture when there is none or it cannot be read.
picture::Picture first(const QString& plate);
} // namespace VehiclePictures

// "其它图片管理": the pictures of the vehicle whose plate is in editcp.
class TFormqttp : public PictureListWindow {
    Q_OBJECT
public:
    explicit TFormqttp(QWidget* parent = nullptr);

protected:
    void storePicture(const QByteArray& jpeg) override;
};
