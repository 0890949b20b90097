/*
 * Imports master data and records from the first worksheet of an Excel workbook, driven by a table
 * of layouts. A button passes its kind to importKind, which loads the sheet, compares row 1 with
 * the headings built from the same layout, and gives the rows from 2 on to importRow. That
 * replaces the stored records with the row's key and, for inspections and insurance, their ledger
 * lines and due rows too. The workbook runs in one transaction, so an error in one row leaves the
 * database as it was.
 */
#include "dyzl.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/ledger.h"
#include "core/paths.h"
#include "core/pinyin.h"
#include "core/temp.h"
#include "platform/db/clock.h"
#include "platform/db/textfmt.h"
#include "platform/db/transaction.h"
#include "platform/spreadsheet/workbookreader.h"
#include "platform/ui/prompt.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// How a target column gets its value from the row.
enum class Conv {
    Text,         // the trimmed cell text, also when empty
    Number,       // the text as a number; 0 when it is none
    Date,         // the text as a date-time; today (midnight) when it is none
    DateRequired, // as Date, but a text that is no date stops the import
    DateOrNull,   // empty: NULL; a text that is no date stops the import
    InspectionNo, // the cell text, or a new "NJ" number when it is empty
    PinyinOf,     // the mnemonic letters of the column's text
    Fixed,        // a constant
    Operator,     // the logged-in operator's code
};

// Entries are filled by position, so the order of these members must not change. Two fields may
// read the same column: for employees both pyzjh and Ygxm come from B, one as mnemonic letters and
// one as text.
struct Field {
    const char* name; // target column (also the parameter name)
    Conv conv;
    // 0 means that no cell is read, as for Fixed and Operator.
    char col = 0;                // source column letter
    // Stays empty on a second field of the same column and on fields without a column;
    // ImportTemplates skips such fields when it builds the headings.
    const char* heading = "";    // the template's heading of the source column
    const char* value = nullptr; // Fixed
};

// A template column that is not imported. It still needs its heading here, because headingMismatch
// would otherwise expect a blank cell and refuse the template.
struct Unread {
    char col;
    const char* heading;
};

struct Values;
using AfterInsert = void (*)(const Values& v, int iid);
using RemoveDependents = void (*)(int iid);

// Everything that differs between the kinds of import, so importRow needs no branch per kind.
// dependentsSql and removeDependents must be set together: importRow calls the function whenever
// the statement is present.
struct Layout {
    ImportKind kind;
    const char* button;
    const char* templateFile;
    const char* table;
    const char* deleteSql;
    // The first name is the parameter as spelled in deleteSql and dependentsSql, the second the
    // field as spelled in fields. They can differ in case, as in cphm and Cphm, and the field
    // lookup is case-sensitive.
    std::vector<std::pair<const char*, const char*>> keys; // parameter, field
    // One character per column letter: "AC" skips a row when A or C is empty.
    const char* required;                                  // columns that must hold text for an insert
    std::vector<Field> fields;
    std::vector<Unread> unread;
    // Records with the key about to be deleted: their ledger lines and due rows go with them.
    const char* dependentsSql = nullptr;
    RemoveDependents removeDependents = nullptr;
    AfterInsert afterInsert = nullptr;
};

// The converted cells of one row by field name. A name that is not in the map gives an empty text,
// 0 or an invalid date instead of an error, and the lookup is case-sensitive: inspections use Bz,
// insurance bz.
struct Values {
    QVariantMap map;
    QString text(const char* f) const { return map.value(QLatin1String(f)).toString(); }
    double number(const char* f) const { return map.value(QLatin1String(f)).toDouble(); }
    QDateTime date(const char* f) const { return map.value(QLatin1String(f)).toDateTime(); }
};

// A row the import cannot take: the message names the row and the cell.
struct RowError {
    QString message;
};

// These texts are stored in the ledger line and used again to delete it, and postFeeLine compares
// with this one to find the source. Lines already posted under an old text would no longer match
// after a change.
const QString kInspectionFee = u"年检费用"_s;
const QString kInsuranceFee = u"投保费用"_s;

// Undoes what postInspection writes for a record. Whatever is added there has to be removed here,
// or importing the same inspection again leaves the old entry behind.
void removeInspectionDependents(int iid) {
    DueRows::deleteInspection(iid);
    Ledger::Delete(Ledger::Source::Inspection, iid, kInspectionFee);
}

