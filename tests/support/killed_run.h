#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// Crash tests: a helper program started and killed with SIGKILL at a chosen moment.
namespace mindwick::testing {

// The seed of a crash test's random choices: MINDWICK_KILL_SEED when set, so a failure's
// choices can be made again (its exact timing cannot), else a fresh one.
quint32 killSeed();

// One run of a crash-test helper.
struct KilledRun {
    QByteArray out;
    QByteArray errors;
    bool killed = false;                // false: it stopped by itself
    std::optional<qint64> firstLineMs;  // when its first line came, after the start
};

// Starts the helper, then kills it `delay` ms later, or once it printed its first line when
// `untilFirstLine`.
KilledRun runAndKill(const QString& program, const QStringList& arguments, int delay,
                     bool untilFirstLine = false);

// The last number a helper printed on a line of its own, if any.
std::optional<int> lastReported(const QByteArray& out);

}  // namespace mindwick::testing
