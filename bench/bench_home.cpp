// The home screen of a child with 50,000 answers: from choosing the child (as a tap on their card
// does) to the home's first frame and to the first frame with the child's figures, goal: within
// 100 ms; and how long the interface thread is kept from its events meanwhile, goal: never more
// than 16 ms at a time. Blocking is measured with a precise 1 ms timer: the longest gap between
// two of its ticks, less the frame drawing (synchronising, rendering and swapping) that fell in
// the gap, is the longest time nothing else could run. Measured on the real screens offscreen
// with the software renderer, so the drawing is on the interface thread too, over a household
// store in a temporary folder on this machine's disk (TMPDIR). The first choice after start-up
// reads the stored history; later ones find it read.
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "allocator.h"
#include "app_state.h"
#include "home.h"
#include "screen_harness.h"
#include "state_fixture.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

constexpr int kAnswers = 50000;

double wallMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Nine sections of 60 questions, as a reader's pack has.
QList<SectionSpec> packSections() {
    static const char* const keys[][3] = {
        {"verbal_analogies", "Verbal Analogies", "verbal"},
        {"sentence_completion", "Sentence Completion", "verbal"},
        {"verbal_classification", "Verbal Classification", "verbal"},
        {"number_analogies", "Number Analogies", "quantitative"},
        {"number_puzzles", "Number Puzzles", "quantitative"},
        {"number_series", "Number Series", "quantitative"},
        {"figure_matrices", "Figure Matrices", "nonverbal"},
        {"paper_folding", "Paper Folding", "nonverbal"},
        {"figure_classification", "Figure Classification", "nonverbal"}};
    QList<SectionSpec> sections;
    for (const auto& key : keys) {
        sections.append({key[0], key[1], key[2], 60});
    }
    return sections;
}

// Answers over the last 400 days, some every day, in every section, two in three right.
std::vector<Attempt> history(const QString& childId, const QList<SectionSpec>& sections) {
    std::vector<Attempt> answers;
    answers.reserve(kAnswers);
    const qint64 now = Timestamp::now().micros();
    for (int i = 0; i < kAnswers; ++i) {
        const SectionSpec& section = sections[i % sections.size()];
        const QString item = section.key + QStringLiteral("-%1").arg(1 + (i / 9) % 60);
        const qint64 ago = qint64(kAnswers - i) * 400 * 86'400'000'000LL / kAnswers;
        answers.push_back(Attempt{.id = newId(),
                                  .childId = childId,
                                  .pack = QStringLiteral("cogat-l9"),
                                  .itemId = item,
                                  .section = section.key,
                                  .chosen = QStringLiteral("A"),
                                  .correct = i % 3 != 0,
                                  .ms = 5000 + i % 7000,
                                  .answeredAt = Timestamp::fromMicros(now - ago)});
    }
    return answers;
}