void removeInsuranceDependents(int iid) {
    DueRows::deleteInsurance(iid);
    Ledger::Delete(Ledger::Source::Insurance, iid, kInsuranceFee);
}

// The record's fee line: the plate, handler and unit of the record, a cost.
void postFeeLine(const Values& v, int iid, const QString& fylb, const char* dateField, const char* amountField) {
    Ledger::Line l;
    // Any fee other than the inspection fee is booked as insurance, so a third kind of fee needs
    // its own case here.
    l.source = fylb == kInspectionFee ? Ledger::Source::Inspection : Ledger::Source::Insurance;
    // Ties the line to the inserted record; a later import finds the line by this iid when it
    // replaces the record.
    l.riid = iid;
    l.cphm = v.text("Cphm");
    l.fsrq = v.date(dateField).date();
    l.fylb = fylb;
    l.je = v.number(amountField);
    l.jsrxm = v.text("Jsr");
    l.czy = CurrentOperatorCode;
    l.sscd = v.text("sscd");
    Ledger::Post(l);
}

void postInspection(const Values& v, int iid) {
    postFeeLine(v, iid, kInspectionFee, "Njrq", "Njfy");
    DueRows::InspectionDue d;
    d.riid = iid;
    d.cphm = v.text("Cphm");
    d.njrq = v.date("Njrq");
    d.xcnjrq = v.date("Dqrq"); // invalid (no due date) when the workbook gives none
    // Also holds a newly claimed number, because importRow puts it into the map before the insert.
    d.njh = v.text("Njh");
    d.njje = v.number("Njfy");
    d.cgsmc = v.text("Cgsmc");
    d.sscd = v.text("sscd");
    d.bz = v.text("Bz");
    DueRows::insertInspection(d);
}

void postInsurance(const Values& v, int iid) {
    postFeeLine(v, iid, kInsuranceFee, "Tbrq", "Tbje");
    DueRows::InsuranceDue d;
    d.riid = iid;
    d.cphm = v.text("Cphm");
    d.tbrq = v.date("Tbrq");
    d.tbdh = v.text("Bsdh");
    d.bxzl = v.text("Bszl");
    d.bxje = v.number("Tbje");
    d.bxgs = v.text("Bsgsmc");
    d.dqrq = v.date("Dqrq");
    d.bz = v.text("bz");
    d.sscd = v.text("sscd");
    DueRows::insertInsurance(d);
}

