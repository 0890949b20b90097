#pragma once
#include "reportlayout.h"

#include <QString>

// Report template files (report/*.rmf beside the program): a small text format
// of our own, UTF-8, one record per line.
//
//   # a comment; blank lines are ignored, indentation is free
//   marvolt-report 1                       first record: the format and its version
//   report title="出车单" paper=A4 orientation=portrait margins=10,10,10,10
//          columns=1 gap=0 font="WenQuanYi Micro Hei" size=9 name=st
//   band pageheader height=20              starts a band; the items that follow belong to it
//     text name=QRLabel1 x=0 y=0 w=190 h=8 size=16 bold align=center text="{OrganisationName}"
//   group field=cphm                       starts a group (outermost first); its bands follow
//   band groupheader height=6
//     field x=0 y=0 w=40 h=6 field=cphm text="车牌号：{value}"
//   band groupchild height=6
//   band groupfooter height=6
//     sum x=100 y=0 w=30 h=6 field=je format=0.00 align=right frame=LTRB
//   band detail height=6
//   band summary height=8
//   band pagefooter height=6
//     text x=0 y=0 w=190 h=6 align=center text="第{page}页 共{pages}页"
//
// Records: report, band <kind>, group, and the items text, field, sum, count,
// line, box, image. A record is a keyword followed by key=value pairs and flags;
// a value with spaces or quotes is written in double quotes with \" \\ \n escapes.
// Band kinds: pageheader title columnheader groupheader groupchild groupfooter
// detail summary pagefooter (the group bands belong to the last group record).
// Item keys: name x y w h (mm) text field var format pen font size align
// (left|center|right) frame (any of LTRB) color (#rrggbb); flags: bold italic wrap.
// In texts {page} {pages} {date} {time} and {Variable} are filled at print time,
// {value} is the item's value and {{ is a single brace.
// Settings a record does not know are kept as written, and comment and blank
// lines stay with the record after them: a template read and written again
// keeps both (the designer saves through templateText).
namespace report {

// Throws ReportError naming the file and line of a fault.
Layout parseTemplate(const QString& text, const QString& source = {});
Layout loadTemplate(const QString& path);
QString templateText(const Layout& layout);
// Replaces the file only when it was written whole.
bool saveTemplate(const Layout& layout, const QString& path, QString* error = nullptr);

} // namespace report