// The interface thread's ticks and frames while it is watched.
class Watch {
  public:
    explicit Watch(QQuickWindow* window) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        // Every connection ends with this watch.
        QObject::connect(&m_timer, &QTimer::timeout, &m_context,
                         [this] { m_ticks.push_back(wallMilliseconds()); });
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, &m_context,
            [this] { m_frameStart = wallMilliseconds(); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &m_context,
            [this] {
                const double end = wallMilliseconds();
                m_frames.push_back({m_frameStart.value_or(end), end});
                m_frameStart.reset();
            },
            Qt::DirectConnection);
    }
    void start() {
        m_ticks.assign(1, wallMilliseconds());
        m_frames.clear();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    // The end of the first frame drawn after `from`.
    std::optional<double> frameAfter(double from) const {
        for (const auto& [begin, end] : m_frames) {
            if (begin >= from) {
                return end;
            }
        }
        return std::nullopt;
    }
    struct Blocking {
        double longest = 0;  // the longest gap between ticks, less frame drawing
        double raw = 0;      // the longest gap as it was
        double frame = 0;    // the longest frame drawing
        double at = 0;       // when the longest block began
    };
    Blocking blocking() const {
        Blocking b;
        for (const auto& [begin, end] : m_frames) {
            b.frame = std::max(b.frame, end - begin);
        }
        for (std::size_t i = 1; i < m_ticks.size(); ++i) {
            const double from = m_ticks[i - 1];
            const double to = m_ticks[i];
            double drawing = 0;
            for (const auto& [begin, end] : m_frames) {
                drawing += std::max(0.0, std::min(to, end) - std::max(from, begin));
            }
            b.raw = std::max(b.raw, to - from);
            if (qEnvironmentVariableIsSet("BENCH_DETAIL") && to - from - drawing > 8) {
                std::printf("    block %.1f ms to %.1f ms (wall clock), %.1f ms of it drawing\n",
                            from, to, drawing);
            }
            if (to - from - drawing > b.longest) {
                b.longest = to - from - drawing;
                b.at = from;
            }
        }
        return b;
    }

  private:
    QTimer m_timer;
    std::vector<double> m_ticks;
    std::vector<std::pair<double, double>> m_frames;
    std::optional<double> m_frameStart;
    // Last, so it goes first and its connections with it.
    QObject m_context;
};

Home* homeOf(const ScreenHarness& harness) {
    QQuickItem* screen = harness.find(QStringLiteral("home-screen"));
    return screen ? screen->findChild<Home*>() : nullptr;
}

struct Timing {
    double home = 0;     // choosing to the home's first frame
    double figures = 0;  // choosing to the first frame with the figures
    Watch::Blocking blocking;
};

// Chooses the child as the card does and waits for the figures' frame and half a second more.
std::optional<Timing> choose(ScreenHarness& harness, AppState& state, const QString& id) {
    Watch watch(harness.window());
    watch.start();
    const double start = wallMilliseconds();
    std::optional<double> homeShown;
    std::optional<double> figuresShown;
    QMetaObject::Connection seen =
        QObject::connect(harness.window(), &QQuickWindow::afterAnimating, [&] {
            const Home* home = homeOf(harness);
            if (home && !homeShown) {
                homeShown = wallMilliseconds();
            }
            if (home && home->ready() && !figuresShown) {
                figuresShown = wallMilliseconds();
            }
        });
    // With BENCH_DETAIL: what happens on the interface thread, in order.
    const bool detail = qEnvironmentVariableIsSet("BENCH_DETAIL");
    QList<QMetaObject::Connection> details;
    if (detail) {
        const auto note = [start](const char* what) {
            std::printf("    %7.1f ms %s\n", wallMilliseconds() - start, what);
        };
        details << QObject::connect(&state, &AppState::changed, [note] { note("state changed"); })
                << QObject::connect(harness.window(), &QQuickWindow::beforeSynchronizing,
                                    [note] { note("frame: synchronising"); })
                << QObject::connect(harness.window(), &QQuickWindow::beforeRendering,
                                    [note] { note("frame: rendering"); })
                << QObject::connect(harness.window(), &QQuickWindow::frameSwapped,
                                    [note] { note("frame: swapped"); });
    }
    if (detail) {
        std::printf("    %.1f ms (wall clock) choosing\n", start);
    }
    state.chooseChild(id);
    if (detail) {
        std::printf("    %7.1f ms chosen (the call returned)\n", wallMilliseconds() - start);
        details << QObject::connect(harness.window(), &QQuickWindow::afterAnimating, [&, start] {
            const Home* home = homeOf(harness);
            static bool wasReady = false;
            if (home && home->ready() != wasReady) {
                wasReady = home->ready();
                std::printf("    %7.1f ms figures %s\n", wallMilliseconds() - start,
                            wasReady ? "ready" : "not ready");
            }
        });
    }
    const bool drawn = QTest::qWaitFor([&] { return figuresShown.has_value(); }, 5000);
    QTest::qWait(500);
    watch.stop();
    QObject::disconnect(seen);
    for (const QMetaObject::Connection& c : details) {
        QObject::disconnect(c);
    }
    if (!drawn || !homeShown) {
        return std::nullopt;
    }
    // The frames in which the home and its figures were first drawn.
    const std::optional<double> homeFrame = watch.frameAfter(*homeShown - 0.001);
    const std::optional<double> figuresFrame = watch.frameAfter(*figuresShown - 0.001);
    if (!homeFrame || !figuresFrame) {
        return std::nullopt;
    }
    const Watch::Blocking blocking = watch.blocking();
    if (detail) {
        std::printf("    longest block from %.1f ms\n", blocking.at - start);
    }
    return Timing{*homeFrame - start, *figuresFrame - start, blocking};
}