// The seven layouts: which column of the workbook fills which column of the table.
const std::vector<Layout>& Layouts() {
    // Built on the first call and kept for the rest of the run, so the references that layoutOf
    // returns stay valid.
    static const std::vector<Layout> layouts = {
        {ImportKind::Vehicles,
         "BitBtn1",
         "车辆信息导入格式.xls",
         "cl_cldab",
         "delete from cl_cldab  where cphm= :cphm   ",
         {{"cphm", "Cphm"}},
         "A",
         {
             {"Cphm", Conv::Text, 'A', "车牌号码"},   {"Clpp", Conv::Text, 'B', "车辆品牌"},
             {"Clxh", Conv::Text, 'C', "车辆型号"},   {"Clys", Conv::Text, 'D', "车辆颜色"},
             {"Cllx", Conv::Text, 'E', "车辆类型"},   {"Zzd", Conv::Number, 'F', "载重吨"},
             {"Zws", Conv::Number, 'G', "座位数"},    {"Clyh", Conv::Number, 'H', "车辆油耗"},
             {"Cslc", Conv::Number, 'I', "初始里程"}, {"Fdjh", Conv::Text, 'J', "发动机号"},
             {"Cjh", Conv::Text, 'K', "车架号"},      {"Gysmc", Conv::Text, 'L', "供应商"},
             {"Gmjg", Conv::Number, 'M', "购入价格"}, {"Gmrq", Conv::Date, 'N', "购入日期"},
             {"Jsyxm", Conv::Text, 'O', "驾驶员"},    {"Ssbm", Conv::Text, 'P', "所属部门"},
             {"Dqzt", Conv::Text, 'Q', "当前状态"},   {"Sscz", Conv::Text, 'R', "所属车主"},
             {"Czsjhm", Conv::Text, 'S', "车主手机"}, {"Sscd", Conv::Text, 'T', "车辆使用单位"},
             {"Ykbh", Conv::Text, 'U', "车辆识别号"}, {"Bz", Conv::Text, 'V', "备注"},
             {"Sfty", Conv::Text, 'W', "是否停用"},   {"sclc", Conv::Number, 'X', "上次里程"},
         },
         {}},
        {ImportKind::Employees,
         "BitBtn3",
         "员工信息导入格式.xls",
         "cl_ygb",
         "delete from cl_ygb  where Ygxm= :Ygxm   ",
         {{"Ygxm", "Ygxm"}},
         "B",
         {
             {"pyzjh", Conv::PinyinOf, 'B'},
             {"Ygxm", Conv::Text, 'B', "员工姓名"},
             {"Bmmc", Conv::Text, 'C', "所属部门"},
             {"zw", Conv::Text, 'D', "职务"},
             {"Xb", Conv::Text, 'E', "性别"},
             {"Csrq", Conv::Text, 'F', "出生日期"},
             {"Mz", Conv::Text, 'G', "民族"},
             {"jg", Conv::Text, 'H', "籍贯"},
             {"Sfzh", Conv::Text, 'I', "身份证号"},
             {"Xl", Conv::Text, 'J', "学历"},
             {"Byxx", Conv::Text, 'K', "院校"},
             {"Tell", Conv::Text, 'L', "联系电话"},
             {"Sjhm", Conv::Text, 'M', "手机"},
             {"Email", Conv::Text, 'N', "邮箱"},
             {"Addr", Conv::Text, 'O', "住址"},
             {"Rzrq", Conv::Text, 'P', "入职日期"},
             {"bz", Conv::Text, 'Q', "备注"},
             {"Sfty", Conv::Fixed, 0, "", "否"},
         },
         {{'A', "序号（不导入）"}}},
        {ImportKind::Drivers,
         "BitBtn4",
         "驾驶员导入格式.xls",
         "cl_jsyb",
         "delete from cl_jsyb  where Ygxm= :Ygxm   ",
         {{"Ygxm", "Ygxm"}},
         "B",
         {
             {"Pyzjh", Conv::PinyinOf, 'B'},        {"Ygxm", Conv::Text, 'B', "驾驶员姓名"},
             {"Bmmc", Conv::Text, 'C', "所属部门"}, {"zw", Conv::Text, 'D', "职务"},
             {"Xb", Conv::Text, 'E', "性别"},       {"Csrq", Conv::Text, 'F', "出生日期"},
             {"Mz", Conv::Text, 'G', "民族"},       {"jg", Conv::Text, 'H', "籍贯"},
             {"Sfzh", Conv::Text, 'I', "身份证号"}, {"Xl", Conv::Text, 'J', "学历"},
             {"Byxx", Conv::Text, 'K', "院校"},     {"Tell", Conv::Text, 'L', "联系电话"},
             {"Sjhm", Conv::Text, 'M', "手机"},     {"Email", Conv::Text, 'N', "邮箱"},
             {"Addr", Conv::Text, 'O', "住址"},     {"Rzrq", Conv::Date, 'P', "入职日期"},
             {"Sfty", Conv::Fixed, 0, "", "否"},    {"Jsyzh", Conv::Text, 'R', "驾驶证证码"},
             {"Fzrq", Conv::Date, 'S', "领证日期"}, {"Yxqx", Conv::Number, 'T', "有效期限"},
             {"Zjcx", Conv::Text, 'U', "准驾车型"}, {"Fzjg", Conv::Text, 'V', "发证机关"},
             {"Jl", Conv::Number, 'W', "驾龄"},     {"Nsdq", Conv::Date, 'X', "年审到期"},
             {"bz", Conv::Text, 'Y', "备注"},
         },
         {{'A', "序号（不导入）"}, {'Q', "是否停用（不导入）"}}},
        {ImportKind::Partners,
         "BitBtn5",
         "往来单位导入格式.xls",
         "cl_wldwb",
         "delete from cl_wldwb  where Gsmc= :Gsmc   ",
         {{"Gsmc", "Gsmc"}},
         "B",
         {
             {"Gsmc", Conv::Text, 'B', "单位名称"},
             {"Pyzjh", Conv::PinyinOf, 'B'},
             {"Dwlx", Conv::Text, 'C', "类型"},
             {"Dwdz", Conv::Text, 'D', "地址"},
             {"Yzbm", Conv::Text, 'E', "邮政编码"},
             {"Tell", Conv::Text, 'F', "电话"},
             {"Czhm", Conv::Text, 'G', "传真"},
             {"Lxr", Conv::Text, 'H', "联系人"},
             {"Gszh", Conv::Text, 'I', "帐号"},
             {"Gskhh", Conv::Text, 'J', "开户行"},
             {"Gswz", Conv::Text, 'K', "网站"},
             {"Email", Conv::Text, 'L', "邮箱"},
             {"Bz", Conv::Text, 'M', "备注"},
             {"Sfty", Conv::Fixed, 0, "", "否"},
         },
         {{'A', "序号（不导入）"}}},
        {ImportKind::Parts,
         "BitBtn6",
         "配件信息导入格式.xls",
         "cl_pjb",
         "delete from cl_pjb  where pjbm= :pjbm and pjmc= :pjmc  ",
         {{"pjbm", "pjbm"}, {"pjmc", "Pjmc"}},
         "C",
         {
             {"pjbm", Conv::Text, 'A', "配件编码"},
             {"Pjmc", Conv::Text, 'C', "配件名称"},
             {"Pyzjh", Conv::PinyinOf, 'C'},
             {"Xhgg", Conv::Text, 'D', "型号规格"},
             {"Jldw", Conv::Text, 'E', "计量单位"},
             {"Dj", Conv::Number, 'F', "价格"},
             {"czy", Conv::Operator},
             {"bz", Conv::Text, 'G', "备注"},
             {"sfty", Conv::Fixed, 0, "", "否"},
         },
         {{'B', "助记符（不导入）"}}},
        {ImportKind::Inspections,
         "BitBtn7",
         "年检记录格式.xls",
         "cl_yjjlb",
         "delete from cl_yjjlb  where cphm= :cphm and njrq= :njrq  ",
         {{"cphm", "Cphm"}, {"njrq", "Njrq"}},
         "AC",
         {
             {"Cphm", Conv::Text, 'A', "车牌号码"},
             {"Njh", Conv::InspectionNo, 'B', "年检单号"},
             {"Njrq", Conv::DateRequired, 'C', "年检日期"},
             {"Njfy", Conv::Number, 'D', "年检费用"},
             {"Cgsmc", Conv::Text, 'E', "车管所名称"},
             {"Jsr", Conv::Text, 'F', "经手人"},
             {"Dqrq", Conv::DateOrNull, 'G', "到期日期"},
             {"Bz", Conv::Text, 'H', "备注"},
             {"sscd", Conv::Text, 'I', "车辆使用单位"},
             {"czy", Conv::Operator},
         },
         {},
         "select iid from cl_yjjlb where cphm= :cphm and njrq= :njrq ",
         &removeInspectionDependents,
         &postInspection},
        {ImportKind::Insurance,
         "BitBtn8",
         "保险记录格式.xls",
         "cl_bxjlb",
         "delete from cl_bxjlb  where bsdh= :bsdh    ",
         {{"bsdh", "Bsdh"}},
         "B",
         {
             {"Cphm", Conv::Text, 'A', "车牌号码"},
             {"Bsdh", Conv::Text, 'B', "保单号"},
             {"Tbrq", Conv::Date, 'C', "投保日期"},
             {"Bszl", Conv::Text, 'D', "保险种类"},
             {"Bsgsmc", Conv::Text, 'E', "保险公司"},
             {"Tbje", Conv::Number, 'F', "投保金额"},
             {"Jsr", Conv::Text, 'G', "经手人"},
             {"Dqrq", Conv::Date, 'H', "到期日期"},
             {"sscd", Conv::Text, 'I', "车辆使用单位"},
             {"bz", Conv::Text, 'K', "备注"},
             {"czy", Conv::Operator},
         },
         {{'J', "（不导入）"}},
         "select iid from cl_bxjlb where bsdh= :bsdh ",
         &removeInsuranceDependents,
         &postInsurance},
    };
    return layouts;
}

