// From a tap on a choice to the feedback panel's first frame: at most 16 ms of interface-thread
// work. Measured on the real practice screen, offscreen with the software renderer: the tap
// (press and release, the answer recorded, the marks and the panel built) and then one whole
// frame drawn (polish, sync, render and read back, which a screen would not even need).
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app_state.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "sync_wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One tap on a fresh screen over `section`; the milliseconds from the tap to the drawn frame.
double tapToFeedback(AppState& state, const QString& section) {
    ScreenHarness harness;
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("benchState"), &state);
    const bool loaded = harness.load(
        "import QtQuick\nimport Mindwick\nItem {\n"
        "  Binding { target: AppScope; property: \"state\"; value: benchState }\n"
        "  PracticeScreen { anchors.fill: parent; session: PracticeStarter.section(benchState, \"" +
        section.toUtf8() + "\", 0, true) }\n}\n");
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
        std::exit(1);
    }
    QTest::qWait(300);
    QQuickItem* choice = harness.find(QStringLiteral("choice-B"));
    const QPoint centre =
        choice->mapToScene(QPointF(choice->width() / 2, choice->height() / 2)).toPoint();
    harness.window()->grabWindow();

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre);
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        std::printf("    tap %.2f ms", double(timer.nsecsElapsed()) / 1e6);
    }
    const QImage frame = harness.window()->grabWindow();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        std::printf(", with the frame %.2f ms\n", ms);
    }
    if (!harness.find(QStringLiteral("fb-") + section + QStringLiteral("-1")) || frame.isNull()) {
        std::fprintf(stderr, "the feedback panel did not appear\n");
        std::exit(1);
    }
    return ms;
}

// Taps through `count` questions of one round of the text section "verbal_analogies".
std::vector<double> tapsInOneRound(AppState& state, int count) {
    ScreenHarness harness;
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("benchState"), &state);
    if (!harness.load("import QtQuick\nimport Mindwick\nItem {\n"
                      "  Binding { target: AppScope; property: \"state\"; value: benchState }\n"
                      "  PracticeScreen { anchors.fill: parent; session: "
                      "PracticeStarter.section(benchState, \"verbal_analogies\", " +
                      QByteArray::number(count) + ", true) }\n}\n")) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
        std::exit(1);
    }
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QTest::qWait(100);
        QQuickItem* choice = harness.find(QStringLiteral("choice-B"));
        const QPoint centre =
            choice->mapToScene(QPointF(choice->width() / 2, choice->height() / 2)).toPoint();
        harness.window()->grabWindow();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre);
        harness.window()->grabWindow();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        harness.click(QStringLiteral("next"));
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    StateFixture fixture;
    writePicturePack(fixture.packFolder(QStringLiteral("cogat-l9")), QStringLiteral("cogat-l9"),
                     false);
    // The text questions of a long round, as a second pack section.
    writeSectionPack(fixture.packFolder(QStringLiteral("cogat-l8")), QStringLiteral("cogat-l8"), 40,
                     false);
    AppState& state = fixture.open({QStringLiteral("cogat-l9"), QStringLiteral("cogat-l8")});
    syncWait(state.choose(
        fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), QStringLiteral("3"))));

    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            syncWait(state.record("A", true, "x", "figure_matrices", std::chrono::microseconds(5)));
            std::printf("    record %.2f ms\n", double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("tap on a choice to the feedback panel's first frame (budget 16 ms)\n");
    for (const QString& section :
         {QStringLiteral("figure_matrices"), QStringLiteral("verbal_classification")}) {
        std::vector<double> times;
        for (int i = 0; i < 15; ++i) {
            times.push_back(tapToFeedback(state, section));
        }
        std::printf("  %-24s median %.2f ms, worst %.2f ms over %zu taps\n", qPrintable(section),
                    median(times), *std::max_element(times.begin(), times.end()), times.size());
    }
    // A long round on one screen: every tap after the first few, as a child meets them.
    syncWait(state.choose(
        fixture.addChild(QStringLiteral("Ben"), QStringLiteral("cogat"), QStringLiteral("2"))));
    const std::vector<double> times = tapsInOneRound(state, 30);
    std::printf("  %-24s median %.2f ms, worst %.2f ms over %zu taps in one round\n",
                "verbal_analogies", median(times), *std::max_element(times.begin(), times.end()),
                times.size());
    return 0;
}
