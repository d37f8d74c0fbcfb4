/*
 * Checks the figures drawn from a child's answers: tallies, difficulty bands, the report with its
 * trend and practice advice, day streaks, today's count, days left to a test and short duration
 * texts. Qt Test runs initTestCase first, which fixes the time zone and loads the one pack that
 * the report tests share. Each slot ending in _data then fills a table, and the slot of the same
 * name runs once per row. Most tests build answers in memory at chosen local times and pass "now"
 * in, so results do not depend on the real clock.
 */
#include <QTest>
#include <ctime>

#include "household_fixture.h"
#include "pack_fixture.h"
#include "stats.h"
#include "streak.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Local wall-clock time (the test runs in New York time).
Timestamp local(int y, int mo, int d, int h = 12, int mi = 0) {
    // Qt::LocalTime follows the process time zone, so this gives New York times only once
    // initTestCase has set TZ. The default hour of noon keeps a date well away from midnight.
    return Timestamp::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime));
}

// Builds one answer with a fresh id. The section is given separately from the item, so tests can
// file many answers under any section while all of them keep the default item q1.
Attempt answer(const QString& section, bool correct, Timestamp at, qint64 ms = 1000,
               const QString& itemId = QStringLiteral("q1"),
               const QString& pack = QStringLiteral("cogat-l7")) {
    return Attempt{.id = newId(),
                   .childId = QStringLiteral("c"),
                   .pack = pack,
                   .itemId = itemId,
                   .section = section,
                   .chosen = QStringLiteral("A"),
                   .correct = correct,
                   .ms = ms,
                   .answeredAt = at};
}

}  // namespace

class TestStats : public QObject {
    Q_OBJECT

    PackFixture m_fixture;
    PackPtr m_pack;

  private slots:
    // The zone must be set before any local time is made; tzset makes the C library read TZ again.
    // The difficulties must be changed before write(), because read() loads the pack from what was
    // written. Values 1, 3 and 5 put one item in each of the three bands.
    void initTestCase() {
        qputenv("TZ", "America/New_York");
        tzset();
        m_fixture.items[0]["difficulty"] = 1;
        m_fixture.items[1]["difficulty"] = 3;
        m_fixture.items[2]["difficulty"] = 5;
        m_fixture.write();
        m_pack = ContentPack::read(m_fixture.source());
    }

    void tallies() {
        Tally t;
        // An empty tally must give zero for both figures rather than divide by zero.
        QCOMPARE(t.percent(), 0.0);
        QCOMPARE(t.average().count(), 0);
        const Timestamp at = local(2026, 3, 2);
        t.add(answer("verbal_analogies", true, at, 200000));
        t.add(answer("verbal_analogies", false, at, -5));
        t.add(answer("verbal_analogies", true, at, 1001));
        QCOMPARE(t.right, 2);
        QCOMPARE(t.wrong, 1);
        // The total is 120000 + 0 + 1001: an answer of 200 seconds counts as two minutes and a
        // negative time as nothing.
        QCOMPARE(t.ms, qint64(121001));
        // 121001 / 3 is 40333.67, and the average drops the fraction. The percentage is rounded
        // instead: 2 of 3 is 66.67, shown as 67.
        QCOMPARE(t.average().count(), 40333);
        QCOMPARE(t.roundedPercent(), 67);
        Tally half;
        half.right = 1;
        half.wrong = 7;  // 12.5 %
        // Exactly half rounds up, where rounding to the even neighbour would give 12.
        QCOMPARE(half.roundedPercent(), 13);
    }

    void bands_data() {
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QString>("label");
        QTest::newRow("1") << 1 << "Easier";
        QTest::newRow("2") << 2 << "Easier";
        QTest::newRow("3") << 3 << "Medium";
        QTest::newRow("4") << 4 << "Harder";
        // Values below the scale fall into the lowest band instead of failing.
        QTest::newRow("negative") << -1 << "Easier";
    }

    void bands() {
        QFETCH(int, difficulty);
        QFETCH(QString, label);
        QCOMPARE(labelOf(bandOf(difficulty)), label);
    }

