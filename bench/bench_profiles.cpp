// The profile chooser of a household of 6 children with 20,000 answers each: drawn within 150 ms
// of being shown, and each card's figures (streak, answers today) arriving without holding up
// the interface thread for more than 16 ms at a time.
//
// The real program's root, offscreen with the software renderer (so drawing is on the interface
// thread too), over the real store in a temporary folder. A child is chosen and the home screen
// shown; then "Switch child" brings the chooser back, as a family meets it after a round. From
// that moment: the time to the first frame drawn with every card, the time until every card's
// figures have arrived, and the longest stretch in between that the interface thread spent on
// anything but drawing frames (a 1 ms timer that runs late shows it) after that first frame.
// Several times in a row,
// each one counted.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "allocator.h"
#include "app_state.h"
#include "child_card.h"
#include "household_fixture.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "sync_wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

constexpr int kChildren = 6;
constexpr int kAnswers = 20000;
constexpr int kShowings = 10;

struct Showing {
    double firstFrame = -1;   // ms from the switch to the first frame with every card
    double figures = -1;      // ms from the switch until every card's figures arrived
    double longestStall = 0;  // ms, after the first frame: the longest stretch of other work
    double longestFrame = 0;  // ms, the longest frame drawn meanwhile
};

// Interface thread activity between two moments: frames drawn ([start, end] in ms) and the
// times a 1 ms timer actually ran.
struct Recorder {
    QElapsedTimer clock;
    std::vector<std::pair<double, double>> frames;
    std::vector<double> ticks;
    double frameStart = -1;

    double now() const { return double(clock.nsecsElapsed()) / 1e6; }
};

// The longest gap between two ticks within [begin, until], less the frames drawn within it: the
// interface thread's longest stretch of other work.
double longestStall(const Recorder& r, double begin, double until) {
    double longest = 0;
    for (std::size_t i = 1; i < r.ticks.size(); ++i) {
        const double from = r.ticks[i - 1];
        const double to = r.ticks[i];
        if (to < begin) {
            continue;
        }
        if (from > until) {
            break;
        }
        double drawing = 0;
        for (const auto& [start, end] : r.frames) {
            drawing += std::max(0.0, std::min(end, to) - std::max(start, from));
        }
        longest = std::max(longest, to - from - drawing);
    }
    return longest;
}

// Every card's figures have arrived. Cards come from a repeater, which owns them apart from the
// item tree, so they are found by walking the items.
bool allFiguresReady(QQuickItem* root) {
    int found = 0;
    int ready = 0;
    QList<QQuickItem*> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        for (const ChildCardFigures* f :
             item->findChildren<ChildCardFigures*>(Qt::FindDirectChildrenOnly)) {
            ++found;
            ready += f->ready() ? 1 : 0;
        }
        queue.append(item->childItems());
    }
    return found == kChildren && ready == kChildren;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does.
    host::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);

    StateFixture fixture;
    writeSectionPack(fixture.packFolder(QStringLiteral("cogat-l9")), QStringLiteral("cogat-l9"), 3,
                     true);
    AppState& state = fixture.open({QStringLiteral("cogat-l9")});
    std::vector<ChildProfile> children;
    for (int c = 0; c < kChildren; ++c) {
        children.push_back(fixture.addChild(QStringLiteral("Child%1").arg(c),
                                            QStringLiteral("cogat"), QStringLiteral("3")));
        std::vector<Attempt> history;
        history.reserve(kAnswers);
        for (int i = 0; i < kAnswers; ++i) {
            history.push_back(numberedAttempt(children.back().id, c * kAnswers + i));
        }
        state.store().addAttempts(history);
    }
    state.store().flush();

    ScreenHarness harness;
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("benchState"), &state);
    harness.window()->resize(1280, 720);
    if (!harness.load("import Mindwick\nMindwickApp { appState: benchState }\n")) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
        return 1;
    }
    QQuickWindow* window = harness.window();

    Recorder recorder;
    recorder.clock.start();
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [&] { recorder.frameStart = recorder.now(); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const double end = recorder.now();
            recorder.frames.emplace_back(recorder.frameStart >= 0 ? recorder.frameStart : end, end);
            recorder.frameStart = -1;
        },
        Qt::DirectConnection);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { recorder.ticks.push_back(recorder.now()); });
    ticker.start();

    std::printf(
        "profile chooser, %d children of %d answers each, 1280 x 720 (budgets: drawn "
        "within 150 ms; no stretch of more than 16 ms on the interface thread while the "
        "figures arrive)\n",
        kChildren, kAnswers);
    std::vector<Showing> showings;
    for (int n = 0; n < kShowings; ++n) {
        syncWait(state.choose(children[std::size_t(n) % children.size()]));
        if (!QTest::qWaitFor([&] { return harness.find(QStringLiteral("switch-child")); }, 10000)) {
            std::fprintf(stderr, "the home screen never came\n");
            return 1;
        }
        QTest::qWait(300);

        recorder.frames.clear();
        recorder.ticks.clear();
        Showing showing;
        const double switched = recorder.now();
        recorder.ticks.push_back(switched);
        state.chooseChild(QString());
        const bool arrived = QTest::qWaitFor(
            [&] {
                QQuickItem* root = window->contentItem();
                if (showing.firstFrame < 0 && harness.find(QStringLiteral("profiles-screen"))) {
                    for (const auto& [start, end] : recorder.frames) {
                        bool everyCard = true;
                        for (const ChildProfile& child : children) {
                            everyCard =
                                everyCard && harness.find(QStringLiteral("profile-") + child.id);
                        }
                        if (everyCard) {
                            showing.firstFrame = end - switched;
                            break;
                        }
                    }
                }
                if (showing.figures < 0 && allFiguresReady(root)) {
                    showing.figures = recorder.now() - switched;
                }
                return showing.firstFrame >= 0 && showing.figures >= 0;
            },
            20000);
        if (!arrived) {
            std::fprintf(stderr, "the chooser or its figures never came\n");
            return 1;
        }
        // One more frame, with the figures drawn.
        QTest::qWait(50);
        // Building the screen is the first frame's work; what counts here is what comes after
        // it, while the figures arrive.
        showing.longestStall =
            longestStall(recorder, switched + showing.firstFrame,
                         switched + std::max(showing.figures, showing.firstFrame) + 20);
        for (const auto& [start, end] : recorder.frames) {
            showing.longestFrame = std::max(showing.longestFrame, end - start);
        }
        showings.push_back(showing);
        std::printf(
            "  showing %2d: first frame %6.1f ms, figures %6.1f ms, longest stall "
            "%5.1f ms, longest frame %5.1f ms\n",
            n + 1, showing.firstFrame, showing.figures, showing.longestStall, showing.longestFrame);
    }

    std::vector<double> first, figures, stalls;
    double worstStall = 0;
    for (const Showing& s : showings) {
        first.push_back(s.firstFrame);
        figures.push_back(s.figures);
        stalls.push_back(s.longestStall);
        worstStall = std::max(worstStall, s.longestStall);
    }
    std::printf(
        "median first frame %.1f ms (worst %.1f), median figures %.1f ms, longest "
        "stall: median %.1f ms, worst %.1f ms\n",
        median(first), *std::max_element(first.begin(), first.end()), median(figures),
        median(stalls), worstStall);
    if (!harness.warnings().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
        return 1;
    }
    return 0;
}
