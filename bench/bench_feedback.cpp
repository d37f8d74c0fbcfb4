// From a tap on a choice to the feedback panel's first frame: a median under 16 ms of wall time.
// Measured on the real practice screen, offscreen with the software renderer, so the drawing is
// on the interface thread too, with the household store in a temporary folder on this machine's
// disk (TMPDIR; it says which file system), as in the program. Per tap, from the press until the
// window reports its next frame drawn: the wall time (what the child waits, including any wait
// for the disk) and the interface thread's processor time (its work: the press and release, the
// answer recorded, the marks, the turning cell and the panel built). One engine for all rounds,
// as in the program; every tap of a round is counted. Rounds: picture questions for a young
// child, a later round, word questions for a reader, and word questions for a child with 20,000
// answers stored, whose every answer rewrites megabytes on the disk.
#include <sys/resource.h>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "allocator.h"
#include "app_state.h"
#include "bench_timing.h"
#include "household_fixture.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "sync_wait.h"

using namespace mindwick;
using namespace mindwick::testing;
using namespace mindwick::bench;

namespace {

struct Tap {
    double wall = 0;
    double processor = 0;
};

// Plays a round of `count` questions of `section` on the screen loaded in `harness`, tapping B
// each time; the time from each tap to its drawn frame.
std::vector<Tap> playRound(ScreenHarness& harness, const QString& section, int count) {
    auto* window = harness.window();
    QObject* root = window->rootObject();
    QMetaObject::invokeMethod(root, "open", Q_ARG(QVariant, section), Q_ARG(QVariant, count));
    std::vector<Tap> taps;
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
        // Both clocks are read when the frame is reported, wherever that happens.
        std::optional<Tap> drawnAt;
        const QMetaObject::Connection frames =
            QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
                if (!drawnAt) {
                    drawnAt = Tap{wallMilliseconds(), threadMilliseconds()};
                }
            });
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        rusage usage0;
        getrusage(RUSAGE_THREAD, &usage0);
        const Tap start{wallMilliseconds(), threadMilliseconds()};
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        const bool drawn = drawnAt || swapped.wait(2000);
        QObject::disconnect(frames);
        if (!harness.find(QStringLiteral("next")) || !drawn || !drawnAt) {
            std::fprintf(stderr, "the feedback panel did not appear\n");
            std::exit(1);
        }
        taps.push_back(Tap{drawnAt->wall - start.wall, drawnAt->processor - start.processor});
        if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
            rusage usage1;
            getrusage(RUSAGE_THREAD, &usage1);
            // With the page faults of the tap: fresh memory or first-run code shows up there.
            std::printf("    %.2f/%.2f (%ld faults)", taps.back().wall, taps.back().processor,
                        usage1.ru_minflt - usage0.ru_minflt);
        }
        harness.click(QStringLiteral("next"));
    }
    return taps;
}

void report(const char* what, const std::vector<Tap>& taps) {
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        std::printf("\n");
    }
    std::vector<double> wall, processor;
    for (const Tap& tap : taps) {
        wall.push_back(tap.wall);
        processor.push_back(tap.processor);
    }
    std::printf(
        "  %-30s wall: median %6.2f, p99 %6.2f ms | processor: median %6.2f, p99 %6.2f ms"
        " | first tap %.2f / %.2f ms (%zu taps)\n",
        what, percentile(wall, 0.5), percentile(wall, 0.99), percentile(processor, 0.5),
        percentile(processor, 0.99), taps.front().wall, taps.front().processor, taps.size());
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does.
    host::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    constexpr int kRound = 20;
    constexpr int kLongHistory = 20000;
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

    std::printf(
        "tap on a choice to the feedback panel's first frame (budget: median under 16 ms "
        "of wall time), 1280 x 720\n");
    const QString storeFolder = QFileInfo(*state.store().safeCopyPath()).absolutePath();
    const QStorageInfo disk(storeFolder);
    std::printf("household store in %s (%s on %s)\n", qPrintable(storeFolder),
                disk.fileSystemType().constData(), disk.device().constData());
    if (disk.fileSystemType() == "tmpfs" || disk.fileSystemType() == "ramfs") {
        std::printf("  (a file system in memory: point TMPDIR at a disk to measure the program)\n");
    }
    syncWait(state.choose(
        fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), QStringLiteral("3"))));
    const std::vector<Tap> pictures = playRound(harness, QStringLiteral("figure_matrices"), kRound);
    report("picture matrices, young style", pictures);
    // The first answer after start-up also builds what later panels reuse; a second round shows
    // the first answer of a round once the program has warmed up.
    const std::vector<Tap> again = playRound(harness, QStringLiteral("figure_matrices"), 5);
    report("a later round", again);

    syncWait(state.choose(
        fixture.addChild(QStringLiteral("Ben"), QStringLiteral("cogat"), QStringLiteral("2"))));
    const std::vector<Tap> words = playRound(harness, QStringLiteral("verbal_analogies"), kRound);
    report("word questions, reader style", words);

    // A child who has practised for months: each answer adds to a stored history of megabytes
    // (rewritten in the database and in the safe copy).
    const ChildProfile cal =
        fixture.addChild(QStringLiteral("Cal"), QStringLiteral("cogat"), QStringLiteral("2"));
    std::vector<Attempt> history;
    for (int i = 0; i < kLongHistory; ++i) {
        history.push_back(numberedAttempt(cal.id, i));
    }
    state.store().addAttempts(history);
    state.store().flush();
    syncWait(state.choose(cal));
    const std::vector<Tap> longer = playRound(harness, QStringLiteral("verbal_analogies"), kRound);
    report("after 20,000 answers", longer);

    std::vector<Tap> all = pictures;
    for (const std::vector<Tap>* round : {&again, &words, &longer}) {
        all.insert(all.end(), round->begin(), round->end());
    }
    report("every tap", all);
    return 0;
}