void report(const char* what, const Timing& c) {
    std::printf(
        "  %-26s home drawn %6.1f ms, with figures %6.1f ms | longest block %5.1f ms "
        "(gap %5.1f ms, longest frame %5.1f ms)\n",
        what, c.home, c.figures, c.blocking.longest, c.blocking.raw, c.blocking.frame);
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does.
    host::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);

    StateFixture fixture;
    const QList<SectionSpec> sections = packSections();
    writeSectionsPack(fixture.packFolder(QStringLiteral("cogat-l9")), QStringLiteral("cogat-l9"),
                      sections, true);
    fixture.open({QStringLiteral("cogat-l9")});
    const ChildProfile ada =
        fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), QStringLiteral("3"));
    fixture->store().addAttempts(history(ada.id, sections));
    fixture->markIntroSeen();
    // Started afresh, as the program is: nothing of the history is read yet.
    fixture.state.reset();
    AppState& state = fixture.open({QStringLiteral("cogat-l9")});

    // With BENCH_DETAIL: when the state says it changed, before the screens hear of it (the
    // "state changed" line of a choice comes after they have rebuilt).
    if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
        QObject::connect(&state, &AppState::changed, [] {
            std::printf("    %.1f ms (wall clock) state changing\n", wallMilliseconds());
        });
    }
    ScreenHarness harness;
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("benchState"), &state);
    if (!harness.load("import Mindwick\nMindwickApp { appState: benchState }\n")) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
        return 1;
    }
    // The profile chooser settles (its cards count the histories on a worker too).
    QTest::qWait(1000);

    std::printf(
        "choosing a child with %d answers to their home drawn with its figures (goal: 100 ms), "
        "and the longest time the interface thread is blocked (goal: 16 ms), 1280 x 720\n",
        kAnswers);
    std::vector<Timing> later;
    for (int round = 0; round < 6; ++round) {
        const std::optional<Timing> chosen = choose(harness, state, ada.id);
        if (!chosen) {
            std::fprintf(stderr, "the home did not appear\n");
            return 1;
        }
        if (round == 0) {
            report("first choice after start", *chosen);
        } else {
            later.push_back(*chosen);
        }
        state.chooseChild(QString());
        if (!QTest::qWaitFor(
                [&] { return harness.find(QStringLiteral("profiles-screen")) != nullptr; })) {
            std::fprintf(stderr, "the profile chooser did not come back\n");
            return 1;
        }
        QTest::qWait(300);
    }
    const auto worst = [&](auto field) {
        double w = 0;
        for (const Timing& c : later) {
            w = std::max(w, field(c));
        }
        return w;
    };
    Timing worstLater{worst([](const Timing& c) { return c.home; }),
                      worst([](const Timing& c) { return c.figures; }),
                      {worst([](const Timing& c) { return c.blocking.longest; }),
                       worst([](const Timing& c) { return c.blocking.raw; }),
                       worst([](const Timing& c) { return c.blocking.frame; })}};
    report("later choices, worst of 5", worstLater);
    if (!harness.warnings().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(harness.warnings().join(u'\n')));
    }
    return 0;
}
