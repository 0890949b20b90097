// The record-window kit's change path acts on the record as stored now: a
// record another program deleted (or gave to another number) is not changed,
// the window's own test under the lock sees the stored row, and an add window
// is not touched by any of it.
#include "core/kit/editor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A department change window as the kit builds them.
class ChangeDepartment : public Editor {
    Q_OBJECT
public:
    enum class Declares { Nothing, Table, TableAndName };
    ChangeDepartment(Declares d, const QString& sql)
        : Editor(nullptr, sql.startsWith(u"insert"_s) ? Mode::Add : Mode::Change, u"修改部门信息"_s) {
        text("Edit1", u"部门名称"_s, "bmmc").required();
        text("Edit2", u"备注"_s, "bz");
        if (d == Declares::Table)
            changesRecordOf(u"cl_bmb"_s);
        if (d == Declares::TableAndName)
            changesRecordOf(u"cl_bmb"_s, {u"bmmc"_s});
        writeSql(sql);
    }
    QString seenUnderLock;

protected:
    // The stored person in charge, which the window does not show, decides.
    QString refusalUnderLock() override {
        if (mode() == Mode::Add)
            return {};
        seenUnderLock = storedText(u"fzr"_s);
        return seenUnderLock == u"封存"_s ? u"该部门已封存，请刷新后再操作！"_s : QString();
    }
};

const QString ByIid = u"update cl_bmb set bmmc= :bmmc,bz= :bz where iid= :iid "_s;
const QString ByName = u"update cl_bmb set bz= :bz where bmmc= :bmmc "_s;

void Other(TestEnv& env, const QString& sql) {
    db::Connection other;
    other.open(env.dbFile(), Secrets::databasePassword());
    other.exec(sql);
    other.close();
}

qint64 AddDepartment(TestEnv& env, const QString& name) {
    env.exec(u"insert into cl_bmb(bmmc,bz) values(:n,'')"_s, {{u"n"_s, name}});
    return env.scalar(u"select max(iid) from cl_bmb"_s).toLongLong();
}

void Fill(ChangeDepartment& w, qint64 iid) {
    db::Query row;
    row.OpenWith(u"select * from cl_bmb where iid= :i"_s, {{u"i"_s, iid}});
    w.fillFrom(row);
}

QString Departments(TestEnv& env) {
    return env.scalar(u"select group_concat(bmmc||':'||bz, ',') from (select * from cl_bmb order by iid)"_s).toString();
}

} // namespace

class EditorStaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gone_data() {
        QTest::addColumn<int>("declares");
        QTest::addColumn<QString>("sql");
        QTest::newRow("update by iid, nothing declared") << int(ChangeDepartment::Declares::Nothing) << ByIid;
        QTest::newRow("declared table") << int(ChangeDepartment::Declares::Table) << ByName;
    }
    // Deleted at another workstation after the window was filled: refused,
    // nothing written, the window stays open with what was typed.
    void gone() {
        QFETCH(int, declares);
        QFETCH(QString, sql);
        TestEnv env;
        const qint64 iid = AddDepartment(env, u"财务处"_s);
        AddDepartment(env, u"办公室"_s);
        ChangeDepartment w(ChangeDepartment::Declares(declares), sql);
        Fill(w, iid);
        w.show();
        Other(env, u"delete from cl_bmb where iid="_s + QString::number(iid));
        w.edit(u"Edit2"_s)->setText(u"改了"_s);
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(), QStringList{u"该记录已不存在，不能修改！"_s});
        QCOMPARE(Departments(env), u"办公室:"_s);
        QVERIFY(w.isVisible());
        QCOMPARE(w.edit(u"Edit2"_s)->text(), u"改了"_s);
    }

    // A window that writes by name names it: another record that took the
    // name meanwhile is not the one shown.
    void sameNameOtherRecord() {
        TestEnv env;
        const qint64 iid = AddDepartment(env, u"财务处"_s);
        ChangeDepartment w(ChangeDepartment::Declares::TableAndName, ByName);
        Fill(w, iid);
        Other(env, u"update cl_bmb set bmmc='财务科' where iid="_s + QString::number(iid));
        AddDepartment(env, u"财务处"_s);
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(), QStringList{u"该记录已不存在，不能修改！"_s});
        QCOMPARE(Departments(env), u"财务科:,财务处:"_s);
    }

    // The window's test under the lock reads the stored row; passed, the
    // change is written and confirmed.
    void windowTestSeesStoredRow() {
        TestEnv env;
        const qint64 iid = AddDepartment(env, u"财务处"_s);
        ChangeDepartment w(ChangeDepartment::Declares::Nothing, ByIid);
        Fill(w, iid);
        Other(env, u"update cl_bmb set fzr='封存' where iid="_s + QString::number(iid));
        w.edit(u"Edit2"_s)->setText(u"启用"_s);
        w.SaveButton->click();
        QCOMPARE(w.seenUnderLock, u"封存"_s);
        QCOMPARE(env.prompts.texts(), QStringList{u"该部门已封存，请刷新后再操作！"_s});
        QCOMPARE(Departments(env), u"财务处:"_s);

        Other(env, u"update cl_bmb set fzr='' where iid="_s + QString::number(iid));
        env.prompts.clear();
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(), QStringList{u"修改成功！"_s});
        QCOMPARE(Departments(env), u"财务处:启用"_s);
    }

    // An add window has no stored record: it saves as before.
    void addUntouched() {
        TestEnv env;
        ChangeDepartment w(ChangeDepartment::Declares::Nothing, u"insert into cl_bmb(bmmc,bz) values(:bmmc,:bz)"_s);
        w.show();
        w.edit(u"Edit1"_s)->setText(u"后勤处"_s);
        w.SaveButton->click();
        QCOMPARE(env.prompts.texts(), QStringList());
        QCOMPARE(Departments(env), u"后勤处:"_s);
    }
};

MARVOLT_TEST(EditorStaleTest)
#include "editor_stale_test.moc"
