// scripts/build.sh shows the factory password box of a new installation again
// after the build's last line, so the build output cannot scroll it away; it
// writes the password nowhere. Run against a stand-in cmake that prints what
// the real build prints: the secrets target's box, then hundreds of lines.
#include "support/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString sourceRoot() {
    // The test data folder lies two levels below the source root. The slash at the end lets
    // callers append a relative path directly.
    return QDir::cleanPath(QStringLiteral(MARVOLT_TEST_DATA "/../..")) + QLatin1Char('/');
}

bool writeScript(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text);
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The box text as the set-up tool prints it, password from the environment.
const QByteArray kCmake = R"sh(#!/bin/sh
case "$*" in
  *"--target secrets"*)
    echo "[ 50%] Built target marvolt-setup"
    if [ -n "$NEW_PASSWORD" ]; then
      printf '\n==================================================================\n'
      printf '  Operator "admin" logs in with the factory password:  %s\n' "$NEW_PASSWORD"
      printf '==================================================================\n\n'
    fi
    echo "[100%] Built target secrets" ;;
  *--build*)
    i=0
    while [ $i -lt 300 ]; do echo "[ $((i / 3))%] Building CXX object src/file$i.cpp.o"; i=$((i + 1)); done
    if [ -n "$BREAK_BUILD" ]; then echo "src/file.cpp:1: error: broken"; exit 2; fi
    echo "[100%] Built target Marvolt" ;;
esac
exit 0
)sh";

// An exit code of -1 means the script did not finish in time; no test expects that value, so a
// hanging script fails its first check.
struct Run {
    int exitCode = -1;
    QStringList lines;
};
} // namespace

class TstBuildPasswordBox : public QObject {
    Q_OBJECT
private:
    QTemporaryDir root_;
    Run build(const QString& password, bool breakBuild) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // The temporary bin folder goes first so that its cmake is found before an installed one;
        // the rest of PATH stays for the shell's own tools.
        e.insert(QStringLiteral("PATH"), root_.path() + QStringLiteral("/bin:") + e.value(QStringLiteral("PATH")));
        e.insert(QStringLiteral("NEW_PASSWORD"), password);
        e.insert(QStringLiteral("BREAK_BUILD"), breakBuild ? QStringLiteral("1") : QString());
        p.setProcessEnvironment(e);
        // Errors and normal output share one stream, so the lines can be read in the order they
        // arrived.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {root_.path() + QStringLiteral("/scripts/build.sh")});
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        r.exitCode = p.exitCode();
        // Blank lines are dropped, so the empty lines around the box do not count and the last
        // entry is the last text on the screen.
        for (const QString& l : QString::fromUtf8(p.readAll()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                r.lines << l;
        return r;
    }
    // The lines after the build's own last line.
    static QStringList after(const Run& r, const QString& last) {
        // Searching from the end finds the last match. With lines A, last, B, C the match is at
        // index 1 and mid(2) gives B and C. If the text is missing the result is empty, and the
        // callers' counts fail.
        for (qsizetype i = r.lines.size() - 1; i >= 0; --i)
            if (r.lines[i].contains(last))
                return r.lines.mid(i + 1);
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root_.isValid());
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("scripts")));
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("bin")));
        // The script is read from the source tree on each run, so the tests follow its current
        // text.
        QFile real(sourceRoot() + QStringLiteral("scripts/build.sh"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QVERIFY(writeScript(root_.path() + QStringLiteral("/scripts/build.sh"), real.readAll()));
        QVERIFY(writeScript(root_.path() + QStringLiteral("/scripts/deps.sh"), "#!/bin/sh\nexit 0\n"));
        QVERIFY(writeScript(root_.path() + QStringLiteral("/bin/cmake"), kCmake));
    }

    void boxAgainAfterTheLastLine() {
        const QString pw = QStringLiteral("7351246");
        const Run r = build(pw, false);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.lines.size() > 300);
        QCOMPARE(r.lines.filter(pw).size(), 2); // before the build and after it
        const QStringList tail = after(r, QStringLiteral("Built target Marvolt"));
        // Two hits in all and one in the tail leave one for the part before the last line. On
        // failure the last eight lines are shown.
        QVERIFY2(tail.filter(pw).size() == 1, qPrintable(r.lines.mid(r.lines.size() - 8).join(QLatin1Char('\n'))));
        // The closing rule of the box must be the last thing visible, with nothing printed under
        // it.
        QVERIFY(tail.last().startsWith(QStringLiteral("=====")));
        // The password went to the screen only.
        QDirIterator it(root_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // The password reaches the script through the environment alone, so a file in this tree
        // that holds it must have been written during the run.
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(pw.toUtf8()), qPrintable(f.fileName()));
        }
    }

    void boxAgainAfterAFailedBuild() {
        const QString pw = QStringLiteral("5123467");
        const Run r = build(pw, true);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(after(r, QStringLiteral("error: broken")).filter(pw).size(), 1);
    }

    void noBoxWhenTheSecretsExist() {
        const Run r = build(QString(), false);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.lines.filter(QStringLiteral("factory password")).isEmpty());
        QVERIFY(r.lines.last().contains(QStringLiteral("Built target Marvolt")));
    }
};
MARVOLT_TEST(TstBuildPasswordBox)
#include "buildbox_test.moc"
