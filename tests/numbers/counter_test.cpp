// The counter under the numbers: a preview writes nothing, a claim takes the
// preview while it is free and moves on from there, each stem counts on its
// own, a failed save gives its number back, and what is no number of ours is
// refused.
#include "core/dbware.h"
#include "core/temp.h"
#include "platform/db/clock.h"
#include "platform/db/transaction.h"
#include "support/registry.h"
#include "support/testenv.h"

#include <QLineEdit>
#include <QTest>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
QString Claim(const QString& previewed) {
    db::Transaction t(db::Transaction::Immediate);
    const QString no = ClaimDocumentNo(previewed);
    t.commit();
    return no;
}
} // namespace

class NumberCounterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void claimsFollowTheCounterPerStem() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        env.loginAs(u"op1"_s, u"001"_s);
        const QString preview = NextEtcCardNo();
        QCOMPARE(preview, u"ET24050600100001"_s);
        QCOMPARE(NextEtcCardNo(), preview); // a preview reserves nothing
        QCOMPARE(env.count(u"x_djhjsb"_s), 0);

        QCOMPARE(Claim(preview), preview);
        // Claimed but not (yet) stored: neither a preview nor a claim gives it again.
        QCOMPARE(NextEtcCardNo(), u"ET24050600100002"_s);
        QCOMPARE(Claim(preview), u"ET24050600100002"_s);
        // A number stored above the counter (an older program's record) is respected.
        env.exec(u"insert into x_etcb(djh,ye,jcye) values('ET24050600100007',0,0)"_s);
        QCOMPARE(Claim(preview), u"ET24050600100008"_s);

        // Other kinds, user IDs and days count on their own.
        QCOMPARE(NextOtherItemNo(), u"QT24050600100001"_s);
        env.loginAs(u"op2"_s, u"002"_s);
        QCOMPARE(NextEtcCardNo(), u"ET24050600200001"_s);
        Clock::pin(QDateTime(QDate(2024, 5, 7), QTime(9, 30)));
        QCOMPARE(NextEtcCardNo(), u"ET24050700200001"_s);
        // A window opened yesterday keeps yesterday's stem.
        QCOMPARE(Claim(u"ET24050600100001"_s), u"ET24050600100009"_s);
    }

    void failedSaveGivesItsNumberBack() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        {
            db::Transaction t(db::Transaction::Immediate);
            QCOMPARE(ClaimDocumentNo(NextDebtNo()), u"QK24050600100001"_s);
            // rolled back: the record was not stored
        }
        QCOMPARE(NextDebtNo(), u"QK24050600100001"_s);
    }

    void exhaustedStemIsRefused() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        env.exec(u"insert into x_djhjsb(qz,lsh) values('QT240506001',99999)"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, NextOtherItemNo());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Claim(u"QT24050600100001"_s));
        QCOMPARE(env.scalar(u"select lsh from x_djhjsb where qz='QT240506001'"_s).toInt(), 99999);
    }

    void onlyPreviewsAreClaimed() {
        TestEnv env;
        Clock::pin(QDateTime(QDate(2024, 5, 6), QTime(9, 30)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Claim(u"XX24050600100001"_s));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Claim(u"ET1"_s));
        QLineEdit field;
        ShowNumberPreview(&field, NextRepairOrderNo());
        QVERIFY(ShowsNumberPreview(&field));
        // A stored record's number loaded into the window is kept as it is.
        field.setText(u"WB-OLD"_s);
        QVERIFY(!ShowsNumberPreview(&field));
        {
            db::Transaction t(db::Transaction::Immediate);
            QCOMPARE(ClaimShownNumber(&field), u"WB-OLD"_s);
            t.commit();
        }
        QCOMPARE(env.count(u"x_djhjsb"_s), 0);
        field.clear();
        QVERIFY(!ShowsNumberPreview(&field));
    }
};

MARVOLT_TEST(NumberCounterTest)
#include "counter_test.moc"
