// Start-up against a bare Qt Quick window, side by side in one run: each program is started
// several times in turn, from the process start to its first frame (the program's first frame
// is its splash), and its memory is read once it is idle. Prints both medians, their ratio and
// both programs' memory.
//
//   bench_startup [--runs N] [--idle-ms MS]
//
// Run it as the program is run: on a display (or under xvfb-run), or offscreen with
// QT_QPA_PLATFORM=offscreen; both programs get the same platform. The program starts with a
// fresh, empty application-data folder every time (a new family's first start), so nothing it
// stored before makes it faster or slower. The machine's caches (compiled shaders, fonts) stay
// as they are for both, as on any start but the very first after installing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

namespace {

struct Run {
    double firstFrameMs = 0;
    double residentMb = 0;
    double proportionalMb = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Rss and Pss of a running process, in MB, from /proc/PID/smaps_rollup.
std::pair<double, double> memoryOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    double rss = 0;
    double pss = 0;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "Rss:") {
                rss = parts[1].toDouble() / 1024;
            } else if (parts.size() >= 2 && parts[0] == "Pss:") {
                pss = parts[1].toDouble() / 1024;
            }
        }
    }
    return {rss, pss};
}

std::optional<Run> startOnce(const QString& program, int idleMs) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("MINDWICK_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    Run run;
    QByteArray out;
    while (!out.contains("first-frame\n")) {
        if (process.state() == QProcess::NotRunning || clock.elapsed() > 30000 ||
            !process.waitForReadyRead(30000)) {
            std::fprintf(stderr, "%s: no first frame (%s)\n", qPrintable(program),
                         out.isEmpty() ? "nothing printed" : out.constData());
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        out += process.readAllStandardOutput();
    }
    run.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    QThread::msleep(idleMs);
    std::tie(run.residentMb, run.proportionalMb) = memoryOf(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 9;
    int idleMs = 6000;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--runs")) {
            runs = std::max(1, arguments[i + 1].toInt());
        } else if (arguments[i] == QStringLiteral("--idle-ms")) {
            idleMs = std::max(0, arguments[i + 1].toInt());
        }
    }
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window");
    const QString program = QStringLiteral(MINDWICK_PROGRAM);

    // One start of each first, not counted: the disk cache then holds both programs' files.
    startOnce(bare, 0);
    startOnce(program, 0);
    std::vector<Run> bareRuns;
    std::vector<Run> programRuns;
    for (int i = 0; i < runs; ++i) {
        if (auto run = startOnce(bare, idleMs)) {
            bareRuns.push_back(*run);
        }
        if (auto run = startOnce(program, idleMs)) {
            programRuns.push_back(*run);
        }
    }
    if (bareRuns.empty() || programRuns.empty()) {
        std::fputs("bench_startup: a program never showed its first frame\n", stderr);
        return 1;
    }
    auto column = [](const std::vector<Run>& of, double Run::*field) {
        std::vector<double> values;
        for (const Run& run : of) {
            values.push_back(run.*field);
        }
        return median(values);
    };
    const double bareMs = column(bareRuns, &Run::firstFrameMs);
    const double programMs = column(programRuns, &Run::firstFrameMs);
    std::printf(
        "platform %s, %d runs each, memory read %d ms after the first frame\n",
        qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("(default)")).toUtf8().constData(),
        runs, idleMs);
    std::printf("%-24s %10s %10s %10s\n", "", "first frame", "Rss", "Pss");
    std::printf("%-24s %8.1f ms %7.1f MB %7.1f MB\n", "bare Qt Quick window", bareMs,
                column(bareRuns, &Run::residentMb), column(bareRuns, &Run::proportionalMb));
    std::printf("%-24s %8.1f ms %7.1f MB %7.1f MB\n", "mindwick (splash)", programMs,
                column(programRuns, &Run::residentMb), column(programRuns, &Run::proportionalMb));
    std::printf("ratio %.2f (goal: at most 1.20)\n", programMs / bareMs);
    return 0;
}
