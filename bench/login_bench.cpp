// Work of a login attempt through the real dialog: an unknown operator code, a
// wrong password and the right one each cost one Argon2id verification, so their
// times are alike (an unknown code must not answer sooner).
//   build/bench/login_bench   (uses build/program/dat/derozir.ivi, copied)
#include "app/login.h"
#include "benchutil.h"
#include "core/dbware.h"
#include "core/global.h"
#include "core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/secrets.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int Runs = 15;

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::openProgramCopy(tmp);
    GlobalSettings = new TGlobal(tmp.path() + QStringLiteral("/Marvolt.ini"));
    // An operator with a known password (throwaway) for the right-password case.
    db::Query ins;
    ins.SQL.Add(QStringLiteral("insert into userk (dm, loginuser, pd, userid) values ('bench', 'b', :pd, '099')"));
    ins.ParamByName(QStringLiteral("pd")).setValue(PasswordHash::hash(QStringLiteral("4711")));
    ins.ExecSQL();

    Prompt::Recorder prompts; // the messages are recorded, not shown
    struct Case {
        const char* what;
        const char* code;
        const char* password;
    };
    const Case cases[] = {
        {"unknown code", "nobody", "4711"}, {"wrong password", "bench", "4712"}, {"right password", "bench", "4711"}};
    for (const Case& c : cases) {
        QList<double> ms;
        for (int i = 0; i < Runs; ++i) {
            Tloginfm dlg;
            dlg.show();
            dlg.Edit1->setText(QString::fromLatin1(c.code));
            dlg.Edit2->setText(QString::fromLatin1(c.password));
            QElapsedTimer t;
            t.start();
            dlg.BitBtn1->click();
            ms << t.nsecsElapsed() / 1e6;
        }
        std::printf("%-15s median %.1f ms over %d attempts\n", c.what, median(ms), Runs);
    }
    // The verifications alone.
    const QString stored = PasswordHash::hash(QStringLiteral("4711"));
    QList<double> real, stand;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        PasswordHash::verify(stored, QStringLiteral("4712"));
        real << t.nsecsElapsed() / 1e6;
        t.restart();
        PasswordHash::verifyNothing(QStringLiteral("4712"));
        stand << t.nsecsElapsed() / 1e6;
    }
    std::printf("verify stored   median %.1f ms; stand-in %.1f ms\n", median(real), median(stand));
    delete dbhouse;
    delete GlobalSettings;
    return 0;
}
