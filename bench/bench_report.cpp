// The grown-ups' report of a child with 50,000 answers over about 120 days and 200 practice
// tests, goal: open within 150 ms, from choosing the child to the figures being ready:
//  - when the history was already decoded (the child's row in the list read it first),
//  - on a freshly opened store, where the report decodes the history itself,
//  - and the counting alone (progress_screen::contentsOf), which runs on a worker.
// Then a backup of three children with 20,000 answers each: exporting it, and importing it into
// a fresh household until the store has written it, goal: 1.5 s.
// Each figure is the median of several runs, over a household store in a temporary folder on
// this machine's disk (TMPDIR); the disk's own cache is warm in every run.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "allocator.h"
#include "app_state.h"
#include "dashboard.h"
#include "progress_screen.h"
#include "state_fixture.h"
#include "sync_wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

const QString kSlug = QStringLiteral("cogat-l9");
constexpr int kAnswers = 50000;
constexpr int kTests = 200;
constexpr int kDays = 120;
constexpr int kBackupChildren = 3;
constexpr int kBackupAnswers = 20000;
constexpr qint64 kDayMicros = 86'400'000'000LL;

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

// `count` answers spread evenly over the `days` days before `now`, in every section in turn,
// two in three right.
std::vector<Attempt> history(const QString& childId, const QList<SectionSpec>& sections, int count,
                             int days, Timestamp now) {
    std::vector<Attempt> answers;
    answers.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const SectionSpec& section = sections[i % sections.size()];
        const qint64 ago = qint64(count - i) * days * kDayMicros / count;
        answers.push_back(
            Attempt{.id = newId(),
                    .childId = childId,
                    .pack = kSlug,
                    .itemId = section.key + QStringLiteral("-%1").arg(1 + (i / 9) % 60),
                    .section = section.key,
                    .chosen = QStringLiteral("A"),
                    .correct = i % 3 != 0,
                    .ms = 5000 + i % 7000,
                    .answeredAt = Timestamp::fromMicros(now.micros() - ago)});
    }
    return answers;
}

