#include "spbb.h"

#include "platform/db/clock.h"
#include "platform/db/textfmt.h"

#include <QFont>
#include <QPainter>

using namespace Qt::StringLiterals;

QImage ApprovalStamp() {
    QImage img(59, 26, QImage::Format_RGB888);
    img.fill(QColor(255, 255, 0));
    QPainter p(&img);
    QFont f(u"WenQuanYi Micro Hei"_s);
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(139, 0, 0));
    p.drawText(img.rect(), Qt::AlignCenter, u"同意"_s);
    return img;
}

TFormspbb::TFormspbb() : printDate(u"打印日期："_s + DateToStr(Clock::today())) {}

bool TFormspbb::Preview() {
    return false;
}
