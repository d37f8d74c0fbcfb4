// Leaving a question of a practice test: from the press on "test-next" to the next question's
// first frame, with the answer recorded on the way. Measured on the real test screen, offscreen
// with the software renderer, so the drawing is on the interface thread too; the household store
// is in a temporary folder (TMPDIR). Per press: the wall time and the interface thread's
// processor time (budget: 16 ms of processor time). Rounds: a verbal test of a child with no
// answers, and of a child with 20,000 answers stored, whose every answer rewrites megabytes.
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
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

struct Press {
    double wall = 0;
    double processor = 0;
};

// Takes one verbal test on the screen loaded in `harness`: each question picked with the "1" key,
// then left with a press on "test-next"; the time from each press to the next frame drawn.
std::vector<Press> takeTest(ScreenHarness& harness) {
    auto* window = harness.window();
    QMetaObject::invokeMethod(window->rootObject(), "open");
    std::vector<Press> presses;
    if (!QTest::qWaitFor([&] { return harness.find(QStringLiteral("start-section")); })) {
        std::fprintf(stderr, "no test\n");
        std::exit(1);
    }
    QTest::qWait(300);
    harness.click(QStringLiteral("start-section"));
    while (true) {
        QTest::qWait(300);  // a quick child
        QQuickItem* next = harness.find(QStringLiteral("test-next"));
        if (!next || !next->isVisible()) {
            break;
        }
        QTest::keyClick(window, Qt::Key_1);
        if (!QTest::qWaitFor([&] { return next->isEnabled(); }, 2000)) {
            std::fprintf(stderr, "no pick\n");
            std::exit(1);
        }
        const bool last = next->property("text").toString() == u"Finish";
        const QPoint centre =
            next->mapToScene(QPointF(next->width() / 2, next->height() / 2)).toPoint();
        std::optional<Press> drawnAt;
        const QMetaObject::Connection frames =
            QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
                if (!drawnAt) {
                    drawnAt = Press{wallMilliseconds(), threadMilliseconds()};
                }
            });
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        const Press start{wallMilliseconds(), threadMilliseconds()};
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        const bool drawn = drawnAt || swapped.wait(2000);
        QObject::disconnect(frames);
        if (!drawn || !drawnAt) {
            std::fprintf(stderr, "the next question was not drawn\n");
            std::exit(1);
        }
        if (!last) {
            presses.push_back(
                Press{drawnAt->wall - start.wall, drawnAt->processor - start.processor});
        } else {
            // The finish stores the test and opens the results: not a question left for another.
            QTest::qWait(500);
            break;
        }
    }
    QMetaObject::invokeMethod(window->rootObject(), "close");
    return presses;
}

void report(const char* what, const std::vector<Press>& presses) {
    std::vector<double> wall, processor;
    for (const Press& press : presses) {
        wall.push_back(press.wall);
        processor.push_back(press.processor);
    }
    std::printf(
        "  %-28s wall: median %6.2f, p99 %6.2f ms | processor: median %6.2f, p99 %6.2f ms"
        " | budget 16 ms processor (%zu presses)\n",
        what, percentile(wall, 0.5), percentile(wall, 0.99), percentile(processor, 0.5),
        percentile(processor, 0.99), presses.size());
}

}  // namespace

int main(int argc, char** argv) {
    host::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    StateFixture fixture;
    writeSectionsPack(fixture.packFolder(QStringLiteral("cogat-l9")), QStringLiteral("cogat-l9"),
                      {{QStringLiteral("verbal_analogies"), QStringLiteral("Verbal Analogies"),
                        QStringLiteral("verbal"), 40},
                       {QStringLiteral("sentence_completion"),
                        QStringLiteral("Sentence Completion"), QStringLiteral("verbal"), 40}},
                      true);
    AppState& state = fixture.open({QStringLiteral("cogat-l9")});
    ScreenHarness harness;
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("benchState"), &state);
    if (!harness.load("import QtQuick\nimport Mindwick\nItem {\n"
                      "  id: host\n"
                      "  property var test: null\n"
                      "  function open() { test = TestStarter.start(benchState, \"verbal\") }\n"
                      "  function close() { test = null }\n"
                      "  Binding { target: AppScope; property: \"state\"; value: benchState }\n"
                      "  TestScreen { anchors.fill: parent; visible: host.test !== null;"
                      " session: host.test }\n}\n")) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
        return 1;
    }
    std::printf(
        "leaving a test question: from the press on Next to the next question drawn, "
        "1280 x 720\n");
    syncWait(state.choose(
        fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), QStringLiteral("3"))));
    std::vector<Press> fresh = takeTest(harness);
    const std::vector<Press> second = takeTest(harness);
    fresh.insert(fresh.end(), second.begin(), second.end());
    report("a new child", fresh);

    const ChildProfile cal =
        fixture.addChild(QStringLiteral("Cal"), QStringLiteral("cogat"), QStringLiteral("3"));
    std::vector<Attempt> history;
    for (int i = 0; i < 20000; ++i) {
        history.push_back(numberedAttempt(cal.id, i));
    }
    state.store().addAttempts(history);
    state.store().flush();
    syncWait(state.choose(cal));
    std::vector<Press> longer = takeTest(harness);
    const std::vector<Press> again = takeTest(harness);
    longer.insert(longer.end(), again.begin(), again.end());
    report("after 20,000 answers", longer);
    return 0;
}
