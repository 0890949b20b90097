// Two workstations dispatch on one approved request at the same moment: the
// second save waits for the first one's write lock and then finds the request
// dispatched, so one request never leaves with two vehicles.
#include "dispatch_fixtures.h"

#include "platform/db/connection.h"
#include "platform/db/secrets.h"
#include "vehicleuse/ccdj.h"

#include <chrono>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DispatchFixture;

class DispatchConcurrentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneRequestOneDispatch() {
        TestEnv env;
        env.loginAs(u"op1"_s);
        Clock::pin(QDateTime(QDate(2024, 3, 5), QTime(9, 10, 11)));
        AddVehicle(env, u"京A1"_s, u"一车队"_s);
        AddVehicle(env, u"京B2"_s, u"一车队"_s);
        AddRequest(env, 7, u"已审批"_s);

        // The other desk holds the write lock while it stores its dispatch of
        // request 7 and commits a little later.
        std::promise<void> locked;
        std::thread other([file = env.dbFile(), &locked] {
            db::Connection c;
            c.open(file, Secrets::databasePassword());
            c.exec(u"begin immediate"_s);
            c.exec(u"insert into cl_ccdjb(sqdh,cphm,Ccsj,Jsrxm,drq,rsqdh) values(7,'京B2','2024-03-05 09:00:00',"
                   "'赵六','2024-03-05 00:00:00','SQ24030500200001')"_s);
            c.exec(u"update cl_cldab set dqzt='出车' where cphm='京B2'"_s);
            c.exec(u"update cl_ycsqb set dqzt='已出车' where sqdh=7"_s);
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            c.exec(u"commit"_s);
            c.close();
        });
        locked.get_future().wait();

        TFormccdj w;
        Set(&w, "Edit20", u"一车队"_s);
        Set(&w, "Edit1", u"京A1"_s);
        Set(&w, "Edit7", u"王五"_s);
        Set(&w, "Edit2", u"7"_s);
        w.SaveButton->click();
        other.join();

        QCOMPARE(env.prompts.texts(), QStringList{u"出车申请单号有问题，不能出车！"_s});
        QCOMPARE(env.count(u"cl_ccdjb"_s, u"sqdh=7"_s), 1);
        QCOMPARE(VehicleState(env, u"京A1"_s), u"可用"_s);
        QCOMPARE(env.unexpected(), QString());
    }
};

MARVOLT_TEST(DispatchConcurrentTest)
#include "dispatch_concurrent_test.moc"
