// The import window: each kind of workbook imported through its button, the
// replace rules, the ledger lines and due rows of inspections and insurance,
// workbooks and cells the import refuses, the template folder and its files.
#include "app/mainform.h"
#include "core/dbware.h"
#include "core/paths.h"
#include "core/windowregistry.h"
#include "masterdata/dyzl.h"
#include "platform/db/clock.h"
#include "platform/db/dberror.h"
#include "platform/spreadsheet/workbookreader.h"
#include "platform/ui/seams.h"
#include "platform/ui/widgets.h"
#include "support/registry.h"
#include "support/testenv.h"
#include "workbooks.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QVariant E; // an empty cell

// 2024-03-05 10:00, operator "op7" with user ID 003.
void Arrange(TestEnv& env) {
    Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    env.loginAs(u"op7"_s, u"003"_s);
}

// Opens the import window, chooses `path` in the open dialog and clicks `button`.
// Returns the prompts shown by the import.
QStringList Import(TestEnv& env, const char* button, const QString& path,
                   const std::function<void(TFormdyzl*)>& after = {}) {
    const int before = env.prompts.shown().size();
    bool shown = false;
    Modal::intercept(u"TFormdyzl"_s, [&](QDialog* d) {
        shown = true;
        auto* w = static_cast<TFormdyzl*>(d);
        w->show();
        FileDialogs::queueAnswer(path);
        child<QPushButton>(w, button)->click();
        if (after)
            after(w);
    });
    WindowRegistry::open(u"TFormdyzl"_s);
    if (!shown)
        return {u"<import window not shown>"_s};
    return env.prompts.texts().mid(before);
}

QString Str(TestEnv& env, const QString& sql, const QVariantMap& p = {}) {
    return env.scalar(sql, p).toString();
}

// Row 1 of a layout's template: the headings the import insists on.
QList<QVariant> Heading(ImportKind kind) {
    for (const ImportTemplate& t : ImportTemplates())
        if (t.kind == kind) {
            QList<QVariant> row;
            for (const QString& h : t.headings)
                row << h;
            return row;
        }
    return {};
}