// Practice tests of every kind, three questions from each section, spread over the same days.
std::vector<TestResult> tests(const QString& childId, const QList<SectionSpec>& sections,
                              Timestamp now) {
    std::vector<TestResult> results;
    for (int i = 0; i < kTests; ++i) {
        std::vector<SectionScore> scores;
        for (const SectionSpec& section : sections) {
            scores.push_back(SectionScore{section.key, (i + int(scores.size())) % 4, 3});
        }
        results.push_back(
            TestResult{.id = newId(),
                       .childId = childId,
                       .pack = kSlug,
                       .kind = kTestKinds[std::size_t(i) % kTestKinds.size()],
                       .at = Timestamp::fromMicros(now.micros() - qint64(kTests - i) * kDays *
                                                                      kDayMicros / kTests),
                       .sections = std::move(scores),
                       .ms = 600000 + i * 1000,
                       .timed = i % 2 == 0});
    }
    return results;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Sets the state and child of a new screen object and runs the event loop until its figures are
// read; the time from the first setter to that moment, or none after ten seconds.
template <typename Screen>
std::optional<double> open(AppState& state, const QString& childId) {
    Screen screen;
    QEventLoop loop;
    std::optional<double> done;
    QElapsedTimer timer;
    QObject::connect(&screen, &Screen::changed, &loop, [&] {
        if (!screen.loading() && !done) {
            done = elapsedMs(timer);
            loop.quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    timer.start();
    screen.setState(&state);
    screen.setChildId(childId);
    if (!done) {
        loop.exec();
    }
    return done;
}

void print(const char* what, const std::vector<double>& runs, double budget) {
    std::printf("  %-58s median %8.1f ms (min %.1f, max %.1f, %zu runs) | budget %.0f ms\n", what,
                median(runs), *std::min_element(runs.begin(), runs.end()),
                *std::max_element(runs.begin(), runs.end()), runs.size(), budget);
}

ChildProfile childNamed(const QString& nickname) {
    return ChildProfile{.id = newId(),
                        .nickname = nickname,
                        .avatar = QStringLiteral("owl"),
                        .photo = std::nullopt,
                        .grade = QStringLiteral("3"),
                        .test = QStringLiteral("cogat"),
                        .testDate = std::nullopt,
                        .createdAt = Timestamp::now()};
}

// A household over a temporary store with the grade-3 pack; its clock stands at `now`.
struct Household {
    StateFixture fixture;

    explicit Household(Timestamp now) : m_now(now) {
        writeSectionsPack(fixture.packFolder(kSlug), kSlug, packSections(), true);
        reopen();
    }
    // A new app state over the same folder, as after a restart: nothing of the store is decoded.
    AppState& reopen() {
        fixture.state.reset();
        AppState& state = fixture.open({kSlug});
        const Timestamp now = m_now;
        state.setClock([now] { return now; });
        return state;
    }
    AppState& state() { return *fixture; }

  private:
    Timestamp m_now;
};

int reportFigures(Timestamp now) {
    const QList<SectionSpec> sections = packSections();
    Household home(now);
    const ChildProfile ada = childNamed(QStringLiteral("Ada"));
    home.state().store().saveChild(ada);
    home.state().store().addAttempts(history(ada.id, sections, kAnswers, kDays, now));
    for (const TestResult& result : tests(ada.id, sections, now)) {
        home.state().store().addTestResult(result);
    }
    home.state().store().flush();

    std::printf("the report of a child with %d answers over %d days and %d practice tests\n",
                kAnswers, kDays, kTests);

    // (b) On a freshly opened store: the report decodes the history itself.
    std::vector<double> cold;
    for (int run = 0; run < 5; ++run) {
        AppState& state = home.reopen();
        const std::optional<double> ms = open<ProgressReport>(state, ada.id);
        if (!ms) {
            std::fprintf(stderr, "the report did not load\n");
            return 1;
        }
        cold.push_back(*ms);
    }

    // (a) The child's row read the history first, as the grown-ups' list does.
    AppState& state = home.reopen();
    const std::optional<double> row = open<ChildSummary>(state, ada.id);
    if (!row) {
        std::fprintf(stderr, "the child's row did not load\n");
        return 1;
    }
    std::vector<double> warm;
    for (int run = 0; run < 7; ++run) {
        const std::optional<double> ms = open<ProgressReport>(state, ada.id);
        if (!ms) {
            std::fprintf(stderr, "the report did not load\n");
            return 1;
        }
        warm.push_back(*ms);
    }

    // (c) The counting alone, over what the report reads.
    const PackPtr pack = syncWait(state.library().load(kSlug));
    const auto attempts = state.store().attemptsSnapshot(ada.id);
    const std::vector<TestResult> results = state.store().testResults(ada.id);
    std::vector<double> counting;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        const progress_screen::Contents contents =
            progress_screen::contentsOf(ada, *attempts, pack.get(), results, false, now);
        counting.push_back(elapsedMs(timer));
        if (!contents.hasAnswers) {
            std::fprintf(stderr, "the report counted no answers\n");
            return 1;
        }
    }

    std::printf("  (the child's row, reading the history first: %.1f ms)\n", *row);
    print("report opened, history already decoded", warm, 150);
    print("report opened on a freshly opened store", cold, 150);
    print("progress_screen::contentsOf alone", counting, 150);
    return 0;
}

int backupFigures(Timestamp now) {
    const QList<SectionSpec> sections = packSections();
    Household from(now);
    for (int c = 0; c < kBackupChildren; ++c) {
        const ChildProfile child = childNamed(QStringLiteral("Child %1").arg(c + 1));
        from.state().store().saveChild(child);
        from.state().store().addAttempts(history(child.id, sections, kBackupAnswers, kDays, now));
    }
    from.state().store().flush();
    AppState& state = from.reopen();

    std::printf("a backup of %d children with %d answers each\n", kBackupChildren, kBackupAnswers);
    std::vector<double> exporting;
    QString text;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        text = syncWait(state.exportProgress());
        exporting.push_back(elapsedMs(timer));
    }
    std::vector<double> importing;
    for (int run = 0; run < 3; ++run) {
        Household to(now);
        QElapsedTimer timer;
        timer.start();
        const ImportResult result = syncWait(to.state().importProgress(text));
        importing.push_back(elapsedMs(timer));
        if (result.added != kBackupChildren ||
            result.attempts != kBackupChildren * kBackupAnswers) {
            std::fprintf(stderr, "the import added %d children and %d answers\n", result.added,
                         result.attempts);
            return 1;
        }
    }
    std::printf("  (the backup is %.1f MB)\n", double(text.toUtf8().size()) / 1e6);
    print("export (AppState::exportProgress)", exporting, 1500);
    print("import into a fresh household, until written", importing, 1500);
    std::printf("  %-58s median %8.1f ms | budget 1500 ms\n", "export and import together",
                median(exporting) + median(importing));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does.
    host::keepFreedMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Timestamp now = Timestamp::now();
    if (const int failed = reportFigures(now)) {
        return failed;
    }
    return backupFigures(now);
}