    void reportCountsByPackRules() {
        const Timestamp now = local(2026, 3, 10, 12);
        // Seven times 24 elapsed hours, not seven calendar days: with the clock change of 8 March
        // in between, this is 11:00 on 3 March. The LL suffix keeps the product, 604800000000, in
        // 64 bits.
        const Timestamp boundary = Timestamp::fromMicros(now.micros() - 7LL * 24 * 3600 * 1000000);
        const std::vector<Attempt> attempts{
            answer("verbal_analogies", true, local(2026, 3, 9), 1000, "q1"),
            answer("number_series", false, boundary, 1000, "q3"),  // exactly at the boundary
            answer("mystery", true, local(2026, 3, 1), 1000, "gone"),
            answer("verbal_analogies", true, local(2026, 3, 8), 1000, "q2", "olsat-b"),
        };
        const Report report = Report::of(attempts, *m_pack, now);
        // Four answers go in and three are counted, because the last one belongs to another pack.
        QCOMPARE(report.all.answers(), 3);
        QCOMPARE(report.bySection.entries().size(), 3);
        QCOMPARE(report.bySection.entries()[0].first, QStringLiteral("verbal_analogies"));
        QCOMPARE(report.byBattery.find("verbal")->answers(), 1);
        QCOMPARE(report.byBattery.find("quantitative")->answers(), 1);
        // A section the pack does not know is still counted, under the battery "other".
        QCOMPARE(report.byBattery.find("other")->answers(), 1);
        QCOMPARE(report.byBand.at(Band::easier).answers(), 1);
        QCOMPARE(report.byBand.at(Band::harder).answers(), 1);
        // The bands add up to two of the three answers: the item "gone" is not in the pack, so it
        // has no difficulty to go by.
        QVERIFY(!report.byBand.contains(Band::medium));
        // The answer exactly at the boundary counts as earlier, so last week holds only the one
        // from 9 March.
        QCOMPARE(report.lastWeek.answers(), 1);
        QCOMPARE(report.earlier.answers(), 2);
        // Days come from the counted answers only, so 8 March, practised in the other pack, is
        // absent.
        QCOMPARE(report.days,
                 (QSet<QDate>{QDate(2026, 3, 9), QDate(2026, 3, 3), QDate(2026, 3, 1)}));
    }

    void emptyReport() {
        const Report report = Report::of({}, *m_pack, local(2026, 3, 10));
        QCOMPARE(report.all.answers(), 0);
        QVERIFY(report.bySection.isEmpty() && report.byBattery.isEmpty());
        QVERIFY(report.byBand.empty() && report.days.isEmpty());
        QVERIFY(!report.trend() && !report.practiseNext());
    }

    void trend_data() {
        QTest::addColumn<int>("recent");
        QTest::addColumn<int>("recentRight");
        QTest::addColumn<int>("older");
        QTest::addColumn<int>("olderRight");
        // Real trends lie between -100 and 100, so -1000 cannot be mistaken for one.
        QTest::addColumn<double>("trend");  // -1000: none
        // 4 of 5 is 80 % and 5 of 10 is 50 %, a difference of 30 points. The next two rows show
        // that four answers on either side are too few for a trend.
        QTest::newRow("30 points up") << 5 << 4 << 10 << 5 << 30.0;
        QTest::newRow("too few recent") << 4 << 4 << 10 << 5 << -1000.0;
        QTest::newRow("too few earlier") << 5 << 4 << 4 << 1 << -1000.0;
        QTest::newRow("down") << 5 << 1 << 5 << 5 << -80.0;
    }

    void trend() {
        QFETCH(int, recent);
        QFETCH(int, recentRight);
        QFETCH(int, older);
        QFETCH(int, olderRight);
        QFETCH(double, trend);
        std::vector<Attempt> attempts;
        // The first recentRight answers are right and the rest wrong. They are dated a day before
        // "now", the older ones a month before, so each group falls clearly on its side of the
        // week boundary.
        for (int i = 0; i < recent; ++i) {
            attempts.push_back(answer("verbal_analogies", i < recentRight, local(2026, 3, 9)));
        }
        for (int i = 0; i < older; ++i) {
            attempts.push_back(answer("verbal_analogies", i < olderRight, local(2026, 2, 9)));
        }
        const auto result = Report::of(attempts, *m_pack, local(2026, 3, 10)).trend();
        if (trend == -1000.0) {
            QVERIFY(!result);
        } else {
            QVERIFY(result);
            QCOMPARE(*result, trend);
        }
    }