const Layout& layoutOf(ImportKind kind) {
    for (const Layout& l : Layouts())
        if (l.kind == kind)
            return l;
    // A kind without a layout would get the first entry, the vehicles. Give a new kind its entry
    // before a button uses it.
    return Layouts().front();
}

// Worksheet columns count from 1: A gives 1 and X gives 24. Only the single capital letters A to Z
// are valid here.
int columnNumber(char letter) {
    return letter - 'A' + 1;
}

QDateTime todayMidnight() {
    return QDateTime(Clock::today(), QTime(0, 0));
}

// Reads the cells of one row and converts them as the layout says. It keeps a reference to the
// worksheet, so it must not outlive it.
class RowReader {
public:
    RowReader(const Worksheet& ws, int row) : ws_(ws), row_(row) {}
    QString text(char col) const { return ws_.text(row_, columnNumber(col)).trimmed(); }

    // The value of a field; InspectionNo is left for the insert (it draws a number).
    QVariant value(const Field& f) const {
        // Fields without a column get an empty text here, which Fixed and Operator do not look at.
        const QString t = f.col ? text(f.col) : QString();
        switch (f.conv) {
        case Conv::Text:
        case Conv::InspectionNo:
            return t;
        case Conv::Number: {
            double v = 0;
            // Text that is no number becomes 0 and does not stop the import, unlike a bad date in
            // a strict field.
            return TryStrToFloat(t, &v) ? v : 0.0;
        }
        case Conv::Date: {
            const QDateTime d = StrToDateTimeDef(t);
            return d.isValid() ? d : todayMidnight();
        }
        case Conv::DateRequired:
            // In the inspections layout the date column C is also a required column, so importRow
            // has skipped a row with an empty C before this point.
            return t.isEmpty() ? todayMidnight() : strictDate(f, t);
        case Conv::DateOrNull:
            // The null variant is stored as NULL and later read back by postInspection as an
            // invalid date, which means no due date.
            return t.isEmpty() ? QVariant() : QVariant(strictDate(f, t));
        case Conv::PinyinOf:
            return PinyinInitials(t);
        case Conv::Fixed:
            // The constants are UTF-8 literals such as 否; reading them as Latin-1, as is done for
            // the ASCII column names, would garble them.
            return QString::fromUtf8(f.value);
        case Conv::Operator:
            return CurrentOperatorCode;
        }
        return {};
    }

private:
    // Throws for text that is no date. The error passes through importRow up to importKind, which
    // ends the transaction without a commit, so the rows imported before this one are undone as
    // well. Heading and cell text are filled in by one joint arg call, so a % sequence inside the
    // cell is not taken for a placeholder.
    QDateTime strictDate(const Field& f, const QString& t) const {
        const QDateTime d = StrToDateTimeDef(t);
        if (!d.isValid())
            throw RowError{u"第%1行%2列（%3）的“%4”不是有效的日期，导入已取消，没有导入任何数据。"_s.arg(row_)
                               .arg(QLatin1Char(f.col))
                               .arg(QString::fromUtf8(f.heading), t)};
        return d;
    }
    const Worksheet& ws_;
    int row_;
};

