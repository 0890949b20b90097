// The vehicle change window and the vehicle's state: the state belongs to the
// records that hold the vehicle, so the window writes it only when the operator
// changed that field.
#include "core/kit/editor.h"
#include "core/windowregistry.h"
#include "masterdata/cldacx.h"
#include "masterdata/xgcl.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/seams.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
void FileVehicle(TestEnv& env) {
    env.exec(u"insert into jf_dwmcb(dwmc,rs,cls,lb,jiid,fid,zgbm,dwdjh,sycls) "
             "values('三中',20,5,'郊区',4,0,'交通局','DW-C',1)"_s);
    env.exec(u"insert into cl_cldab(Cphm,Clpp,Clys,Gmrq,Dqzt,Sscd,dwmc,dwdjh,Cslc,sclc,Sfty,sycls) "
             "values('京M1','丰田','黑','2020-01-02 00:00:00','可用','三中','三中','DW-C',100,100,'否',1)"_s);
}

// Another workstation dispatches the vehicle: an open dispatch holds it "出车".
void DispatchElsewhere(TestEnv& env) {
    env.exec(u"insert into cl_ccdjb(cphm,Ccsj) values('京M1','2024-06-03 08:00:00')"_s);
    env.exec(u"update cl_cldab set Dqzt='出车' where Cphm='京M1'"_s);
}

// Opens "修改车辆" on the list's vehicle, lets `edit` type, then saves.
void ChangeVehicle(TestEnv& env, const std::function<void(TFormxgcl*)>& edit) {
    Modal::intercept(u"TFormxgcl"_s, [&](QDialog* d) {
        auto* w = static_cast<TFormxgcl*>(d);
        edit(w);
        w->SaveButton->click();
        QCOMPARE(env.prompts.last(), u"修改成功！"_s);
    });
    WindowRegistry::open(u"TFormcldacx"_s);
    Formcldacx->DBGrid1->clickRow(0);
    Formcldacx->ModifyButton->click();
}

QString State(TestEnv& env) {
    return env.scalar(u"select Dqzt from cl_cldab where Cphm='京M1'"_s).toString();
}
} // namespace

class VehicleChangeStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    }

    // A vehicle dispatched while the window was open stays "出车": the window
    // does not write back the "可用" it showed.
    void keepsAStateSetMeanwhile() {
        TestEnv env;
        FileVehicle(env);
        ChangeVehicle(env, [&](TFormxgcl* w) {
            QCOMPARE(w->ComboBox1->currentText(), u"可用"_s);
            DispatchElsewhere(env);
            w->edit(u"Edit5"_s)->setText(u"白"_s);
        });
        QCOMPARE(State(env), u"出车"_s);
        QCOMPARE(env.scalar(u"select Clys from cl_cldab where Cphm='京M1'"_s).toString(), u"白"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // A state the operator types is stored when no record holds the vehicle ...
    void writesAStateTheOperatorTyped() {
        TestEnv env;
        FileVehicle(env);
        ChangeVehicle(env, [](TFormxgcl* w) { w->ComboBox1->setCurrentText(u"其它"_s); });
        QCOMPARE(State(env), u"其它"_s);
        QCOMPARE(env.unexpected(), QString());
    }

    // ... and gives way to an open dispatch that holds it.
    void aTypedStateGivesWayToAnOpenDispatch() {
        TestEnv env;
        FileVehicle(env);
        ChangeVehicle(env, [&](TFormxgcl* w) {
            DispatchElsewhere(env);
            w->ComboBox1->setCurrentText(u"维修"_s);
        });
        QCOMPARE(State(env), u"出车"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(VehicleChangeStateTest)
#include "vehicle_change_test.moc"