    void practiseNext_data() {
        QTest::addColumn<QList<int>>("firstSection");   // answers, right
        QTest::addColumn<QList<int>>("secondSection");  // answers, right
        QTest::addColumn<QString>("next");
        QTest::newRow("one section only") << QList<int>{10, 5} << QList<int>{0, 0} << "";
        QTest::newRow("weaker second") << QList<int>{5, 4} << QList<int>{5, 3} << "number_series";
        QTest::newRow("weaker first") << QList<int>{5, 3} << QList<int>{5, 4} << "verbal_analogies";
        // 3 of 5 and 6 of 10 are both 60 %; on a tie the section that comes first wins.
        QTest::newRow("equal keeps order")
            << QList<int>{5, 3} << QList<int>{10, 6} << "verbal_analogies";
        QTest::newRow("all perfect") << QList<int>{5, 5} << QList<int>{6, 6} << "";
        // The second section has four answers, one short of counting, and a single remaining
        // section gives nothing to compare, however weak it is.
        QTest::newRow("second too small") << QList<int>{5, 1} << QList<int>{4, 0} << "";
    }

    void practiseNext() {
        QFETCH(QList<int>, firstSection);
        QFETCH(QList<int>, secondSection);
        QFETCH(QString, next);
        std::vector<Attempt> attempts;
        for (int i = 0; i < firstSection[0]; ++i) {
            attempts.push_back(answer("verbal_analogies", i < firstSection[1], local(2026, 3, 9)));
        }
        for (int i = 0; i < secondSection[0]; ++i) {
            attempts.push_back(answer("number_series", i < secondSection[1], local(2026, 3, 9)));
        }
        // No advice becomes an empty string here, which is how the table writes it.
        QCOMPARE(Report::of(attempts, *m_pack, local(2026, 3, 10)).practiseNext().value_or(""),
                 next);
    }

    void sectionStats() {
        const Timestamp at = local(2026, 3, 9);
        const auto stats = SectionStats::of({answer("b", true, at), answer("a", false, at),
                                             answer("b", false, at), answer("b", true, at)});
        QCOMPARE(stats.size(), 2);
        // Sections keep the order in which they first appear, so "b" stays before "a"; they are
        // not sorted.
        QCOMPARE(stats[0].first, QStringLiteral("b"));
        // Three answers, two of them right.
        QCOMPARE(stats[0].second, (SectionStats{3, 2}));
        QCOMPARE(stats[1].second, (SectionStats{1, 0}));
    }

    void streaks_data() {
        QTest::addColumn<QList<QDate>>("practised");
        QTest::addColumn<int>("streak");
        const QDate today(2026, 3, 10);
        // Today has no answer yet, but the streak up to yesterday still stands; it breaks only
        // when yesterday is missing too, as in the "gap of a day" row.
        QTest::newRow("yesterday and two before")
            << QList<QDate>{today.addDays(-1), today.addDays(-2), today.addDays(-3)} << 3;
        QTest::newRow("today only") << QList<QDate>{today} << 1;
        QTest::newRow("gap of a day") << QList<QDate>{today.addDays(-2), today.addDays(-3)} << 0;
        QTest::newRow("today and yesterday") << QList<QDate>{today, today.addDays(-1)} << 2;
        QTest::newRow("nothing") << QList<QDate>{} << 0;
    }

    void streaks() {
        QFETCH(QList<QDate>, practised);
        QFETCH(int, streak);
        std::vector<Attempt> attempts;
        for (const QDate& day : practised) {
            attempts.push_back(answer("a", true, local(day.year(), day.month(), day.day(), 9)));
        }
        QCOMPARE(practiceStreak(attempts, local(2026, 3, 10, 18)), streak);
    }

    void streakAcrossDaylightSaving() {
        // New York moved its clocks forward on 8 March 2026.
        std::vector<Attempt> attempts;
        // Answers at half past midnight expose day arithmetic in hours: 24 hours before 00:30 on 9
        // March is 23:30 on 7 March, which would skip the 8th.
        for (int day = 6; day <= 9; ++day) {
            attempts.push_back(answer("a", true, local(2026, 3, day, 0, 30)));
        }
        QCOMPARE(practiceStreak(attempts, local(2026, 3, 9, 23, 30)), 4);
    }

    void countToday() {
        const std::vector<Attempt> attempts{answer("a", true, local(2026, 3, 10, 0, 10)),
                                            answer("a", true, local(2026, 3, 9, 23, 55)),
                                            answer("a", false, local(2026, 3, 10, 20, 0))};
        // Wrong answers count as well. The namespace is spelled out because this slot has the same
        // name and would hide the function.
        QCOMPARE(mindwick::countToday(attempts, local(2026, 3, 10, 21)), 2);
    }

    void countTodayOnClockChangeDays_data() {
        QTest::addColumn<int>("day");
        // New York: 8 March 2026 has 23 hours, 1 November 2026 has 25.
        QTest::newRow("spring") << 8;
        QTest::newRow("autumn") << 1;
    }