// Each field name serves both as column and as parameter, giving insert into
// cl_ygb(pyzjh,Ygxm,...) values(:pyzjh,:Ygxm,...). Only names from the layout enter the statement;
// the cell values are bound through the map, whose keys are the same names.
QString insertSql(const Layout& l) {
    QStringList names, params;
    for (const Field& f : l.fields) {
        names << QLatin1String(f.name);
        params << u":"_s + QLatin1String(f.name);
    }
    return u"insert into %1(%2) values(%3)"_s.arg(QLatin1String(l.table), names.join(QLatin1Char(',')),
                                                  params.join(QLatin1Char(',')));
}

// One row: the delete by key, then the insert with its ledger line and due row.
// False when the row was skipped.
bool importRow(const Layout& l, const Worksheet& ws, int row) {
    const RowReader reader(ws, row);
    // A row without its key or a required column (a totals row, a blank line) is
    // skipped before anything is deleted: an empty key as the delete's condition
    // would take every stored record that has none, with its lines and due rows.
    for (const char* c = l.required; *c; ++c)
        if (reader.text(*c).isEmpty())
            return false;
    Values v;
    // The whole row is converted before anything is deleted, so a bad date is reported before this
    // row has changed the database.
    for (const Field& f : l.fields)
        v.map.insert(QLatin1String(f.name), reader.value(f));
    QVariantMap keys;
    bool keyGiven = false;
    // The keys are taken from the converted values, not from the cell text, so the delete compares
    // an inspection date in the same form in which the insert stores it.
    for (const auto& [param, field] : l.keys) {
        const QVariant k = v.map.value(QLatin1String(field));
        keys.insert(QLatin1String(param), k);
        // One filled key is enough when there are several: a part without a code in A still passes
        // on its name from C.
        if (!k.isNull() && !k.toString().trimmed().isEmpty())
            keyGiven = true;
    }
    if (!keyGiven)
        return false;

    // This has to come before the delete below, since afterwards the statement would no longer
    // find the iids of the replaced records.
    if (l.dependentsSql) {
        db::Query* q = dbhouse->qcx;
        q->OpenWith(QLatin1String(l.dependentsSql), keys);
        // The iids are collected and the query closed first, so removeDependents can run its own
        // statements without disturbing an open result.
        QList<int> replaced;
        for (q->First(); !q->Eof(); q->Next())
            replaced << q->FieldByName(u"iid"_s).AsInteger();
        q->Close();
        for (int iid : replaced)
            l.removeDependents(iid);
    }
    // Deleting by key and inserting again makes the import repeatable. It also means that the last
    // of several rows with the same key wins: if a plate stands in rows 3 and 9, only row 9
    // remains.
    dbhouse->qup->ExecWith(QLatin1String(l.deleteSql), keys);

    // A row without a number claims a new one in the import's write-locked
    // transaction; a number from the workbook stays as it is.
    for (const Field& f : l.fields)
        if (f.conv == Conv::InspectionNo && v.text(f.name).isEmpty())
            v.map.insert(QLatin1String(f.name), ClaimDocumentNo(NextInspectionNo()));
    dbhouse->qins->ExecWith(insertSql(l), v.map);
    // The iid is read directly after the insert and before afterInsert runs, because the ledger
    // line and due row it adds are inserts too and could change the last inserted row.
    if (l.afterInsert)
        l.afterInsert(v, Ledger::InsertedRowIid());
    return true;
}

