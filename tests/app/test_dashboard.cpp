/*
 * Checks the parent dashboard from the inside out: first the plain functions that turn a Report or
 * test results into text, bars, strips and table rows, then the one-page PDF, then the two objects
 * that load a child's data from an AppState. The plain tests build their reports and results by
 * hand, or read m_pack once in initTestCase. The last tests go through Household, which installs
 * the same pack in a store, so expected counts follow from its five answers. Time is passed in or
 * set by a fixed clock, so no expectation depends on the day the tests run.
 */
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <vector>

#include "app_state.h"
#include "dashboard.h"
#include "pack_source.h"
#include "progress_screen.h"
#include "state_fixture.h"
#include "test_kinds.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;
using namespace std::chrono_literals;

namespace {

// The default pack of the answers and results built below, and the one Household installs. A
// report counts only answers carrying its pack's slug, so tests pass another slug, cogat-l8, for
// answers that must be left out.
const QString kSlug = QStringLiteral("cogat-l9");
const QString kTitle = QStringLiteral("Reasoning practice");
// A Wednesday in June, far from any clock change.
const QDate kToday(2026, 6, 17);
// Stands for a child without a test date in the rowText table. It has to lie outside the day
// offsets in use, because 0 (today) and -1 (yesterday) are cases of their own.
constexpr int kNoTest = -1000;

// Nonverbal first and no quantitative section: the battery table has its own order.
const QList<SectionSpec> kSections{{"figure_matrices", "Figure Matrices", "nonverbal", 5},
                                   {"verbal_analogies", "Verbal Analogies", "verbal", 5},
                                   {"verbal_classification", "Verbal Classification", "verbal", 5}};

// Counts back from kToday in local time, at noon unless told otherwise. at(0) is the "now" handed
// to the code under test, and at(2) falls on June 15, the date the history rows expect.
Timestamp at(int daysBack, int hour = 12, int minute = 0) {
    return Timestamp::fromDateTime(QDateTime(kToday.addDays(-daysBack), QTime(hour, minute)));
}

// The time defaults to 0, so a comparison that includes time must pass it: each answer built below
// takes 4000 ms, which makes three answers 12000.
Tally tally(int right, int wrong, qint64 ms = 0) {
    Tally t;
    t.right = right;
    t.wrong = wrong;
    t.ms = ms;
    return t;
}

// Days are given as offsets before kToday; a negative offset would be a day in the future. The
// result is a set, so practising twice on a day counts once.
QSet<QDate> daysBack(const QList<int>& back) {
    QSet<QDate> days;
    for (int d : back) {
        days.insert(kToday.addDays(-d));
    }
    return days;
}

// Each call makes a fresh id, so a test has to keep the returned profile and use its id for the
// answers and results that belong to it. The profile is not stored anywhere until Household::add
// saves it.
ChildProfile childOf(const QString& grade, const QString& test = QStringLiteral("cogat"),
                     std::optional<QDate> testDate = std::nullopt,
                     const QString& nickname = QStringLiteral("Ada")) {
    return ChildProfile{.id = newId(),
                        .nickname = nickname,
                        .avatar = QStringLiteral("owl"),
                        .photo = std::nullopt,
                        .grade = grade,
                        .test = test,
                        .testDate = testDate,
                        .createdAt = at(60)};
}

// Question `question` of `section` (difficulty 1 + question % 5), 4 seconds.
Attempt answer(const QString& childId, const QString& section, bool correct, int daysBack,
               int question = 1, const QString& pack = kSlug) {
    // The item id is the section's key and the question number, such as verbal_analogies-3, and
    // the number also settles the difficulty: question 1 has 1 + 1 = 2, an easier one, and
    // question 3 has 1 + 3 = 4, a harder one. The chosen letter follows `correct`, A when right
    // and B when wrong, so the two fields cannot disagree.
    return Attempt{.id = newId(),
                   .childId = childId,
                   .pack = pack,
                   .itemId = section + QStringLiteral("-%1").arg(question),
                   .section = section,
                   .chosen = correct ? QStringLiteral("A") : QStringLiteral("B"),
                   .correct = correct,
                   .ms = 4000,
                   .answeredAt = at(daysBack)};
}

// The score is booked under verbal_analogies whatever the kind, so a title such as "Quantitative
// test" can only come from the kind and not from the sections. The default of 720000 ms is 12
// minutes.
TestResult result(const QString& childId, TestKind kind, int right, int total, int daysBack,
                  qint64 ms = 720000, bool timed = false) {
    return TestResult{.id = newId(),
                      .childId = childId,
                      .pack = kSlug,
                      .kind = kind,
                      .at = at(daysBack),
                      .sections = {SectionScore{QStringLiteral("verbal_analogies"), right, total}},
                      .ms = ms,
                      .timed = timed};
}

// Keeps the order of the rows, so comparing the list checks which rows there are and their order
// at once.
QStringList labels(const QList<std::pair<QString, Tally>>& rows) {
    QStringList out;
    for (const auto& row : rows) {
        out.append(row.first);
    }
    return out;
}

// Reads one key from each map that QML would get. A missing key gives an empty string and not a
// shorter list, so the comparison shows which row lacks it. Numbers come out as their digits,
// which is why the counts below are compared with "3" and "0".
QStringList texts(const QVariantList& maps, const char* key) {
    QStringList out;
    for (const QVariant& map : maps) {
        out.append(map.toMap().value(QLatin1String(key)).toString());
    }
    return out;
}

// The number of pages and the text of a PDF, read back by poppler's tools (the set-up script
// installs them).
struct PdfContents {
    // Stays -1 when the page count could not be read, so a failed tool cannot pass for a page
    // count.
    int pages = -1;
    QString text;
};

// Runs a program to its end and gives what it printed, errors included because the channels are
// merged. A program that cannot start, takes over a minute, crashes or exits with a code other
// than 0 gives an empty array, so callers see no difference between failure and no output.
QByteArray output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return QByteArray();
    }
    return process.readAll();
}