    void countTodayOnClockChangeDays() {
        QFETCH(int, day);
        // The day number alone tells the two rows apart: 8 means March, anything else November.
        const int month = day == 8 ? 3 : 11;
        const Timestamp start = local(2026, month, day, 0, 0);
        const Timestamp next = local(2026, month, day + 1, 0, 0);
        const qint64 second = 1'000'000;
        // One microsecond either side of both midnights; only the middle two belong to the day.
        // Assuming 24 hours would count three in spring and one in autumn.
        const std::vector<Attempt> attempts{
            answer("a", true, Timestamp::fromMicros(start.micros() - 1)), answer("a", true, start),
            answer("a", true, Timestamp::fromMicros(next.micros() - 1)), answer("a", true, next)};
        // "Now" is one second into the day, so the day's last microsecond is still ahead and
        // counts all the same.
        QCOMPARE(mindwick::countToday(attempts, Timestamp::fromMicros(start.micros() + second)), 2);
    }

    // Remembering a day's bounds must never give another date than asking afresh, across
    // clock changes and in either direction through time.
    void localDaysAgreeWithLocalDate_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("backwards");
        QTest::newRow("spring forward") << 3 << 7 << false;
        QTest::newRow("spring backward") << 3 << 7 << true;
        QTest::newRow("autumn forward") << 10 << 31 << false;
        QTest::newRow("autumn backward") << 10 << 31 << true;
    }

    void localDaysAgreeWithLocalDate() {
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, backwards);
        // Every 7 minutes 30 seconds over three days, plus the last microsecond of each step.
        const qint64 step = 450'000'000;
        // Starts the day before the clock change, so the change falls on the second day. The step
        // divides an hour evenly, so the instants include midnight itself and the microsecond
        // before it.
        const qint64 from = local(2026, month, day, 0, 0).micros();
        QList<Timestamp> instants;
        for (qint64 t = from; t < from + 3 * 24 * 3600 * 1'000'000LL; t += step) {
            instants.append(Timestamp::fromMicros(t));
            instants.append(Timestamp::fromMicros(t + step - 1));
        }
        if (backwards) {
            std::reverse(instants.begin(), instants.end());
        }
        // One object serves all instants, so each lookup meets the bounds remembered from the one
        // before; a new object per instant would test nothing of that.
        LocalDays days;
        for (const Timestamp& at : instants) {
            QCOMPARE(days.dateOf(at), localDate(at));
        }
    }

    void daysToTest_data() {
        QTest::addColumn<QDate>("testDay");
        QTest::addColumn<int>("days");  // -1: none
        QTest::newRow("test day") << QDate(2026, 3, 10) << 0;
        QTest::newRow("day before") << QDate(2026, 3, 11) << 1;
        QTest::newRow("day after") << QDate(2026, 3, 9) << -1;
    }

    void daysToTest() {
        QFETCH(QDate, testDay);
        QFETCH(int, days);
        const ChildProfile ada = child("Ada");
        // Calendar days are counted, not hours: at 23:30 a test tomorrow is one day away, though
        // midnight is only 30 minutes off. A past test day gives no value, turned into -1 here.
        QCOMPARE(mindwick::daysToTest(withTestDate(ada, testDay), local(2026, 3, 10, 23, 30))
                     .value_or(-1),
                 days);
        // Across the spring clock change: 7 March to 9 March is two days.
        QCOMPARE(mindwick::daysToTest(withTestDate(ada, QDate(2026, 3, 9)), local(2026, 3, 7, 1))
                     .value_or(-1),
                 2);
        // A child without a test date has no countdown.
        QVERIFY(!mindwick::daysToTest(withTestDate(ada, std::nullopt), local(2026, 3, 7)));
    }

    void shortDurations_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // Fractions are dropped, not rounded, and so are spare seconds: 3599 seconds is 59 min.
        // The unit changes at exactly 60 and 3600 seconds, and a whole hour shows no minutes.
        QTest::newRow("8.9 s") << qint64(8900) << "8s";
        QTest::newRow("59 s") << qint64(59000) << "59s";
        QTest::newRow("60 s") << qint64(60000) << "1 min";
        QTest::newRow("3599 s") << qint64(3599000) << "59 min";
        QTest::newRow("3600 s") << qint64(3600000) << "1 h";
        QTest::newRow("5400 s") << qint64(5400000) << "1 h 30 min";
    }

    void shortDurations() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(shortDuration(std::chrono::milliseconds(ms)), text);
    }
};

QTEST_GUILESS_MAIN(TestStats)
#include "test_stats.moc"