// Row 1 must carry the template's headings, column by column (trimmed), and
// nothing beyond them: a workbook of another kind is refused before any row is
// read. Empty when the headings match, else the message for the operator.
QString headingMismatch(const ImportTemplate& t, const Worksheet& ws) {
    int wrong = 0;
    // Taking the larger width also catches headings to the right of the template. With 9 template
    // columns and a text in column 10, the expected heading there is blank and the workbook is
    // refused.
    const int last = std::max<int>(int(t.headings.size()), ws.lastColumn());
    // Stops at the first column that differs, which is the one the message names.
    for (int c = 1; c <= last && !wrong; ++c) {
        const QString expected = c <= t.headings.size() ? t.headings[c - 1] : QString();
        if (ws.text(1, c).trimmed() != expected)
            wrong = c;
    }
    if (!wrong)
        return {};
    // Turns a column number into letters, also past Z, because the sheet can be wider than the
    // template. There is no zero digit, hence c - 1: 26 gives Z, and 28 gives B, then (28 - 1) /
    // 26 = 1 gives A, together AB.
    auto letter = [](int c) {
        QString s;
        for (; c > 0; c = (c - 1) / 26)
            s.prepend(QChar(u'A' + (c - 1) % 26));
        return s;
    };
    QStringList layout;
    for (int c = 1; c <= t.headings.size(); ++c)
        layout << letter(c) + u" "_s + t.headings[c - 1];
    const QString expected = wrong <= t.headings.size() ? t.headings[wrong - 1] : QString();
    const QString found = ws.text(1, wrong).trimmed();
    // All six parts are filled in by one arg call, so a % sequence in the workbook's own heading
    // stays as typed.
    return u"所选工作簿不是“%1”的格式，没有导入任何数据。\n"
           "第1行%2列应为%3，实为%4。\n"
           "请按“导入模板”中的“%5”编辑，第1行的标题依次为：\n%6"_s.arg(
               QFileInfo(t.fileName).completeBaseName(), letter(wrong),
               expected.isEmpty() ? u"空白"_s : u"“"_s + expected + u"”"_s,
               found.isEmpty() ? u"空白"_s : u"“"_s + found + u"”"_s, t.fileName, layout.join(u"、"_s));
}

} // namespace

