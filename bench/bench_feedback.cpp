// From a tap on a choice to the feedback panel's first frame: at most 16 ms of interface-thread
// work. Measured on the real practice screen, offscreen with the software renderer, so the
// drawing is on the interface thread too: the interface thread's processor time from the tap
// (press and release, the answer recorded, the marks, the turning cell and the panel built)
// until the window reports its next frame drawn. Waiting for that frame is not work and is
// not counted. One engine for all rounds, as in the program; every tap of a round is counted.
#include <sys/resource.h>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "allocator.h"
#include "app_state.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "sync_wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Processor time of the calling thread.
double threadMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile90(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 9 / 10];
}

// Plays a round of `count` questions of `section` on the screen loaded in `harness`, tapping B
// each time; the milliseconds from each tap to its drawn frame.
std::vector<double> playRound(ScreenHarness& harness, const QString& section, int count) {
    QObject* root = harness.window()->rootObject();
    QMetaObject::invokeMethod(root, "open", Q_ARG(QVariant, section), Q_ARG(QVariant, count));
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        // A child looks at a question for a while before answering; half a second is quick.
        QTest::qWait(500);
        QQuickItem* choice = harness.find(QStringLiteral("choice-B"));
        if (!choice) {
            std::fprintf(stderr, "no choice B on question %d\n", i + 1);
            std::exit(1);
        }
        const QPoint centre =
            choice->mapToScene(QPointF(choice->width() / 2, choice->height() / 2)).toPoint();
        QSignalSpy frames(harness.window(), &QQuickWindow::frameSwapped);
        rusage usage0;
        getrusage(RUSAGE_THREAD, &usage0);
        const double before = threadMilliseconds();
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre);
        const bool drawn = !frames.isEmpty() || frames.wait(2000);
        times.push_back(threadMilliseconds() - before);
        if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
            rusage usage1;
            getrusage(RUSAGE_THREAD, &usage1);
            // With the page faults of the tap: fresh memory or first-run code shows up there.
            std::printf("    %.2f (%ld faults)", times.back(), usage1.ru_minflt - usage0.ru_minflt);
        }
        if (!harness.find(QStringLiteral("next")) || !drawn) {
            std::fprintf(stderr, "the feedback panel did not appear\n");
            std::exit(1);
        }
        harness.click(QStringLiteral("next"));
    }
    return times;
}

void report(const char* what, const std::vector<double>& times) {
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        std::printf("\n");
    }
    std::printf(
        "  %-30s first %5.2f ms, median %5.2f ms, 90th percentile %5.2f ms, worst %5.2f ms "
        "(%zu taps)\n",
        what, times.front(), median(times), percentile90(times),
        *std::max_element(times.begin(), times.end()), times.size());
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does.
    host::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    constexpr int kRound = 20;
    StateFixture fixture;
    // Picture matrices for a young child (so the feedback speaks), text questions for a reader.
    writePicturePack(fixture.packFolder(QStringLiteral("cogat-l9")), QStringLiteral("cogat-l9"),
                     false, kRound);
    writeSectionPack(fixture.packFolder(QStringLiteral("cogat-l8")), QStringLiteral("cogat-l8"),
                     kRound, true);
    AppState& state = fixture.open({QStringLiteral("cogat-l9"), QStringLiteral("cogat-l8")});

    ScreenHarness harness;
    harness.look.reduceMotion = qEnvironmentVariableIsSet("BENCH_CALM");
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("benchState"), &state);
    if (!harness.load("import QtQuick\nimport Mindwick\nItem {\n"
                      "  id: host\n"
                      "  property var session: null\n"
                      "  function open(section, count) {\n"
                      "    session = PracticeStarter.section(benchState, section, count, true)\n"
                      "  }\n"
                      "  Binding { target: AppScope; property: \"state\"; value: benchState }\n"
                      "  PracticeScreen { anchors.fill: parent; session: host.session }\n}\n")) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
        return 1;
    }

    std::printf("tap on a choice to the feedback panel's first frame (budget 16 ms), 1280 x 720\n");
    syncWait(state.choose(
        fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), QStringLiteral("3"))));
    const std::vector<double> pictures =
        playRound(harness, QStringLiteral("figure_matrices"), kRound);
    report("picture matrices, young style", pictures);
    // The first answer after start-up also builds what later panels reuse; a second round shows
    // the first answer of a round once the program has warmed up.
    const std::vector<double> again = playRound(harness, QStringLiteral("figure_matrices"), 5);
    report("a later round", again);

    syncWait(state.choose(
        fixture.addChild(QStringLiteral("Ben"), QStringLiteral("cogat"), QStringLiteral("2"))));
    const std::vector<double> words =
        playRound(harness, QStringLiteral("verbal_analogies"), kRound);
    report("word questions, reader style", words);
    return 0;
}