PdfContents readPdf(const QString& path) {
    PdfContents pdf;
    // The Pages line is one of many that pdfinfo prints. The multiline option lets ^ and $ match
    // at each line's ends; without it the pattern would have to match the whole output.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                           QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(output(QStringLiteral("pdfinfo"), {path})));
    pdf.pages = pages.hasMatch() ? pages.captured(1).toInt() : -1;
    // The "-" sends the text to standard output, where output() can read it, and not to a file
    // beside the PDF.
    pdf.text = QString::fromUtf8(output(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    return pdf;
}

// A household over a temporary store with the pack of grade-3 CogAT children installed, its
// clock at noon on kToday.
struct Household {
    StateFixture fixture;
    AppState* state = nullptr;

    // The pack has to be in its folder before the state is opened with its slug. The clock is set
    // before any child is added, so whatever a test loads later is counted from noon on kToday.
    Household() {
        writeSectionsPack(fixture.packFolder(kSlug), kSlug, kSections, true, false, kTitle,
                          QStringLiteral("Grade 3"));
        state = &fixture.open({kSlug});
        state->setClock([] { return at(0); });
    }

    // The child is written straight to the store, so the state must load the household again to
    // learn of it. The wait makes the child known before the caller goes on to load a screen for
    // it.
    ChildProfile add(const QString& grade, std::optional<QDate> testDate = std::nullopt) {
        const ChildProfile child = childOf(grade, QStringLiteral("cogat"), testDate);
        state->store().saveChild(child);
        testing::wait(state->loadHousehold());
        return child;
    }

    // Ada, with five answers on three days (two of them this week) and two practice tests, the
    // test ten days away.
    ChildProfile ada() {
        const ChildProfile child = add(QStringLiteral("3"), kToday.addDays(10));
        // These five give the totals the tests below expect: 3 of 5 right (60%), verbal 3 of 4
        // (75%), non-verbal 0 of 1. The answer nine days back falls outside the week, which leaves
        // 4 answers with 3 right (75%) on two days. Changing one of them changes the expectations
        // of the summary, the report and the update test.
        state->store().addAttempts(
            {answer(child.id, QStringLiteral("verbal_analogies"), false, 9),
             answer(child.id, QStringLiteral("verbal_analogies"), true, 2, 2),
             answer(child.id, QStringLiteral("verbal_classification"), true, 2),
             answer(child.id, QStringLiteral("verbal_analogies"), true, 0, 3),
             answer(child.id, QStringLiteral("figure_matrices"), false, 0)});
        // Stored oldest first, five days back and then one, so a history that shows the verbal
        // test on top has turned the order round.
        state->store().addTestResult(result(child.id, TestKind::mini, 7, 9, 5));
        state->store().addTestResult(result(child.id, TestKind::verbal, 5, 8, 1, 65000, true));
        return child;
    }
};

// Works for both ChildSummary and ProgressReport, which share these three methods. It gives false
// when loading has not ended within the default time of qWaitFor.
template <typename Screen>
bool loaded(Screen& screen, AppState* state, const QString& childId) {
    screen.setState(state);
    screen.setChildId(childId);
    // The wait looks at loading() at once, so it relies on setChildId having already begun the
    // load; otherwise it would end before there is anything to read.
    return QTest::qWaitFor([&] { return !screen.loading(); });
}

}  // namespace

// QtTest pairs each slot with the one of the same name ending in _data and runs it once per row. A
// column's type must match both the value streamed into the row and the type named in QFETCH,
// which is why enums are cast to int and times are written as qint64.
class TestDashboard : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Read once and shared by the tests that need a pack but no store. They only read it, so their
    // order does not matter.
    PackPtr m_pack;

  private slots:
    // QtTest calls this before the other tests and skips them all when a check in it fails, so
    // they can use m_pack without looking.
    void initTestCase() {
        // Month names in the history's dates.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath(QStringLiteral("pack"));
        writeSectionsPack(folder, kSlug, kSections, true, false, kTitle, QStringLiteral("Grade 3"));
        m_pack = ContentPack::read(std::make_shared<FilePackSource>(folder));
    }

    // The row's parts: answers, accuracy, days this week and days to the test.
    void rowText_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("test");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QList<int>>("practised");  // days back
        QTest::addColumn<int>("testIn");            // days from today
        QTest::addColumn<QString>("text");
        // 9 of 12 right is 75%. Days 0 and 2 back count for the week and day 8 does not, so two
        // days are shown although three were practised.
        QTest::newRow("everything") << "3"
                                    << "cogat" << 9 << 3 << QList<int>{0, 2, 8} << 5
                                    << "Grade 3 · CogAT® · 12 answered · 75% right · 2 days this "
                                       "week · 5 days to the test";
        // Without answers the percentage is left out, since there is nothing to divide by, while
        // the zero counts stay. Without a test date the last part is missing too.
        QTest::newRow("no answers") << "K"
                                    << "nnat" << 0 << 0 << QList<int>{} << kNoTest
                                    << "Kindergarten · NNAT® · 0 answered · 0 days this week";
        // The singular forms: one answer, one day and one day to the test. The practised day is 6
        // back, the oldest that still counts.
        QTest::newRow("one of each") << "3"
                                     << "cogat" << 1 << 0 << QList<int>{6} << 1
                                     << "Grade 3 · CogAT® · 1 answered · 100% right · 1 day this "
                                        "week · 1 day to the test";
        // A test today still shows, with 0 days. 2 of 3 right is 66.7%, rounded to 67%.
        QTest::newRow("test today") << "2"
                                    << "olsat" << 2 << 1 << QList<int>{0} << 0
                                    << "Grade 2 · OLSAT® · 3 answered · 67% right · 1 day this "
                                       "week · 0 days to the test";
        // Once the test date has passed, its part is dropped and no negative number is shown. Day
        // 7 back no longer counts at noon, so the week has 0 days.
        QTest::newRow("test in the past") << "3"
                                          << "cogat" << 1 << 1 << QList<int>{7} << -1
                                          << "Grade 3 · CogAT® · 2 answered · 50% right · 0 days "
                                             "this week";
    }
    void rowText() {
        QFETCH(QString, grade);
        QFETCH(QString, test);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QList<int>, practised);
        QFETCH(int, testIn);
        QFETCH(QString, text);
        const ChildProfile child = childOf(
            grade, test, testIn == kNoTest ? std::nullopt : std::optional(kToday.addDays(testIn)));
        // Only the totals and the days are filled in; the row's text needs nothing else from a
        // report.
        Report report;
        report.all = tally(right, wrong);
        report.days = daysBack(practised);
        QCOMPARE(dashboard::rowText(child, report, at(0)), text);
    }

    // A day counts for the week while less than seven whole days have passed since its midnight.
    void daysThisWeek_data() {
        QTest::addColumn<int>("back");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("counted");
        QTest::newRow("today") << 0 << 0 << 0 << 1;
        QTest::newRow("6 days back, at midnight") << 6 << 0 << 0 << 1;
        // The latest moment at which this day still counts: 6 days, 23 hours and 59 minutes after
        // its midnight.
        QTest::newRow("6 days back, late evening") << 6 << 23 << 59 << 1;
        // Exactly seven whole days after its midnight, the first moment at which the day no longer
        // counts.
        QTest::newRow("7 days back, at midnight") << 7 << 0 << 0 << 0;
        QTest::newRow("7 days back, at noon") << 7 << 12 << 0 << 0;
    }
    void daysThisWeek() {
        QFETCH(int, back);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, counted);
        QCOMPARE(dashboard::daysThisWeek(daysBack({back}), at(0, hour, minute)), counted);
    }

    // Seven days ending today, oldest first; a day outside them or in the future is not shown.
    void weekStrip_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<int>>("practised");  // days back from `today`
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("name");
        // June 17 is a Wednesday, so the strip runs from Thursday the 11th. A day d back sits at
        // place 6 - d: 0 is the last flag and 6 the first, while 7 and -1 have no place. The
        // spoken name counts only the two days shown, not all four given.
        QTest::newRow("Wednesday") << kToday << QList<int>{0, 6, 7, -1} << "TFSSMTW"
                                   << "1000001"
                                   << "Practised on 2 of the last 7 days";
        QTest::newRow("Sunday") << QDate(2026, 6, 21) << QList<int>{3} << "MTWTFSS"
                                << "0001000"
                                << "Practised on 1 of the last 7 days";
        QTest::newRow("nothing") << QDate(2026, 6, 15) << QList<int>{} << "TWTFSSM"
                                 << "0000000"
                                 << "Practised on 0 of the last 7 days";
    }
    void weekStrip() {
        QFETCH(QDate, today);
        QFETCH(QList<int>, practised);
        QFETCH(QString, initials);
        QFETCH(QString, flags);
        QFETCH(QString, name);
        // Built here and not with daysBack(), which counts from kToday, because each row has a
        // today of its own.
        QSet<QDate> days;
        for (int d : practised) {
            days.insert(today.addDays(-d));
        }
        const auto week = dashboard::weekStrip(days, today);
        QString shownInitials;
        QString shownFlags;
        // The loop takes the strip's length as it comes; comparing with strings of seven
        // characters below is what fixes it at seven days.
        for (std::size_t i = 0; i < week.size(); ++i) {
            shownInitials += week[i].initial;
            shownFlags += week[i].practised ? u'1' : u'0';
            QCOMPARE(week[i].today, i == week.size() - 1);
        }
        QCOMPARE(shownInitials, initials);
        QCOMPARE(shownFlags, flags);
        QCOMPARE(dashboard::weekStripName(week), name);
    }

    // A bar per known battery in the report's order; answers of unknown sections are skipped.
    void skillBarsFollowTheReport() {
        Report report;
        report.byBattery[QStringLiteral("quantitative")] = tally(1, 1);
        report.byBattery[QStringLiteral("other")] = tally(4, 0);
        report.byBattery[QStringLiteral("nonverbal")] = tally(0, 2);
        report.byBattery[QStringLiteral("verbal")] = tally(3, 0);
        const auto bars = dashboard::skillBars(report);
        // The bars come in the order in which the batteries were put in, neither by name nor by
        // accuracy (50%, 0% and 100%). The key "other" belongs to no known battery and leaves no
        // gap, so the indexes below count only the bars that remain.
        QCOMPARE(labels(bars), (QStringList{"Quantitative", "Non-verbal", "Verbal"}));
        QCOMPARE(bars[1].second, tally(0, 2));
        QCOMPARE(bars[2].second, tally(3, 0));
    }

    // One history row per result: badge, title and subtitle.
    void historyRow_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // 7 of 9 is 77.8%, shown as 78%. 720000 ms is 12 minutes, and an untimed test has no last
        // part.
        QTest::newRow("mini") << int(TestKind::mini) << 7 << 9 << qint64(720000) << false << "78%"
                              << "Mini test: 7 of 9 right"
                              << "Jun 15, 2026 · 12 min";
        // 5 of 8 is 62.5%, which has to become 63%. 65000 ms is 1 minute and 5 seconds, and the
        // seconds are dropped.
        QTest::newRow("timed, half rounds up")
            << int(TestKind::verbal) << 5 << 8 << qint64(65000) << true << "63%"
            << "Verbal test: 5 of 8 right"
            << "Jun 15, 2026 · 1 min · timed";
        // A test without questions must give 0% and not divide by zero; no time at all reads as
        // 0s.
        QTest::newRow("no questions")
            << int(TestKind::quantitative) << 0 << 0 << qint64(0) << false << "0%"
            << "Quantitative test: 0 of 0 right"
            << "Jun 15, 2026 · 0s";
        // 5400000 ms is 90 minutes, which is split into hours and minutes from one hour on.
        QTest::newRow("all right")
            << int(TestKind::nonverbal) << 6 << 6 << qint64(5400000) << true << "100%"
            << "Non-verbal test: 6 of 6 right"
            << "Jun 15, 2026 · 1 h 30 min · timed";
    }
    void historyRow() {
        QFETCH(int, kind);
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(qint64, ms);
        QFETCH(bool, timed);
        QFETCH(QString, badge);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const auto rows = dashboard::historyRows(
            {result(QStringLiteral("c"), TestKind(kind), right, total, 2, ms, timed)});
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].badge, badge);
        QCOMPARE(rows[0].title, title);
        // Ties the words before the colon to titleOf, so the history cannot name a kind of test
        // differently from that function.
        QCOMPARE(rows[0].title.section(u':', 0, 0), titleOf(TestKind(kind)));
        QCOMPARE(rows[0].subtitle, subtitle);
    }

    // Of eleven results (stored oldest first) the ten newest, newest first.
    void historyKeepsTheTenNewest() {
        std::vector<TestResult> results;
        // The number right doubles as a mark of age: result i lies 20 - i days back, so 10 is the
        // newest and 0 the oldest. With one row too many, result 0 has to go and result 1 comes
        // last.
        for (int i = 0; i <= 10; ++i) {
            results.push_back(result(QStringLiteral("c"), TestKind::mini, i, 10, 20 - i));
        }
        const auto rows = dashboard::historyRows(results);
        QCOMPARE(rows.size(), std::size_t(10));
        QCOMPARE(rows.front().title, QStringLiteral("Mini test: 10 of 10 right"));
        QCOMPARE(rows.back().title, QStringLiteral("Mini test: 1 of 10 right"));
        QVERIFY(dashboard::historyRows({}).empty());
    }

    // The icon follows the sign of the trend, with 0 counting as up, while the words depend on its
    // size, so a steady trend can still have a falling arrow. The limit is tested on the exact
    // value: 2.6 would round to 3 points but still reads as steady, and 3.0 is the first to be
    // called better.
    void trendFact_data() {
        QTest::addColumn<double>("trend");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.6") << 2.6 << "trending_up"
                             << "Steady compared with before";
        QTest::newRow("-2.6") << -2.6 << "trending_down"
                              << "Steady compared with before";
        QTest::newRow("3") << 3.0 << "trending_up"
                           << "3 points better than before this week";
        // Past the limit the number is rounded and shown without its sign, since "lower" already
        // says it: -3.4 becomes 3 points lower.
        QTest::newRow("-3.4") << -3.4 << "trending_down"
                              << "3 points lower than before this week";
        // A half rounds up, so 12.5 gives 13 points.
        QTest::newRow("12.5") << 12.5 << "trending_up"
                              << "13 points better than before this week";
        QTest::newRow("0") << 0.0 << "trending_up"
                           << "Steady compared with before";
    }
    void trendFact() {
        QFETCH(double, trend);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        const progress_screen::Fact fact = progress_screen::trendFact(trend);
        QCOMPARE(fact.text, text);
        QCOMPARE(fact.icon, icon);
    }

    // The fact lines; the fourth only with a trend (five answers both last week and before).
    void facts_data() {
        QTest::addColumn<Tally>("all");
        QTest::addColumn<int>("days");
        QTest::addColumn<Tally>("lastWeek");
        QTest::addColumn<Tally>("earlier");
        QTest::addColumn<QStringList>("lines");
        // 150000 ms is two and a half minutes, shown as 2 min. There are no earlier answers to
        // compare with, so the fourth line is missing.
        QTest::newRow("one day") << tally(2, 2, 150000) << 1 << tally(2, 2) << Tally{}
                                 << QStringList{"4 questions answered",
                                                "2 min of practice, on 1 day",
                                                "Last 7 days: 4 questions, 50% right"};
        // With no answers in the last week the line keeps its 0 questions but leaves out the
        // percentage. Under a minute, practice time is shown in seconds.
        QTest::newRow("quiet week")
            << tally(5, 5, 45000) << 3 << Tally{} << tally(5, 5)
            << QStringList{"10 questions answered", "45s of practice, on 3 days",
                           "Last 7 days: 0 questions"};
        // Exactly five answers on each side are enough for a trend: 5 of 5 is 100% and 5 of 10 is
        // 50%, so the week is 50 points better.
        QTest::newRow("trend") << tally(10, 5, 3600000) << 2 << tally(5, 0) << tally(5, 5)
                               << QStringList{"15 questions answered", "1 h of practice, on 2 days",
                                              "Last 7 days: 5 questions, 100% right",
                                              "50 points better than before this week"};
        QTest::newRow("four answers last week: no trend")
            << tally(7, 2, 60000) << 2 << tally(4, 0) << tally(3, 2)
            << QStringList{"9 questions answered", "1 min of practice, on 2 days",
                           "Last 7 days: 4 questions, 100% right"};
    }
    void facts() {
        QFETCH(Tally, all);
        QFETCH(int, days);
        QFETCH(Tally, lastWeek);
        QFETCH(Tally, earlier);
        QFETCH(QStringList, lines);
        // The report is filled by hand, so nothing makes its parts agree. The rows keep `all`
        // equal to lastWeek plus earlier, and a new row should do the same.
        Report report;
        report.all = all;
        report.lastWeek = lastWeek;
        report.earlier = earlier;
        for (int d = 0; d < days; ++d) {
            report.days.insert(kToday.addDays(-d));
        }
        QStringList shown;
        for (const progress_screen::Fact& fact : progress_screen::facts(report)) {
            shown.append(fact.text);
        }
        QCOMPARE(shown, lines);
    }

    // Answers only in verbal sections: every battery with a section in the pack is listed
    // (verbal, then non-verbal; the pack has no quantitative section), every band, every
    // section in pack order.
    void tablesOfAPackAnsweredOnlyInVerbal() {
        const QString id = QStringLiteral("c");
        const std::vector<Attempt> attempts{
            answer(id, QStringLiteral("verbal_classification"), true, 1, 1),  // easier
            answer(id, QStringLiteral("verbal_analogies"), false, 1, 1),      // easier
            answer(id, QStringLiteral("verbal_analogies"), true, 0, 3),       // harder
            answer(id, QStringLiteral("unknown_section"), true, 0, 1),        // no battery
            answer(id, QStringLiteral("figure_matrices"), true, 0, 1, QStringLiteral("cogat-l8"))};
        // Only the first three answers reach the tables. The fourth has a section the pack does
        // not know and the fifth belongs to another pack, although its section exists here too.
        const Report report = Report::of(attempts, *m_pack, at(0));

        const auto batteries = progress_screen::batteryRows(report, *m_pack);
        QCOMPARE(labels(batteries), (QStringList{"Verbal", "Non-verbal"}));
        QCOMPARE(batteries[0].second, tally(2, 1, 12000));
        // Non-verbal is listed with an empty tally because the pack has such a section; its only
        // answer was given in the other pack.
        QCOMPARE(batteries[1].second, Tally{});

        const auto bands = progress_screen::bandRows(report);
        QCOMPARE(labels(bands), (QStringList{"Easier", "Medium", "Harder"}));
        // The two first questions, one right and one wrong, at 4000 ms each. Had the unknown
        // section been counted, this would be 2 right and 12000 ms.
        QCOMPARE(bands[0].second, tally(1, 1, 8000));
        QCOMPARE(bands[1].second, Tally{});
        QCOMPARE(bands[2].second, tally(1, 0, 4000));

        const auto sections = progress_screen::sectionRows(report, *m_pack);
        QCOMPARE(labels(sections),
                 (QStringList{"Figure Matrices", "Verbal Analogies", "Verbal Classification"}));
        QCOMPARE(sections[0].second, Tally{});
        QCOMPARE(sections[1].second, tally(1, 1, 8000));
        QCOMPARE(sections[2].second, tally(1, 0, 4000));
    }

    // What the report holds before there is anything to show.
    void contentsWithoutAnswers_data() {
        QTest::addColumn<bool>("withPack");
        QTest::addColumn<QString>("answersIn");  // the pack the one answer was recorded in
        QTest::addColumn<bool>("hasPack");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("rowText");
        // Without a pack the header falls back to the child's nickname, and the row stops after
        // grade and test because there is nothing to count against.
        QTest::newRow("no pack") << false << "" << false << "Ada"
                                 << "Grade 3 · CogAT®";
        QTest::newRow("no answers") << true << "" << true << "Reasoning practice · Grade 3"
                                    << "Grade 3 · CogAT® · 0 answered · 0 days this week";
        // An answer exists, but in another pack, so the contents must match those of a child who
        // has answered nothing.
        QTest::newRow("answers of another pack")
            << true << "cogat-l8" << true << "Reasoning practice · Grade 3"
            << "Grade 3 · CogAT® · 0 answered · 0 days this week";
    }
    void contentsWithoutAnswers() {
        QFETCH(bool, withPack);
        QFETCH(QString, answersIn);
        QFETCH(bool, hasPack);
        QFETCH(QString, header);
        QFETCH(QString, rowText);
        const ChildProfile child = childOf(QStringLiteral("3"));
        std::vector<Attempt> attempts;
        if (!answersIn.isEmpty()) {
            attempts.push_back(
                answer(child.id, QStringLiteral("verbal_analogies"), true, 0, 1, answersIn));
        }
        // A null pack is allowed and means that none is installed; hasPack follows from it.
        const auto contents = progress_screen::contentsOf(
            child, attempts, withPack ? m_pack.get() : nullptr, {}, false, at(0));
        QCOMPARE(contents.title, QStringLiteral("Ada's report"));
        QCOMPARE(contents.header, header);
        QCOMPARE(contents.hasPack, hasPack);
        QVERIFY(!contents.hasAnswers);
        QCOMPARE(contents.rowText, rowText);
        QVERIFY(contents.facts.empty());
        QVERIFY(contents.batteries.isEmpty());
    }

    // One page holding the child's name, whatever the report holds.
    void pdfIsOnePage_data() {
        QTest::addColumn<bool>("withPack");
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("tests");
        QTest::newRow("no pack") << false << 0 << 0;
        QTest::newRow("no answers") << true << 0 << 0;
        QTest::newRow("full: every table, tips and more tests than fit") << true << 300 << 11;
    }
    void pdfIsOnePage() {
        QFETCH(bool, withPack);
        QFETCH(int, answers);
        QFETCH(int, tests);
        const ChildProfile child = childOf(QStringLiteral("3"), QStringLiteral("cogat"),
                                           kToday.addDays(3), QStringLiteral("Marigold"));
        std::vector<Attempt> attempts;
        // The remainders spread the answers evenly: 3, 4 and 5 share no factor, so each of the 15
        // questions gets 20 answers, 5 of them wrong. They fall on 20 days, on both sides of the
        // week's limit. The 3 is the size of kSections and has to change with it.
        for (int i = 0; i < answers; ++i) {
            attempts.push_back(
                answer(child.id, kSections[i % 3].key, i % 4 != 0, i % 20, 1 + i % 5));
        }
        // Eleven results, from 30 to 20 days back and so oldest first, are one more than the
        // history keeps. Every second one is timed, so both forms of the subtitle are drawn.
        std::vector<TestResult> results;
        for (int i = 0; i < tests; ++i) {
            results.push_back(result(child.id, TestKind(i % 4), i, 12, 30 - i, 600000, i % 2));
        }
        const auto contents = progress_screen::contentsOf(
            child, attempts, withPack ? m_pack.get() : nullptr, results, false, at(0));
        // Makes sure the full row really has tips to draw and that the other two have none;
        // otherwise the page count would say little about a full page.
        QCOMPARE(contents.tips.isEmpty(), answers == 0);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(progress_screen::writePdf(path, child, contents, at(0)));
        // The report must be the only file in the folder, so a helper file left behind by the
        // writing would fail here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
        const PdfContents pdf = readPdf(path);
        QCOMPARE(pdf.pages, 1);
        QVERIFY2(pdf.text.contains(QStringLiteral("Marigold")), qPrintable(pdf.text));
    }

    // A report that cannot be written says so and leaves nothing behind.
    void pdfNotWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder missing") << "missing/report.pdf";
        QTest::newRow("a folder of that name") << "report.pdf";
    }
    void pdfNotWritten() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Made for both rows. In one it takes the very name the report wants, and in the other it
        // is just the entry that must still be there alone afterwards.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("report.pdf")));
        const ChildProfile child = childOf(QStringLiteral("3"));
        const auto contents =
            progress_screen::contentsOf(child, {}, m_pack.get(), {}, false, at(0));
        QVERIFY(!progress_screen::writePdf(dir.filePath(name), child, contents, at(0)));
        // The hidden entries are listed too, so a leftover file whose name starts with a dot is
        // noticed, as is a "missing" folder made on the way.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"report.pdf"});
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("report.pdf"))).isDir());
        // Being still a folder is not enough: a file written into it would not show in the list
        // above.
        QVERIFY(QDir(dir.filePath(QStringLiteral("report.pdf"))).isEmpty());
    }

    // A child's row once the answers are read.
    void summaryOfAChild() {
        Household h;
        const ChildProfile ada = h.ada();
        ChildSummary summary;
        QVERIFY(loaded(summary, h.state, ada.id));
        QCOMPARE(summary.text(), QStringLiteral("Grade 3 · CogAT® · 5 answered · 60% right · 2 "
                                                "days this week · 10 days to the test"));
        QVERIFY(summary.hasAnswers());
        QCOMPARE(texts(summary.week(), "initial").join(QString()), QStringLiteral("TFSSMTW"));
        QString practised;
        for (const QVariant& day : summary.week()) {
            practised += day.toMap().value("practised").toBool() ? u'1' : u'0';
        }
        // Place 4 is two days back and place 6 is today. The answer nine days back is older than
        // the strip.
        QCOMPARE(practised, QStringLiteral("0000101"));
        QVERIFY(summary.week().last().toMap().value("today").toBool());
        QCOMPARE(summary.weekName(), QStringLiteral("Practised on 2 of the last 7 days"));
        // Verbal comes first here, as the first answer stored is a verbal one.
        QCOMPARE(texts(summary.skills(), "label"), (QStringList{"Verbal", "Non-verbal"}));
        QCOMPARE(texts(summary.skills(), "percentText"), (QStringList{"75%", "0%"}));

        const PackPtr pack = testing::wait(h.state->library().load(kSlug));
        // The expected tip is worked out from the same answers, pack, picture style and time, so
        // the test holds the summary to the first tip without fixing its wording, which may
        // change.
        const QList<Tip> tips =
            tipsFor(Report::of(h.state->store().attempts(ada.id), *pack, at(0)), *pack, ada,
                    h.state->pictures() == PictureStyle::testDay, at(0));
        QVERIFY(!tips.isEmpty());
        QCOMPARE(summary.next(), QStringLiteral("Next: ") + tips.first().title);
        QVERIFY(summary.nextIsTip());
    }

    // The report of the same child.
    void reportOfAChild() {
        Household h;
        const ChildProfile ada = h.ada();
        ProgressReport report;
        QVERIFY(loaded(report, h.state, ada.id));
        QCOMPARE(report.title(), QStringLiteral("Ada's report"));
        QCOMPARE(report.header(), QStringLiteral("Reasoning practice · Grade 3"));
        QVERIFY(report.hasPack());
        QVERIFY(report.hasAnswers());
        QCOMPARE(report.message(), QString());
        // Five answers of 4 seconds make 20s, and the three days are counted over all time, not
        // just the week. Only one answer is older than the week, too few for a trend line.
        QCOMPARE(texts(report.facts(), "text"),
                 (QStringList{"5 questions answered", "20s of practice, on 3 days",
                              "Last 7 days: 4 questions, 75% right"}));
        QCOMPARE(texts(report.history(), "title"),
                 (QStringList{"Verbal test: 5 of 8 right", "Mini test: 7 of 9 right"}));
        QVERIFY(report.history()
                    .first()
                    .toMap()
                    .value("subtitle")
                    .toString()
                    .endsWith(QStringLiteral(" · timed")));
        // All three lists come from the same rows, so the places match: verbal has 3 right and 1
        // wrong, non-verbal 0 and 1.
        QCOMPARE(texts(report.batteries(), "label"), (QStringList{"Verbal", "Non-verbal"}));
        QCOMPARE(texts(report.batteries(), "right"), (QStringList{"3", "0"}));
        QCOMPARE(texts(report.batteries(), "wrong"), (QStringList{"1", "1"}));
        QCOMPARE(texts(report.bands(), "label"), (QStringList{"Easier", "Medium", "Harder"}));
        QCOMPARE(texts(report.sections(), "label"),
                 (QStringList{"Figure Matrices", "Verbal Analogies", "Verbal Classification"}));
    }

    // The row and the report before there is anything to count.
    void nothingToShow_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<bool>("nextIsTip");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("message");
        // No grade-5 pack is on this device.
        QTest::newRow("pack not installed")
            << "5"
            << "Grade 5 · CogAT®" << false << "Ada"
            << "Practice for this test and grade isn't on this device yet.";
        // With the pack installed there is a tip to show even before the first answer, unlike in
        // the row above, where the next step is the download.
        QTest::newRow("no answers") << "3"
                                    << "Grade 3 · CogAT® · 0 answered · 0 days this week" << true
                                    << "Reasoning practice · Grade 3"
                                    << "No answers yet. The report fills in as Ada practises.";
    }
    void nothingToShow() {
        QFETCH(QString, grade);
        QFETCH(QString, rowText);
        QFETCH(bool, nextIsTip);
        QFETCH(QString, header);
        QFETCH(QString, message);
        Household h;
        const ChildProfile child = h.add(grade);
        ChildSummary summary;
        QVERIFY(loaded(summary, h.state, child.id));
        QCOMPARE(summary.text(), rowText);
        QVERIFY(!summary.hasAnswers());
        QVERIFY(summary.skills().isEmpty());
        QCOMPARE(summary.nextIsTip(), nextIsTip);
        if (!nextIsTip) {
            // Not a tip, so nextIsTip is false although the line starts with the same "Next: ".
            QCOMPARE(summary.next(),
                     QStringLiteral("Next: Practice downloads when Ada first opens it"));
        }
        ProgressReport report;
        QVERIFY(loaded(report, h.state, child.id));
        QCOMPARE(report.title(), QStringLiteral("Ada's report"));
        QCOMPARE(report.header(), header);
        QCOMPARE(report.message(), message);
        QVERIFY(!report.hasAnswers());
        QVERIFY(report.facts().isEmpty());
    }

    // A new answer reaches the row and the report already shown.
    void newAnswerUpdates() {
        Household h;
        const ChildProfile ada = h.ada();
        ChildSummary summary;
        QVERIFY(loaded(summary, h.state, ada.id));
        ProgressReport report;
        QVERIFY(loaded(report, h.state, ada.id));
        // record() is given no child, so the child has to be chosen first for the answer to be
        // hers. Both screens are loaded before this and are not told to load again; the change has
        // to reach them through the state.
        testing::wait(h.state->choose(ada));
        testing::wait(h.state->record(QStringLiteral("A"), true,
                                      QStringLiteral("figure_matrices-2"),
                                      QStringLiteral("figure_matrices"), 3s));
        // The update need not be there when record() is done, so the check is repeated while
        // events are handled. 4 of 6 right is 67%, and the week stays at 2 days because today
        // already had answers.
        QTRY_COMPARE(summary.text(), QStringLiteral("Grade 3 · CogAT® · 6 answered · 67% right · "
                                                    "2 days this week · 10 days to the test"));
        QTRY_COMPARE(report.facts().first().toMap().value("text").toString(),
                     QStringLiteral("6 questions answered"));
        // Non-verbal goes from 0 of 1 to 1 of 2, so 50%. This is checked only once, after the text
        // has changed, and so relies on the skills being renewed together with it.
        QCOMPARE(texts(summary.skills(), "percentText"), (QStringList{"75%", "50%"}));
    }
};

// Because the class with Q_OBJECT stands in a .cpp file, the .moc include after this line is
// needed: it brings in the meta-object code through which QtTest finds the private slots.
QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"