// Derives the heading row of each template from the layouts that also drive the reading, so moving
// a field to another column changes the check along with it.
std::vector<ImportTemplate> ImportTemplates() {
    std::vector<ImportTemplate> out;
    for (const Layout& l : Layouts()) {
        QStringList headings;
        auto put = [&headings](char col, const char* heading) {
            const int i = columnNumber(col) - 1;
            // The fields do not come in column order, so the list grows with blanks up to the
            // column needed. For employees B comes first and makes two entries, the first blank; A
            // is filled at the end from the unread columns.
            while (headings.size() <= i)
                headings << QString();
            headings[i] = QString::fromUtf8(heading);
        };
        // Fields without a column or heading are passed over; a mnemonic field would otherwise
        // blank the heading its text field has set for the same column.
        for (const Field& f : l.fields)
            if (f.col && *f.heading)
                put(f.col, f.heading);
        for (const Unread& u : l.unread)
            put(u.col, u.heading);
        out.push_back({l.kind, QString::fromUtf8(l.templateFile), headings});
    }
    return out;
}

QString ImportTemplateFolder() {
    // No separator is added here, so ProgramDir::path() has to end with one.
    return ProgramDir::path() + u"导入模板"_s;
}

TFormdyzl::TFormdyzl(QWidget* owner) : QDialog(owner) {
    setObjectName(u"Formdyzl"_s);
    setWindowTitle(u"导入资料信息"_s);
    setModal(true);
    // No border icons: the dialog is left by "返回".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    BitBtn1 = make<QPushButton>(this, "BitBtn1", u"导入车辆信息"_s);
    BitBtn3 = make<QPushButton>(this, "BitBtn3", u"导入员工信息"_s);
    BitBtn4 = make<QPushButton>(this, "BitBtn4", u"导入驾驶员信息"_s);
    BitBtn5 = make<QPushButton>(this, "BitBtn5", u"导入往来单位"_s);
    BitBtn6 = make<QPushButton>(this, "BitBtn6", u"导入配件信息"_s);
    BitBtn7 = make<QPushButton>(this, "BitBtn7", u"导入年检记录"_s);
    BitBtn8 = make<QPushButton>(this, "BitBtn8", u"导入保险记录"_s);
    BitBtn2 = make<QPushButton>(this, "BitBtn2", u"返回"_s);
    // The inspection import stays connected and working; only its button is not offered.
    BitBtn7->setVisible(false);

    Label2 = make<QLabel>(this, "Label2", u"车辆信息导入格式"_s);
    Label1 = make<QLabel>(this, "Label1", u"员工信息导入格式"_s);
    Label3 = make<QLabel>(this, "Label3", u"驾驶员导入格式"_s);
    Label4 = make<QLabel>(this, "Label4", u"往来单位导入格式"_s);
    Label7 = make<QLabel>(this, "Label7", u"配件信息导入格式"_s);
    Label8 = make<QLabel>(this, "Label8", u"年检记录格式"_s);
    Label9 = make<QLabel>(this, "Label9", u"保险记录格式"_s);
    Label5 =
        make<QLabel>(this, "Label5", u"提示：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，请严格参照"_s);
    Label6 = make<QLabel>(this, "Label6", u"上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"_s);
    pg1 = make<QProgressBar>(this, "pg1");
    pg1->setRange(0, 100);
    pg1->setValue(0);
    pg1->setTextVisible(false);

    auto* grid = new QGridLayout;
    const QList<QPair<QPushButton*, QLabel*>> rows = {{BitBtn1, Label2}, {BitBtn3, Label1}, {BitBtn4, Label3},
                                                      {BitBtn5, Label4}, {BitBtn6, Label7}, {BitBtn7, Label8},
                                                      {BitBtn8, Label9}};
    int r = 0;
    for (const auto& [button, label] : rows) {
        grid->addWidget(button, r, 0);
        grid->addWidget(label, r, 1);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(u"color: blue; text-decoration: underline;"_s);
        // A QLabel has no clicked signal, so its mouse events are watched by the dialog.
        // formatLabels_ is the list by which eventFilter recognises these labels.
        label->installEventFilter(this);
        formatLabels_ << label;
        ++r;
    }
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(Label5);
    v->addWidget(Label6);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(BitBtn2);
    v->addLayout(h);
    v->addWidget(pg1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormdyzl::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormdyzl::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormdyzl::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormdyzl::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormdyzl::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormdyzl::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormdyzl::BitBtn8Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormdyzl::BitBtn2Click);
}