QList<QVariant> VehicleRow(const QString& plate, const QVariant& zzd, const QVariant& gmrq, const QString& brand) {
    return {plate,     brand,     u"X5"_s,  u"黑"_s,     u"轿车"_s, zzd,       5,         8.5,
            1200,      u"FD1"_s,  u"CJ1"_s, u"宝马4S"_s, 300000,    gmrq,      u"张三"_s, u"办公室"_s,
            u"可用"_s, u"王五"_s, u"139"_s, u"一车队"_s, u"VIN1"_s, u"备注"_s, u"否"_s,   1500};
}
} // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The hidden Help item opens the window; the inspection button is hidden as
    // designed; each format label opens the template folder; 返回 closes it.
    void menuItemOpensTheWindowAndLabelsOpenTheTemplateFolder() {
        TestEnv env;
        TFormmain main;
        main.setItemEnabled(u"N14"_s, true);
        bool shown = false;
        Modal::intercept(u"TFormdyzl"_s, [&](QDialog* d) {
            shown = true;
            QCOMPARE(d->windowTitle(), u"导入资料信息"_s);
            QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            const QList<QPair<const char*, QString>> buttons = {
                {"BitBtn1", u"导入车辆信息"_s}, {"BitBtn3", u"导入员工信息"_s}, {"BitBtn4", u"导入驾驶员信息"_s},
                {"BitBtn5", u"导入往来单位"_s}, {"BitBtn6", u"导入配件信息"_s}, {"BitBtn7", u"导入年检记录"_s},
                {"BitBtn8", u"导入保险记录"_s}, {"BitBtn2", u"返回"_s}};
            for (const auto& [name, text] : buttons) {
                auto* b = child<QPushButton>(d, name);
                QVERIFY2(b, name);
                QCOMPARE(b->text(), text);
                QCOMPARE(b->isHidden(), QByteArray(name) == "BitBtn7");
            }
            QVERIFY(child<QProgressBar>(d, "pg1"));
            d->show();
            const char* labels[] = {"Label2", "Label1", "Label3", "Label4", "Label7", "Label8", "Label9"};
            for (const char* name : labels) {
                Desktop::opened().clear();
                QTest::mouseClick(child<QLabel>(d, name), Qt::LeftButton);
                QCOMPARE(Desktop::opened(), QStringList{ProgramDir::path() + u"导入模板"_s});
            }
            child<QPushButton>(d, "BitBtn2")->click();
            QVERIFY(!d->isVisible());
        });
        main.menuItem(u"N14"_s)->trigger();
        QVERIFY(shown);
        QCOMPARE(env.unexpected(), QString());
    }

    // Every layout has its template beside the program: row 1 holds one heading per
    // column up to the last one read, and importing the empty template writes nothing.
    void templatesMatchTheLayouts() {
        TestEnv env;
        Arrange(env);
        const QString folder = QStringLiteral(MARVOLT_TEST_DATA "/../../assets/导入模板/");
        const QList<QPair<ImportKind, const char*>> buttons = {
            {ImportKind::Vehicles, "BitBtn1"}, {ImportKind::Employees, "BitBtn3"}, {ImportKind::Drivers, "BitBtn4"},
            {ImportKind::Partners, "BitBtn5"}, {ImportKind::Parts, "BitBtn6"},     {ImportKind::Inspections, "BitBtn7"},
            {ImportKind::Insurance, "BitBtn8"}};
        const std::vector<ImportTemplate> templates = ImportTemplates();
        QCOMPARE(int(templates.size()), 7);
        const QMap<ImportKind, int> lastColumn = {{ImportKind::Vehicles, 24}, {ImportKind::Employees, 17},
                                                  {ImportKind::Drivers, 25},  {ImportKind::Partners, 13},
                                                  {ImportKind::Parts, 7},     {ImportKind::Inspections, 9},
                                                  {ImportKind::Insurance, 11}};
        for (const ImportTemplate& t : templates) {
            Worksheet ws;
            QString err;
            QVERIFY2(ReadFirstWorksheet(folder + t.fileName, &ws, &err), qPrintable(err));
            QCOMPARE(ws.lastRow(), 1);
            QCOMPARE(ws.lastColumn(), lastColumn.value(t.kind));
            QCOMPARE(t.headings.size(), ws.lastColumn());
            for (int c = 1; c <= ws.lastColumn(); ++c) {
                QVERIFY2(!t.headings[c - 1].isEmpty(), qPrintable(t.fileName));
                QCOMPARE(ws.text(1, c), t.headings[c - 1]);
            }
            for (const auto& [kind, button] : buttons)
                if (kind == t.kind)
                    QCOMPARE(Import(env, button, folder + t.fileName), QStringList{u"导入成功"_s});
        }
        for (const char* table : {"cl_cldab", "cl_ygb", "cl_jsyb", "cl_wldwb", "cl_pjb", "cl_yjjlb", "cl_bxjlb",
                                  "cl_xhmxb", "cl_njdqb", "cl_bxdqb"})
            QCOMPARE(env.count(QLatin1String(table)), 0);
    }

    // Vehicles: every column of the layout; letters in a number column give 0, an
    // empty date today; a second run replaces the rows of its plates and leaves the
    // other vehicles and the pictures alone.
    void vehiclesAreImportedAndReplacedByPlate_data() {
        QTest::addColumn<bool>("xlsx");
        QTest::newRow("xls") << false;
        QTest::newRow("xlsx") << true;
    }
    // Number cells that are no finite number ("nan", "inf", an overflowing
    // exponent) become 0 like any other text that does not convert.
    void nonFiniteCellsBecomeZero() {
        TestEnv env;
        Arrange(env);
        const QString path = env.dir() + u"cars.xls"_s;
        Rows rows = {Heading(ImportKind::Vehicles)};
        const QStringList cells = {u"nan"_s, u"inf"_s, u"-inf"_s, u"1e309"_s, u"1,200"_s};
        for (int i = 0; i < cells.size(); ++i)
            rows << VehicleRow(u"京N%1"_s.arg(i), cells[i], E, u"宝马"_s);
        QVERIFY(WriteXls(path, rows));
        QCOMPARE(Import(env, "BitBtn1", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_cldab"_s, u"Cphm like '京N%' and typeof(Zzd)='real' and Zzd=0"_s), int(cells.size()));
    }

    void vehiclesAreImportedAndReplacedByPlate() {
        QFETCH(bool, xlsx);
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_cldab(Cphm,Clpp,Dqzt) values('沪C9','奥迪','可用')"_s);
        env.exec(u"insert into cl_cltpb(cphm,tpmc) values('京A1','front')"_s);
        const QString path = env.dir() + (xlsx ? u"cars.xlsx"_s : u"cars.xls"_s);
        Rows rows = {Heading(ImportKind::Vehicles)};
        rows << VehicleRow(u" 京A1 "_s, u"abc"_s, E, u"宝马"_s)
             << VehicleRow(u"京A2"_s, 2.5, xlsx ? QVariant(QDate(2023, 6, 1)) : QVariant(u"2023-06-01"_s), u"奔驰"_s);
        QVERIFY(xlsx ? WriteXlsx(path, rows) : WriteXls(path, rows));
        QCOMPARE(Import(env, "BitBtn1", path), QStringList{u"导入成功"_s});

        QCOMPARE(env.count(u"cl_cldab"_s), 3);
        QCOMPARE(env.count(u"cl_cldab"_s,
                           u"Cphm='京A1' and Clpp='宝马' and Clxh='X5' and Clys='黑' and Cllx='轿车' and Zzd=0"
                           " and Zws=5 and Clyh=8.5 and Cslc=1200 and Fdjh='FD1' and Cjh='CJ1' and Gysmc='宝马4S'"
                           " and Gmjg=300000 and Gmrq='2024-03-05 00:00:00' and Jsyxm='张三' and Ssbm='办公室'"
                           " and Dqzt='可用' and Sscz='王五' and Czsjhm='139' and Sscd='一车队' and Ykbh='VIN1'"
                           " and Bz='备注' and Sfty='否' and sclc=1500"_s),
                 1);
        QCOMPARE(Str(env, u"select Gmrq || '' from cl_cldab where Cphm='京A2'"_s), u"2023-06-01 00:00:00"_s);
        QCOMPARE(env.scalar(u"select Zzd from cl_cldab where Cphm='京A2'"_s).toDouble(), 2.5);

        Rows again = {Heading(ImportKind::Vehicles)};
        again << VehicleRow(u"京A1"_s, 3, u"2022-01-02"_s, u"大众"_s);
        QVERIFY(xlsx ? WriteXlsx(path, again) : WriteXls(path, again));
        QCOMPARE(Import(env, "BitBtn1", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_cldab"_s), 3);
        QCOMPARE(env.count(u"cl_cldab"_s, u"Cphm='京A1'"_s), 1);
        QCOMPARE(Str(env, u"select Clpp || '|' || Gmrq from cl_cldab where Cphm='京A1'"_s),
                 u"大众|2022-01-02 00:00:00"_s);
        QCOMPARE(Str(env, u"select Clpp from cl_cldab where Cphm='京A2'"_s), u"奔驰"_s);
        QCOMPARE(Str(env, u"select Clpp from cl_cldab where Cphm='沪C9'"_s), u"奥迪"_s);
        QCOMPARE(env.count(u"cl_cltpb"_s, u"cphm='京A1'"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // Employees and partner companies: keyed by column B, column A unread, mnemonic
    // letters made from the name, not disabled; a row without a name is skipped,
    // and its empty name deletes nothing (a stored row without a name stays).
    void employeesAndPartnersByName() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_ygb(Ygxm,Bmmc) values('李四','旧部门'),('','无名'),('赵六','财务')"_s);
        env.exec(u"insert into cl_wldwb(Gsmc,Dwlx) values('平安保险','其它')"_s);
        const QString ygPath = env.dir() + u"yg.xlsx"_s;
        QVERIFY(WriteXlsx(
            ygPath,
            {Heading(ImportKind::Employees),
             {1, u"李四"_s, u"办公室"_s, u"科长"_s, u"男"_s, u"1980-01-02"_s, u"汉"_s, u"北京"_s, u"110"_s, u"本科"_s,
              u"北大"_s, u"010-1"_s, 13900000000.0, u"a@b.c"_s, u"长安街"_s, u"2001-07-01"_s, u"好"_s},
             {2, E, u"办公室"_s}},
            {.sharedStrings = false}));
        QCOMPARE(Import(env, "BitBtn3", ygPath), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_ygb"_s), 3);
        QCOMPARE(env.count(u"cl_ygb"_s, u"Ygxm='' and Bmmc='无名'"_s), 1);
        QCOMPARE(
            env.count(u"cl_ygb"_s,
                      u"pyzjh='ls' and Ygxm='李四' and Bmmc='办公室' and zw='科长' and Xb='男' and Csrq='1980-01-02'"
                      " and Mz='汉' and jg='北京' and Sfzh='110' and Xl='本科' and Byxx='北大' and Tell='010-1'"
                      " and Sjhm='13900000000' and Email='a@b.c' and Addr='长安街' and Rzrq='2001-07-01'"
                      " and bz='好' and Sfty='否'"_s),
            1);
        QCOMPARE(env.count(u"cl_ygb"_s, u"Ygxm='赵六'"_s), 1);

        const QString dwPath = env.dir() + u"dw.xls"_s;
        QVERIFY(WriteXls(dwPath, {Heading(ImportKind::Partners),
                                  {9, u"平安保险"_s, u"保险公司"_s, u"深圳"_s, u"518000"_s, u"95511"_s, u"95512"_s,
                                   u"小王"_s, u"6222"_s, u"工行"_s, u"pa.com"_s, u"x@pa.com"_s, u"车险"_s},
                                  {10, u"  "_s, u"其它"_s}}));
        QCOMPARE(Import(env, "BitBtn5", dwPath), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_wldwb"_s), 1);
        QCOMPARE(env.count(u"cl_wldwb"_s,
                           u"Gsmc='平安保险' and Pyzjh='pabx' and Dwlx='保险公司' and Dwdz='深圳' and Yzbm='518000'"
                           " and Tell='95511' and Czhm='95512' and Lxr='小王' and Gszh='6222' and Gskhh='工行'"
                           " and Gswz='pa.com' and Email='x@pa.com' and Bz='车险' and Sfty='否'"_s),
                 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // Drivers: columns A and Q unread; dates converted (today when not a date),
    // numbers 0 when not a number; no licence-review due row.
    void driversWithTheirLicence() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_jsyb(Ygxm,Jsyzh) values('张三','OLD')"_s);
        const QString path = env.dir() + u"jsy.xlsx"_s;
        QList<QVariant> row = {1,          u"张三"_s,   u"车队"_s,   u"司机"_s,         u"男"_s,   u"1975-05-05"_s,
                               u"汉"_s,    u"河北"_s,   u"130"_s,    u"高中"_s,         u"一中"_s, u"0311"_s,
                               u"138"_s,   u"z@s.cn"_s, u"石家庄"_s, QDate(2010, 1, 2), u"是"_s,   u"J123"_s,
                               u"不详"_s,  u"六"_s,     u"B2"_s,     u"交警队"_s,       12,        u"2025-01-31"_s,
                               u"老司机"_s};
        QVERIFY(WriteXlsx(path, {Heading(ImportKind::Drivers), row}));
        QCOMPARE(Import(env, "BitBtn4", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_jsyb"_s), 1);
        QCOMPARE(env.count(u"cl_jsyb"_s,
                           u"Pyzjh='zs' and Ygxm='张三' and Bmmc='车队' and zw='司机' and Xb='男' and Csrq='1975-05-05'"
                           " and Mz='汉' and jg='河北' and Sfzh='130' and Xl='高中' and Byxx='一中' and Tell='0311'"
                           " and Sjhm='138' and Email='z@s.cn' and Addr='石家庄' and Rzrq='2010-01-02 00:00:00'"
                           " and Sfty='否' and Jsyzh='J123' and Fzrq='2024-03-05 00:00:00' and Yxqx=0 and Zjcx='B2'"
                           " and Fzjg='交警队' and Jl=12 and Nsdq='2025-01-31 00:00:00' and bz='老司机'"_s),
                 1);
        QCOMPARE(env.count(u"cl_jzdqb"_s), 0);
    }

    // Parts: keyed by code and name; a row with a code but no name is skipped and
    // removes nothing (the stored part with that code and no name stays); the
    // operator is stamped.
    void partsByCodeAndName() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_pjb(pjbm,Pjmc,Dj) values('P1','机油',10),('P1','滤芯',20),('P2','',5),"
                 "('P2','火花塞',6)"_s);
        const QString path = env.dir() + u"pj.xls"_s;
        QVERIFY(WriteXls(path, {Heading(ImportKind::Parts),
                                {u"P1"_s, u"x"_s, u"机油"_s, u"5W30"_s, u"桶"_s, 35.5, u"进口"_s},
                                {u"P2"_s, E, E, u"规格"_s},
                                {u"P3"_s, E, u"刹车片"_s, E, u"副"_s, u"贵"_s}}));
        QCOMPARE(Import(env, "BitBtn6", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_pjb"_s,
                           u"pjbm='P1' and Pjmc='机油' and Pyzjh='jy' and Xhgg='5W30' and Jldw='桶' and Dj=35.5"
                           " and czy='op7' and bz='进口' and sfty='否'"_s),
                 1);
        QCOMPARE(env.count(u"cl_pjb"_s, u"pjbm='P1'"_s), 2); // 滤芯 stays
        QCOMPARE(env.count(u"cl_pjb"_s, u"pjbm='P2'"_s), 2);
        QCOMPARE(env.count(u"cl_pjb"_s, u"pjbm='P2' and Pjmc='' and Dj=5"_s), 1);
        QCOMPARE(env.count(u"cl_pjb"_s, u"pjbm='P3' and Pjmc='刹车片' and Dj=0 and Pyzjh='scp'"_s), 1);
    }

    // Inspections: two rows of one plate and date leave the second; a row without a
    // number gets the next "NJ" number; each record has its fee line and due row
    // (no due date when the workbook gives none); a row without a plate or date is
    // skipped. Importing again replaces the records with their lines and due rows.
    void inspectionsWithLedgerLinesAndDueRows() {
        TestEnv env;
        Arrange(env);
        const QString path = env.dir() + u"nj.xlsx"_s;
        const Rows rows = {
            Heading(ImportKind::Inspections),
            {u"京A1"_s, u"NJ-OWN"_s, QDate(2024, 1, 10), 100, u"车管所"_s, u"张三"_s, QDate(2025, 1, 10), u"第一"_s,
             u"一车队"_s},
            {u"京A1"_s, E, u"2024-01-10"_s, 150, u"车管所二"_s, u"李四"_s, u"2025-01-31"_s, u"第二"_s, u"一车队"_s},
            {u"京B2"_s, E, QDate(2024, 2, 1), u"免"_s, u"车管所"_s, u"王五"_s, E, E, u"二车队"_s},
            {E, E, QDate(2024, 2, 2), 50},
            {u"京C3"_s, u"NJ-X"_s, E, 70},
        };
        QVERIFY(WriteXlsx(path, rows));
        QStringList prompts;
        // The button is hidden as designed; the test clicks it all the same.
        QCOMPARE(Import(env, "BitBtn7", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_yjjlb"_s), 2);
        QCOMPARE(env.count(u"cl_yjjlb"_s,
                           u"Cphm='京A1' and Njh='NJ24030500300001' and Njrq='2024-01-10 00:00:00' and Njfy=150"
                           " and Cgsmc='车管所二' and Jsr='李四' and Dqrq='2025-01-31 00:00:00' and Bz='第二'"
                           " and sscd='一车队' and czy='op7'"_s),
                 1);
        QCOMPARE(env.count(u"cl_yjjlb"_s, u"Cphm='京B2' and Njh='NJ24030500300002' and Njfy=0 and Dqrq is null"_s), 1);
        const int a1 = env.scalar(u"select iid from cl_yjjlb where Cphm='京A1'"_s).toInt();
        const int b2 = env.scalar(u"select iid from cl_yjjlb where Cphm='京B2'"_s).toInt();
        // One fee line and one due row per record; none left of the replaced first row.
        QCOMPARE(env.count(u"cl_xhmxb"_s), 2);
        QCOMPARE(env.count(u"cl_xhmxb"_s,
                           u"riid=:r and Cphm='京A1' and Fsrq='2024-01-10 00:00:00' and Fylb='年检费用' and Je=150"
                           " and Jsrxm='李四' and Czy='op7' and sscd='一车队' and rsqdh='' and srbz='否'"_s,
                           {{u"r"_s, a1}}),
                 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:r and Fylb='年检费用' and Je=0"_s, {{u"r"_s, b2}}), 1);
        QCOMPARE(env.count(u"cl_njdqb"_s), 2);
        QCOMPARE(env.count(u"cl_njdqb"_s,
                           u"riid=:r and cphm='京A1' and Njrq='2024-01-10 00:00:00' and Xcnjrq='2025-01-31 00:00:00'"
                           " and cxXcnjrq='2025-01-31 00:00:00' and Njh='NJ24030500300001' and njje=150"
                           " and Cgsmc='车管所二' and Jsr='op7' and Sfcl='否' and sscd='一车队' and bz='第二'"_s,
                           {{u"r"_s, a1}}),
                 1);
        QCOMPARE(env.count(u"cl_njdqb"_s, u"riid=:r and Xcnjrq is null and cxXcnjrq is null"_s, {{u"r"_s, b2}}), 1);

        // Again, with the due row of 京A1 handled meanwhile: the new record's row is open.
        env.exec(u"update cl_njdqb set Sfcl='是' where riid=:r"_s, {{u"r"_s, a1}});
        Invariants::skip(QStringLiteral("ledger-owner")); // seeded without its owner or history
        env.exec(u"insert into cl_xhmxb(riid,Cphm,Fylb,Je) values(:r,'京A1','维保费',9)"_s, {{u"r"_s, a1}});
        QVERIFY(WriteXlsx(path, {Heading(ImportKind::Inspections),
                                 {u"京A1"_s, u"NJ-NEW"_s, u"2024-01-10"_s, 120, u"所"_s, u"赵"_s, u"2025-02-01"_s}}));
        QCOMPARE(Import(env, "BitBtn7", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_yjjlb"_s), 2);
        QCOMPARE(env.count(u"cl_yjjlb"_s, u"iid=:r"_s, {{u"r"_s, a1}}), 0);
        const int again = env.scalar(u"select iid from cl_yjjlb where Cphm='京A1'"_s).toInt();
        QCOMPARE(Str(env, u"select Njh from cl_yjjlb where iid=:r"_s, {{u"r"_s, again}}), u"NJ-NEW"_s);
        QCOMPARE(env.count(u"cl_njdqb"_s, u"riid=:r"_s, {{u"r"_s, a1}}), 0);
        QCOMPARE(
            env.count(u"cl_njdqb"_s, u"riid=:r and Sfcl='否' and Xcnjrq='2025-02-01 00:00:00'"_s, {{u"r"_s, again}}),
            1);
        // Only the replaced record's own fee line went; a line of another category stays.
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:r and Fylb='年检费用'"_s, {{u"r"_s, a1}}), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:r and Fylb='维保费'"_s, {{u"r"_s, a1}}), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:r and Je=120"_s, {{u"r"_s, again}}), 1);
        QCOMPARE(env.count(u"cl_njdqb"_s, u"riid=:r"_s, {{u"r"_s, b2}}), 1);
    }

    // Insurance: keyed by policy number, column J unread; an empty or unreadable
    // expiry becomes today in the policy and its due row; every policy has its
    // premium line; a row without a number is skipped; a re-import replaces the
    // policy, its line and its due row.
    void insuranceWithLedgerLinesAndDueRows() {
        TestEnv env;
        Arrange(env);
        const QString path = env.dir() + u"bx.xls"_s;
        QVERIFY(WriteXls(path, {Heading(ImportKind::Insurance),
                                {u"京A1"_s, u"BD1"_s, u"2024-01-01"_s, u"交强险"_s, u"平安"_s, 950, u"张三"_s, E,
                                 u"一车队"_s, u"忽略"_s, u"备注1"_s},
                                {u"京B2"_s, u"BD2"_s, u"2024-02-01"_s, u"商业险"_s, u"人保"_s, u"x"_s, u"李四"_s,
                                 u"2025-02-01"_s, u"二车队"_s},
                                {u"京C3"_s, E, u"2024-02-01"_s, u"商业险"_s}}));
        QCOMPARE(Import(env, "BitBtn8", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_bxjlb"_s), 2);
        const int bd1 = env.scalar(u"select iid from cl_bxjlb where Bsdh='BD1'"_s).toInt();
        QCOMPARE(env.count(u"cl_bxjlb"_s,
                           u"iid=:r and Cphm='京A1' and Tbrq='2024-01-01 00:00:00' and Bszl='交强险' and Bsgsmc='平安'"
                           " and Tbje=950 and Jsr='张三' and Dqrq='2024-03-05 00:00:00' and sscd='一车队'"
                           " and bz='备注1' and czy='op7'"_s,
                           {{u"r"_s, bd1}}),
                 1);
        QCOMPARE(env.count(u"cl_bxjlb"_s, u"Bsdh='BD2' and Tbje=0 and Dqrq='2025-02-01 00:00:00'"_s), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s,
                           u"riid=:r and Cphm='京A1' and Fsrq='2024-01-01 00:00:00' and Fylb='投保费用' and Je=950"
                           " and Jsrxm='张三' and Czy='op7' and sscd='一车队' and rsqdh='' and srbz='否'"_s,
                           {{u"r"_s, bd1}}),
                 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 2);
        QCOMPARE(env.count(u"cl_bxdqb"_s,
                           u"riid=:r and cphm='京A1' and Tbrq='2024-01-01 00:00:00' and Tbdh='BD1' and Bxzl='交强险'"
                           " and bxje=950 and Bxgs='平安' and Sfcl='否' and Dqrq='2024-03-05 00:00:00'"
                           " and cxdqrq='2024-03-05 00:00:00' and Jsr='op7' and bz='备注1' and sscd='一车队'"_s,
                           {{u"r"_s, bd1}}),
                 1);
        QCOMPARE(env.count(u"cl_bxdqb"_s), 2);

        QVERIFY(WriteXls(
            path, {Heading(ImportKind::Insurance),
                   {u"京A1"_s, u"BD1"_s, u"2024-03-01"_s, u"交强险"_s, u"太平洋"_s, 990, u"赵"_s, u"2025-03-01"_s}}));
        QCOMPARE(Import(env, "BitBtn8", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_bxjlb"_s, u"Bsdh='BD1'"_s), 1);
        QCOMPARE(env.count(u"cl_bxjlb"_s, u"iid=:r"_s, {{u"r"_s, bd1}}), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:r"_s, {{u"r"_s, bd1}}), 0);
        QCOMPARE(env.count(u"cl_bxdqb"_s, u"riid=:r"_s, {{u"r"_s, bd1}}), 0);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"Fylb='投保费用' and Je=990"_s), 1);
        QCOMPARE(env.count(u"cl_bxdqb"_s, u"Tbdh='BD1' and Dqrq='2025-03-01 00:00:00' and Bxgs='太平洋'"_s), 1);
        QCOMPARE(env.count(u"cl_bxdqb"_s), 2);
    }

    // A totals row without a policy number is skipped: it deletes no stored policy
    // that has no number, nor that policy's premium line and due row.
    void rowWithoutItsKeyDeletesNothing() {
        TestEnv env;
        Arrange(env);
        const QString path = env.dir() + u"bx.xls"_s;
        // Stored without a number: entered by hand, with its line and due row.
        env.exec(u"insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Tbje,Dqrq) values('京A1','','2024-01-01 00:00:00',950,"
                 "'2025-01-01 00:00:00')"_s);
        const qint64 policy = env.scalar(u"select max(iid) from cl_bxjlb"_s).toLongLong();
        env.exec(u"insert into cl_xhmxb(riid,lyb,Cphm,Fsrq,Fylb,Je,srbz) values(:r,'cl_bxjlb','京A1',"
                 "'2024-01-01 00:00:00','投保费用',950,'否')"_s,
                 {{u"r"_s, policy}});
        env.exec(u"insert into cl_bxdqb(riid,cphm,Tbdh,bxje,Sfcl,Dqrq) values(:r,'京A1','',950,'否',"
                 "'2025-01-01 00:00:00')"_s,
                 {{u"r"_s, policy}});
        QVERIFY(WriteXls(
            path, {Heading(ImportKind::Insurance),
                   {u"京B2"_s, u"BD2"_s, u"2024-02-01"_s, u"商业险"_s, u"人保"_s, 300, u"李四"_s, u"2025-02-01"_s},
                   {u"合计"_s, E, E, E, E, 1250}}));
        QCOMPARE(Import(env, "BitBtn8", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_bxjlb"_s, u"iid=:r"_s, {{u"r"_s, policy}}), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s, u"riid=:r and lyb='cl_bxjlb'"_s, {{u"r"_s, policy}}), 1);
        QCOMPARE(env.count(u"cl_bxdqb"_s, u"riid=:r"_s, {{u"r"_s, policy}}), 1);
        QCOMPARE(env.count(u"cl_bxjlb"_s, u"Bsdh='BD2'"_s), 1);
        QCOMPARE(env.count(u"cl_bxjlb"_s), 2);
        QCOMPARE(env.unexpected(), QString());
    }

    // A workbook with only its heading row imports nothing and says so.
    void headingOnlyImportsNothing() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_ygb(Ygxm) values('')"_s);
        const QString path = env.dir() + u"h.xlsx"_s;
        QVERIFY(WriteXlsx(path, {Heading(ImportKind::Employees)}));
        bool open = true;
        QCOMPARE(Import(env, "BitBtn3", path, [&](TFormdyzl* w) { open = w->isVisible(); }),
                 QStringList{u"导入成功"_s});
        QVERIFY(!open); // the window closes after a complete run
        QCOMPARE(env.count(u"cl_ygb"_s), 1);
    }

    // Cancelling the open dialog does nothing.
    void cancelledOpenDialogDoesNothing() {
        TestEnv env;
        Arrange(env);
        QCOMPARE(Import(env, "BitBtn1", QString()), QStringList());
        QCOMPARE(env.unexpected(), QString());
    }

    // A file that is no readable workbook: a clear message, nothing written or
    // removed, the window stays open.
    void unreadableWorkbookWritesNothing() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_cldab(Cphm) values('京A1')"_s);
        const QString path = env.dir() + u"cars.xls"_s;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("京A1,宝马\n");
        f.close();
        bool open = false;
        const QStringList shown = Import(env, "BitBtn1", path, [&](TFormdyzl* w) {
            open = w->isVisible();
            QCOMPARE(w->pg1->value(), 0);
        });
        QVERIFY(open);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(u"不是Excel工作簿"_s) && shown[0].contains(path), qPrintable(shown[0]));
        QCOMPARE(env.count(u"cl_cldab"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // An inspection date or expiry that is no date stops the import with the row,
    // column and text named; the rows before it are not kept either.
    void cellThatIsNoDateStopsTheWholeImport_data() {
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<QVariant>("expiry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inspection date") << QVariant(u"明天"_s) << QVariant() << u"第3行C列（年检日期）的“明天”"_s;
        QTest::newRow("expiry") << QVariant(u"2024-01-10"_s) << QVariant(u"2025-13-01"_s)
                                << u"第3行G列（到期日期）的“2025-13-01”"_s;
        QTest::newRow("number in date column") << QVariant(45000) << QVariant() << u"第3行C列（年检日期）的“45000”"_s;
    }
    void cellThatIsNoDateStopsTheWholeImport() {
        QFETCH(QVariant, date);
        QFETCH(QVariant, expiry);
        QFETCH(QString, expected);
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_yjjlb(Cphm,Njrq,Njh) values('京A1','2024-01-10 00:00:00','OLD')"_s);
        const QString path = env.dir() + u"nj.xlsx"_s;
        QVERIFY(WriteXlsx(path, {Heading(ImportKind::Inspections),
                                 {u"京A1"_s, E, u"2024-01-10"_s, 100, u"所"_s, u"张"_s, u"2025-01-10"_s},
                                 {u"京B2"_s, E, date, 100, u"所"_s, u"张"_s, expiry}}));
        const QStringList shown = Import(env, "BitBtn7", path);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(expected), qPrintable(shown[0]));
        QVERIFY(!shown.contains(u"导入成功"_s));
        QCOMPARE(env.count(u"cl_yjjlb"_s), 1);
        QCOMPARE(Str(env, u"select Njh from cl_yjjlb"_s), u"OLD"_s);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(env.count(u"cl_njdqb"_s), 0);
    }

    // A database error half-way is caught by the import itself: the error box
    // names the failing statement in its details, and the database is as it was
    // before the import.
    void databaseErrorRollsTheImportBack() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_bxjlb(Cphm,Bsdh) values('京A1','BD1')"_s);
        env.exec(u"drop table cl_bxdqb"_s);
        const QString path = env.dir() + u"bx.xlsx"_s;
        QVERIFY(WriteXlsx(path, {Heading(ImportKind::Insurance),
                                 {u"京A1"_s, u"BD1"_s, u"2024-01-01"_s, u"交强险"_s, u"平安"_s, 950}}));
        bool threw = false;
        bool open = false;
        Modal::intercept(u"TFormdyzl"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormdyzl*>(d);
            w->show();
            FileDialogs::queueAnswer(path);
            try {
                w->BitBtn8Click();
            } catch (...) {
                threw = true;
            }
            open = w->isVisible();
            QCOMPARE(w->pg1->value(), 0);
        });
        WindowRegistry::open(u"TFormdyzl"_s);
        QVERIFY(!threw);
        QVERIFY(open);
        QCOMPARE(env.prompts.shown().size(), 1);
        const Prompt::Shown box = env.prompts.shown().first();
        QCOMPARE(box.kind, Prompt::Kind::Error);
        QCOMPARE(box.text, u"数据库操作失败，操作没有完成。"_s);
        QVERIFY2(box.details.contains(u"cl_bxdqb"_s) && box.details.contains(u"SQL："_s), qPrintable(box.details));
        QCOMPARE(env.count(u"cl_bxjlb"_s), 1);
        QCOMPARE(env.scalar(u"select count(*) from cl_bxjlb where Bsdh='BD1' and Tbje=0"_s).toInt(), 1);
        QCOMPARE(env.count(u"cl_xhmxb"_s), 0);
        QCOMPARE(env.unexpected(), QString());
    }

    // A full disk (the database may not grow) ends the import in the Chinese box
    // that says so; nothing of the workbook is kept.
    void fullDiskEndsTheImportWithItsMessage() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_cldab(Cphm,Clpp) values('京A1','奥迪')"_s);
        const QString path = env.dir() + u"cars.xlsx"_s;
        Rows rows = {Heading(ImportKind::Vehicles)};
        // Enough rows to need pages the file may no longer take.
        for (int i = 0; i < 400; ++i)
            rows << VehicleRow(u"京B%1"_s.arg(i), 1, u"2023-01-01"_s, QString(200, QChar(u'车')));
        rows << VehicleRow(u"京A1"_s, 1, u"2023-01-01"_s, u"宝马"_s);
        QVERIFY(WriteXlsx(path, rows));
        const int pages = env.scalar(u"pragma page_count"_s).toInt();
        env.exec(u"pragma max_page_count=%1"_s.arg(pages + 2));
        const QStringList shown = Import(env, "BitBtn1", path);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(env.prompts.shown().last().kind, Prompt::Kind::Error);
        QVERIFY2(shown[0].startsWith(u"磁盘空间已满"_s), qPrintable(shown[0]));
        QVERIFY(env.prompts.shown().last().details.contains(u"insert into cl_cldab"_s));
        env.exec(u"pragma max_page_count=1073741823"_s);
        QCOMPARE(env.count(u"cl_cldab"_s), 1);
        QCOMPARE(Str(env, u"select Clpp from cl_cldab"_s), u"奥迪"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A workbook whose row 1 is not the template's headings, column by column, is
    // refused before anything is written; the message names the expected layout.
    // Blanks around a heading do not matter.
    void workbookOfAnotherKindIsRefused_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("cell");
        QTest::newRow("vehicles into insurance")
            << int(ImportKind::Vehicles) << u"BitBtn8"_s << u"保险记录格式"_s << u"A 车牌号码、B 保单号"_s;
        QTest::newRow("employees into vehicles")
            << int(ImportKind::Employees) << u"BitBtn1"_s << u"车辆信息导入格式"_s << u"A 车牌号码、B 车辆品牌"_s;
        QTest::newRow("drivers into employees")
            << int(ImportKind::Drivers) << u"BitBtn3"_s << u"员工信息导入格式"_s << u"B 员工姓名"_s;
        QTest::newRow("parts into partners")
            << int(ImportKind::Parts) << u"BitBtn5"_s << u"往来单位导入格式"_s << u"B 单位名称"_s;
        QTest::newRow("no heading row") << -1 << u"BitBtn6"_s << u"配件信息导入格式"_s << u"A 配件编码"_s;
        QTest::newRow("an extra column") << -2 << u"BitBtn6"_s << u"配件信息导入格式"_s << u"第1行H列应为空白"_s;
    }
    void workbookOfAnotherKindIsRefused() {
        QFETCH(int, kind);
        QFETCH(QString, button);
        QFETCH(QString, heading);
        QFETCH(QString, cell);
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_cldab(Cphm) values('1')"_s);
        env.exec(u"insert into cl_pjb(pjbm,Pjmc) values('1','张三')"_s);
        const QString path = env.dir() + u"other.xls"_s;
        Rows rows;
        if (kind >= 0)
            rows << Heading(ImportKind(kind));
        else if (kind == -2)
            rows << (Heading(ImportKind::Parts) << u"多余"_s);
        rows << QList<QVariant>{u"1"_s, u"张三"_s, u"办公室"_s, u"BD9"_s, u"平安"_s, 100};
        QVERIFY(WriteXls(path, rows));
        bool open = false;
        const QStringList shown =
            Import(env, button.toLatin1().constData(), path, [&](TFormdyzl* w) { open = w->isVisible(); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(u"不是“"_s + heading + u"”的格式"_s) && shown[0].contains(cell) &&
                     shown[0].contains(u"没有导入任何数据"_s),
                 qPrintable(shown[0]));
        QVERIFY(open);
        QCOMPARE(env.count(u"cl_cldab"_s), 1);
        QCOMPARE(env.count(u"cl_pjb"_s), 1);
        for (const char* table : {"cl_ygb", "cl_jsyb", "cl_wldwb", "cl_bxjlb", "cl_xhmxb", "cl_bxdqb"})
            QCOMPARE(env.count(QLatin1String(table)), 0);
        QCOMPARE(env.unexpected(), QString());

        // The same headings with blanks around them are the template's.
        Rows padded = {};
        QList<QVariant> h;
        for (const QVariant& v : Heading(ImportKind::Parts))
            h << u"  "_s + v.toString() + u" "_s;
        padded << h << QList<QVariant>{u"P1"_s, E, u"机油"_s};
        QVERIFY(WriteXls(path, padded));
        QCOMPARE(Import(env, "BitBtn6", path), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_pjb"_s, u"pjbm='P1' and Pjmc='机油'"_s), 1);
    }

    // A damaged .xls on which the .xls library reads outside its buffers (found by
    // fuzzing the templates): parsed apart from the program, it is only a
    // workbook that cannot be read; nothing is written and the window stays.
    void damagedXlsIsOnlyUnreadable() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_cldab(Cphm) values('京A1')"_s);
        const QString path = QStringLiteral(MARVOLT_TEST_DATA "/import_damaged_strings.xls");
        Worksheet ws;
        QString error;
        QVERIFY(!ReadFirstWorksheet(path, &ws, &error));
        QCOMPARE(ws.lastRow(), 0);
        bool open = false;
        const QStringList shown = Import(env, "BitBtn1", path, [&](TFormdyzl* w) { open = w->isVisible(); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(u"已损坏"_s) && shown[0].contains(path), qPrintable(shown[0]));
        QVERIFY(open);
        QCOMPARE(env.count(u"cl_cldab"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }

    // One cell on the sheet's last row is one row to import, not a million: the
    // empty rows between are not walked (no delete runs for them, so a stored
    // vehicle without a plate stays), and the progress bar moves only for it.
    void loneCellOnTheLastRowIsOneRow() {
        TestEnv env;
        Arrange(env);
        env.exec(u"insert into cl_cldab(Cphm,Clpp) values('','无牌')"_s);
        QString head;
        const QList<QVariant> h = Heading(ImportKind::Vehicles);
        for (int c = 0; c < h.size(); ++c)
            head += u"<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>"_s.arg(QString(QChar(u'A' + c)) + u"1"_s,
                                                                                h[c].toString());
        const QString sheet =
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\">%1</row>"
            "<row r=\"1048576\"><c r=\"A1048576\" t=\"inlineStr\"><is><t>京Z9</t></is></c></row>"
            "</sheetData></worksheet>"_s.arg(head);
        const QString path = env.dir() + u"lone.xlsx"_s;
        QVERIFY(WriteXlsx(path, {{u"x"_s}}, {}, {{u"xl/worksheets/sheet1.xml"_s, sheet.toUtf8()}}));
        int moves = 0;
        Modal::intercept(u"TFormdyzl"_s, [&](QDialog* d) {
            auto* w = static_cast<TFormdyzl*>(d);
            QObject::connect(w->pg1, &QProgressBar::valueChanged, w, [&moves] { ++moves; });
            FileDialogs::queueAnswer(path);
            w->BitBtn1->click();
        });
        WindowRegistry::open(u"TFormdyzl"_s);
        QVERIFY2(moves <= 3, qPrintable(QString::number(moves)));
        QCOMPARE(env.prompts.texts(), QStringList{u"导入成功"_s});
        QCOMPARE(env.count(u"cl_cldab"_s), 2);
        QCOMPARE(env.count(u"cl_cldab"_s, u"Cphm='京Z9'"_s), 1);
        QCOMPARE(env.count(u"cl_cldab"_s, u"Cphm='' and Clpp='无牌'"_s), 1);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(ImportWindowTest)
#include "import_test.moc"
