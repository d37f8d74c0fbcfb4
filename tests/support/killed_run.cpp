/*
 * Runs a helper process for a limited time and gathers what it printed. runAndKill reads from the
 * child until the delay is over, the child stops or a wanted first line arrives, then kills it and
 * drains both pipes. lastReported takes output gathered this way and finds the last number the
 * helper finished printing.
 */
#include "killed_run.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace mindwick::testing {

quint32 killSeed() {
    bool given = false;
    const quint32 seed = qEnvironmentVariable("MINDWICK_KILL_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}

KilledRun runAndKill(const QString& program, const QStringList& arguments, int delay,
                     bool untilFirstLine) {
    KilledRun run;
    // A killed child cannot remove its own temporary files: it gets a temporary folder of its
    // own, removed with everything in it once the child is gone.
    const QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (scratch.isValid()) {
        environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    if (!child.waitForStarted()) {
        return run;
    }
    // Started only after the child runs, so a slow process start does not use up the delay.
    QElapsedTimer clock;
    clock.start();
    while (child.state() == QProcess::Running && !(untilFirstLine && run.firstLineMs)) {
        const qint64 left = delay - clock.elapsed();
        if (left <= 0) {
            break;
        }
        child.waitForReadyRead(int(left));
        run.out += child.readAllStandardOutput();
        if (!run.firstLineMs && run.out.contains('\n')) {
            run.firstLineMs = clock.elapsed();
        }
    }
    // Taken before kill(), since afterwards a child that stopped by itself looks the same as one
    // stopped here.
    run.killed = child.state() == QProcess::Running;
    child.kill();
    child.waitForFinished();
    run.out += child.readAllStandardOutput();
    run.errors = child.readAllStandardError();
    return run;
}

std::optional<int> lastReported(const QByteArray& out) {
    const qsizetype end = out.lastIndexOf('\n');
    if (end < 0) {
        return std::nullopt;
    }
    const qsizetype start = out.lastIndexOf('\n', end - 1) + 1;
    return out.mid(start, end - start).toInt();
}

}  // namespace mindwick::testing