void TFormdyzl::BitBtn1Click() {
    importKind(ImportKind::Vehicles);
}
void TFormdyzl::BitBtn3Click() {
    importKind(ImportKind::Employees);
}
void TFormdyzl::BitBtn4Click() {
    importKind(ImportKind::Drivers);
}
void TFormdyzl::BitBtn5Click() {
    importKind(ImportKind::Partners);
}
void TFormdyzl::BitBtn6Click() {
    importKind(ImportKind::Parts);
}
void TFormdyzl::BitBtn7Click() {
    importKind(ImportKind::Inspections);
}
void TFormdyzl::BitBtn8Click() {
    importKind(ImportKind::Insurance);
}
void TFormdyzl::BitBtn2Click() {
    close();
}

void TFormdyzl::LabelClick() {
    // Every format label opens the same folder, not the single template it names.
    Desktop::open(ImportTemplateFolder());
}

bool TFormdyzl::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast to QMouseEvent is valid only for mouse events. For
    // an object that is no label, qobject_cast gives null, which is not in the list.
    if (event->type() == QEvent::MouseButtonRelease && formatLabels_.contains(qobject_cast<QLabel*>(watched)) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LabelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormdyzl::importKind(ImportKind kind) {
    const QString path = FileDialogs::getOpenFileName(this, u"打开"_s, ProgramDir::path(), u"excel (*.xls *.xlsx)"_s);
    // An empty path means the operator cancelled, so nothing is reported.
    if (path.isEmpty())
        return;
    Worksheet ws;
    QString error;
    if (!ReadFirstWorksheet(path, &ws, &error)) {
        Prompt::ShowMessage(error);
        return;
    }
    // The headings are compared before the transaction begins, so a workbook of the wrong kind is
    // refused without touching the database.
    for (const ImportTemplate& t : ImportTemplates())
        if (t.kind == kind) {
            const QString mismatch = headingMismatch(t, ws);
            if (!mismatch.isEmpty()) {
                Prompt::ShowMessage(mismatch);
                return;
            }
        }
    const Layout& layout = layoutOf(kind);
    const int n = ws.lastRow();
    // The upper end is at least 1, because a range of 0 to 0 would turn the bar into a busy
    // indicator.
    pg1->setRange(0, std::max(n, 1));
    pg1->setValue(0);
    try {
        // Takes the write lock at the start and not at the first write, so no other connection can
        // write between the choice of a new inspection number and its insert.
        db::Transaction tx(db::Transaction::Immediate);
        // Only the rows that hold a cell: a lone cell far down the sheet is one
        // row, not a million empty ones.
        for (int r : ws.rows()) {
            // Row 1 holds the headings, which have already been checked.
            if (r < 2)
                continue;
            pg1->setValue(r);
            // The loop does not return to the event loop, so the bar is drawn at once here; a
            // plain update would wait until the import is over.
            pg1->repaint();
            if (!importRow(layout, ws, r))
                pg1->setValue(n);
        }
        // Reached only when no row has thrown. Leaving the block earlier undoes all rows,
        // including the deletes and the claimed numbers.
        tx.commit();
    } catch (const RowError& e) {
        // After an error the dialog stays open with an empty bar, so the operator can correct the
        // workbook and import it again; only success closes it.
        pg1->setValue(0);
        Prompt::ShowMessage(e.message);
        return;
    } catch (const db::DbError& e) {
        // The transaction is rolled back: nothing of this workbook stays.
        pg1->setValue(0);
        Prompt::DbErrorBox(e);
        return;
    }
    Prompt::ShowMessage(u"导入成功"_s);
    pg1->setValue(0);
    close();
}
