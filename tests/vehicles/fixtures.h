#pragma once
#include "core/dbware.h"
#include "core/treeutils.h"
#include "masterdata/dckhkwt.h"
#include "masterdata/xzcl.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The region tree 省(1) > 市(2) > 县(3), and beside it 郊区(4) under the root;
// institutions filed under its nodes.
//   DW-A "一中"  under 县: quota 2
//   DW-B "二中"  under 市: quota 0 (its approved count left empty)
//   DW-C "三中"  under 郊区: quota 5
inline void MakeRegions(TestEnv& env) {
    env.exec(QStringLiteral("insert into jf_qyb(ID,PID,Caption2,kmh,kmm) values"
                            "(1,0,'省','1','省'),(2,1,'市','2','市'),(3,2,'县','3','县'),(4,0,'郊区','4','郊区')"));
    const char* rows[] = {
        "insert into jf_dwmcb(dwmc,rs,cls,lxdh,lb,jiid,fid,fid2,fid3,zgbm,cjrs,kjrs,gzrs,sycls,dwdjh,id)"
        " values('一中',40,2,'5551','县',3,2,1,0,'教育局',1,2,30,0,'DW-A',7)",
        "insert into jf_dwmcb(dwmc,rs,cls,lxdh,lb,jiid,fid,fid2,zgbm,dwdjh)"
        " values('二中',10,0,'5552','市',2,1,0,'教育局','DW-B')",
        "insert into jf_dwmcb(dwmc,rs,cls,lxdh,lb,jiid,fid,zgbm,dwdjh)"
        " values('三中',20,5,'5553','郊区',4,0,'交通局','DW-C')",
    };
    for (const char* s : rows)
        env.exec(QString::fromUtf8(s));
}

inline QString Fixture(const char* name) {
    return QStringLiteral(MARVOLT_TEST_DATA "/") + QLatin1String(name);
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// "选择" of a vehicle window, choosing the institution with this number in the chooser.
inline void ChooseInstitution(VehicleEditor* w, const QString& dwdjh) {
    Modal::intercept(QStringLiteral("TFormdckhkwt"), [dwdjh](QDialog* d) {
        auto* c = static_cast<TFormdckhkwt*>(d);
        if (c->treeUtils())
            c->treeUtils()->waitForFill();
        QVERIFY(dbhouse->qkhcx->Locate(QStringLiteral("dwdjh"), dwdjh));
        c->BitBtn1->click();
    });
    w->BitBtn10->click();
}

inline QLineEdit* EditOf(QWidget* w, const char* name) {
    return w->findChild<QLineEdit*>(QLatin1String(name));
}

// Types one vehicle into the add window (the state is left as the window has it).
inline void TypeVehicle(VehicleEditor* w, const QString& plate, const QString& brand = QStringLiteral("丰田"),
                        const QString& date = QStringLiteral("2021-03-04")) {
    EditOf(w, "Edit1")->setText(plate);
    EditOf(w, "Edit2")->setText(brand);
    EditOf(w, "Edit14")->setText(date);
}
