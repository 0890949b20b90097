/*
 * Sets up the inspection editor to change stored cl_yjjlb rows.
 */
#include "xgnj.h"

using namespace Qt::StringLiterals;

TFormxgnj::TFormxgnj(QWidget* owner) : InspectionEditor(owner, Mode::Change, u"修改年检"_s) {
    changesRecordOf(u"cl_yjjlb"_s);
}
