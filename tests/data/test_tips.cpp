/*
 * Builds lists of answers with known counts, times and days, turns them into a Report against a
 * small four-section pack and checks which tips tipsFor gives. The pack is made once, in
 * initTestCase, and shared by the tests through m_pack. The table-driven tests go through
 * titles(), which keeps the order of the tips; the others call tipsFor themselves to look at
 * bodies and kinds. The current time is a fixed day in a fixed time zone, so the results do not
 * depend on when or where the tests run.
 */
#include <QTest>
#include <ctime>

#include "household_fixture.h"
#include "pack_fixture.h"
#include "tips.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Answers are stamped at noon, while titles() takes 18:00 as now, so an answer given today lies
// six hours in the past and not in the future.
Timestamp local(const QDate& day, int hour = 12) {
    return Timestamp::fromDateTime(QDateTime(day, QTime(hour, 0), Qt::LocalTime));
}

// New York's clocks go forward two days before this day, so a span that reaches further back is
// not a whole multiple of 24 hours. That matters to code that counts days by dividing hours.
const QDate kToday(2026, 3, 10);

// `count` answers in a section, the first `right` of them correct, on the given days ago.
void add(std::vector<Attempt>& attempts, const QString& section, int count, int right,
         qint64 ms = 20000, int daysAgo = 0, const QString& itemId = QStringLiteral("q1")) {
    // The right answers come first: with count 5 and right 4, indexes 0 to 3 are correct and index
    // 4 is wrong. A right of count or more makes them all correct.
    for (int i = 0; i < count; ++i) {
        attempts.push_back(Attempt{.id = newId(),
                                   .childId = QStringLiteral("c"),
                                   .pack = QStringLiteral("cogat-l7"),
                                   .itemId = itemId,
                                   .section = section,
                                   .chosen = QStringLiteral("A"),
                                   .correct = i < right,
                                   .ms = ms,
                                   .answeredAt = local(kToday.addDays(-daysAgo))});
    }
}

// The testing:: qualifier reaches the helper that takes a profile and a date; the bare name would
// find this one-parameter function first.
ChildProfile withTestDate(std::optional<QDate> date) {
    return testing::withTestDate(child("Ada"), date);
}

}  // namespace

class TestTips : public QObject {
    Q_OBJECT

    PackFixture m_fixture;
    // Set by initTestCase, which Qt Test runs before the test functions; every use below
    // dereferences it without a check.
    PackPtr m_pack;

    // Report and tips get the same moment as now. Leaving out testDate means a child without a
    // test date.
    QStringList titles(const std::vector<Attempt>& attempts,
                       std::optional<QDate> testDate = std::nullopt, bool testDay = false) {
        const Report report = Report::of(attempts, *m_pack, local(kToday, 18));
        QStringList out;
        for (const Tip& tip :
             tipsFor(report, *m_pack, withTestDate(testDate), testDay, local(kToday, 18))) {
            out << tip.title;
        }
        return out;
    }

  private slots:
    void initTestCase() {
        // Has to come before the first call of local(), which converts through the system's zone;
        // tzset then makes the C library read the new TZ. kToday is a plain date without a zone,
        // so it can be built earlier.
        qputenv("TZ", "America/New_York");
        tzset();
        // Four sections: two verbal, one quantitative, one nonverbal.
        m_fixture.pack["sections"].push_back(Json{{"key", "figure_matrices"},
                                                  {"name", "Figure Matrices"},
                                                  {"battery", "nonverbal"},
                                                  {"directions", "d"},
                                                  {"measures", "m"},
                                                  {"items", Json::array()}});
        m_fixture.pack["sections"].push_back(Json{{"key", "sentence_completion"},
                                                  {"name", "Sentence Completion"},
                                                  {"battery", "verbal"},
                                                  {"directions", "d"},
                                                  {"measures", "m"},
                                                  {"items", Json::array()}});
        // These two difficulties give the bands scenario in rules() an easier and a harder
        // question to compare.
        m_fixture.items[0]["difficulty"] = 1;
        m_fixture.items[2]["difficulty"] = 5;
        // Writing comes after the changes to the fixture and before the read, which takes the pack
        // from the fixture's source.
        m_fixture.write();
        m_pack = ContentPack::read(m_fixture.source());
    }

    void beforeAnyAnswer_data() {
        QTest::addColumn<int>("daysAhead");  // -100: no test date
        QTest::addColumn<QStringList>("expected");
        const QString start = QStringLiteral("Start with one round in each section");
        // Ten days ahead brings the countdown and 22 days does not, so its limit lies somewhere
        // from 10 to 21 days.
        QTest::newRow("10 days ahead") << 10 << QStringList{"Test day is in 10 days", start};
        QTest::newRow("tomorrow") << 1 << QStringList{"Test day is in 1 day", start};
        QTest::newRow("today") << 0 << QStringList{"Test day is today", start};
        QTest::newRow("22 days ahead") << 22 << QStringList{start};
        // A test date of yesterday gives no countdown at all, not a negative number of days.
        QTest::newRow("past") << -1 << QStringList{start};
        QTest::newRow("no date") << -100 << QStringList{start};
    }

    void beforeAnyAnswer() {
        QFETCH(int, daysAhead);
        QFETCH(QStringList, expected);
        // The explicit optional gives both branches a common type; std::nullopt and a plain QDate
        // have none.
        const auto date =
            daysAhead == -100 ? std::nullopt : std::optional<QDate>(kToday.addDays(daysAhead));
        // Comparing the whole list also fails on an extra tip or a changed order: the countdown
        // has to come before the advice to start.
        QCOMPARE(titles({}, date), expected);
    }

    // With no answers and a test date three days ahead, the countdown is the first tip, so index 0
    // picks it in both calls. Only the testDay argument differs between them.
    void testDayBodyFollowsThePictureStyle() {
        const Report report = Report::of({}, *m_pack, local(kToday));
        const ChildProfile profile = withTestDate(kToday.addDays(3));
        const QString plain = tipsFor(report, *m_pack, profile, false, local(kToday))[0].body;
        const QString styled = tipsFor(report, *m_pack, profile, true, local(kToday))[0].body;
        QVERIFY(plain.startsWith("Choose Test-day pictures (black and white)"));
        QVERIFY(styled.startsWith("Short daily rounds"));
        // The plain body is the advice about pictures followed by the same text the styled body
        // has, so the two cannot drift apart.
        QVERIFY(plain.endsWith(styled));
    }

    // The scenario word selects a branch in rules(), and a word without a branch would test an
    // empty list of answers. An empty title or absent means that this side is not checked. Several
    // rows come in pairs that sit on either side of a limit.
    void rules_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("title");   // the tip that must be there
        QTest::addColumn<QString>("absent");  // a tip that must not be there
        QTest::newRow("one untried section") << "three-sections"
                                             << "Try the last section"
                                             << "";
        // One answer in one of the four sections leaves three untried, and the title carries that
        // number; a single untried section gets its own wording.
        QTest::newRow("three untried sections") << "one-section"
                                                << "Try 3 new sections"
                                                << "";
        // Number Puzzles has 3 of 5 right, 60 %, against 4 of 5, 80 %, in the other section.
        QTest::newRow("weakest section") << "weak-number"
                                         << "Practise Number Puzzles next"
                                         << "";
        QTest::newRow("battery gap of 15") << "battery-15"
                                           << "More Quantitative practice"
                                           << "";
        // The gap here is far wider than 15 points, 75 % against 1 of 9 or about 11 %, yet nine
        // answers are too few for the tip. The row above shows that ten are enough.
        QTest::newRow("battery with 9 answers") << "battery-9"
                                                << ""
                                                << "More Quantitative practice";
        QTest::newRow("rushing") << "fast-50"
                                 << "Slow down and check every answer"
                                 << "";
        // Same speed as the row above, 7.9 seconds an answer, but 6 of 10 right instead of 5:
        // quick answers alone do not bring the tip.
        QTest::newRow("fast but right") << "fast-60"
                                        << ""
                                        << "Slow down and check every answer";
        QTest::newRow("slow") << "slow-61"
                              << "Build speed gently"
                              << "";
        // The limit itself is not slow: 60000 ms gives no tip, 61000 ms does.
        QTest::newRow("exactly a minute") << "slow-60"
                                          << ""
                                          << "Build speed gently";
        QTest::newRow("harder lags") << "bands"
                                     << "Harder questions need patience"
                                     << "";
        QTest::newRow("dip of 10") << "dip"
                                   << "A dip this week"
                                   << "";
        QTest::newRow("one day of practice") << "one-day"
                                             << "Little and often"
                                             << "";
        // Both practice rows have three right answers; what differs is the number of days they are
        // spread over.
        QTest::newRow("three days of practice") << "three-days"
                                                << ""
                                                << "Little and often";
        QTest::newRow("strength") << "strong"
                                  << "Strong in Picture Analogies"
                                  << "";
    }

    void rules() {
        QFETCH(QString, scenario);
        QFETCH(QString, title);
        QFETCH(QString, absent);
        std::vector<Attempt> a;
        if (scenario == "three-sections") {
            add(a, "verbal_analogies", 1, 1);
            add(a, "number_series", 1, 1);
            add(a, "figure_matrices", 1, 1);
        } else if (scenario == "one-section") {
            add(a, "verbal_analogies", 1, 1);
        } else if (scenario == "weak-number") {
            add(a, "verbal_analogies", 5, 4);
            add(a, "number_series", 5, 3);
        } else if (scenario == "battery-15") {
            add(a, "verbal_analogies", 20, 15);  // 75 %
            add(a, "number_series", 10, 6);      // 60 %
        } else if (scenario == "battery-9") {
            add(a, "verbal_analogies", 20, 15);
            add(a, "number_series", 9, 1);
        } else if (scenario == "fast-50" || scenario == "fast-60") {
            add(a, "verbal_analogies", 10, scenario == "fast-50" ? 5 : 6, 7900);
        } else if (scenario == "slow-61" || scenario == "slow-60") {
            add(a, "verbal_analogies", 10, 10, scenario == "slow-61" ? 61000 : 60000);
        } else if (scenario == "bands") {
            add(a, "verbal_analogies", 5, 5, 20000, 0, "q1");  // easier, 100 %
            add(a, "number_series", 5, 3, 20000, 0, "q3");     // harder, 60 %
        } else if (scenario == "dip") {
            add(a, "verbal_analogies", 5, 4, 20000, 1);   // last week 80 %
            // Nine days back is outside the last week, so these ten answers form the earlier side
            // of the comparison: 90 % then, 80 % now, a dip of exactly 10 points.
            add(a, "verbal_analogies", 10, 9, 20000, 9);  // earlier 90 %
        } else if (scenario == "one-day") {
            add(a, "verbal_analogies", 3, 3, 20000, 2);
        } else if (scenario == "three-days") {
            add(a, "verbal_analogies", 1, 1, 20000, 0);
            add(a, "verbal_analogies", 1, 1, 20000, 3);
            add(a, "verbal_analogies", 1, 1, 20000, 6);
        } else if (scenario == "strong") {
            add(a, "verbal_analogies", 5, 5);
        }
        const QStringList got = titles(a);
        // Looks for the one title instead of comparing the list, because a scenario can bring
        // other tips too: most leave sections untried, for instance. On failure the message lists
        // the titles that came.
        if (!title.isEmpty()) {
            QVERIFY2(got.contains(title), qPrintable(got.join(" | ")));
        }
        if (!absent.isEmpty()) {
            QVERIFY2(!got.contains(absent), qPrintable(got.join(" | ")));
        }
    }

    // The expected figures follow from the answers: 4 + 9 right of 5 + 10 is 13 of 15, 86.7 %,
    // shown as 87%; 90 % less 80 % is 10 points; and of the two days with answers one lies in the
    // last week.
    void textsCarryTheNumbers() {
        std::vector<Attempt> a;
        add(a, "verbal_analogies", 5, 4, 20000, 1);   // last week 80 %
        add(a, "verbal_analogies", 10, 9, 20000, 9);  // earlier 90 %
        const Report report = Report::of(a, *m_pack, local(kToday, 18));
        const QList<Tip> tips =
            tipsFor(report, *m_pack, withTestDate({}), false, local(kToday, 18));
        QStringList texts;
        for (const Tip& tip : tips) {
            texts << tip.title + ": " + tip.body;
        }
        const QString all = texts.join('\n');
        for (const char* expected :
             {"Try 3 new sections: Not tried yet: Number Puzzles, Figure Matrices, Sentence "
              "Completion. One round of each shows where Ada needs practice.",
              "A dip this week: Accuracy is 10 points lower than before.",
              "Little and often: Ada practised on 1 day in the last week.",
              "Strong in Picture Analogies: 87% right. Praise the thinking, not the score: ask Ada "
              "to explain how they chose."}) {
            QVERIFY2(all.contains(QString::fromUtf8(expected)), qPrintable(all));
        }
        // Four tips and four expected texts: together with the loop above this means that no
        // further tip was given.
        QCOMPARE(tips.size(), 3 + 1);
        QCOMPARE(tips.first().kind, TipKind::start);
        QCOMPARE(tips.last().kind, TipKind::strength);
    }
};

// Runs on a QCoreApplication, so no display is needed. The include after it brings in the moc code
// that a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestTips)
#include "test_tips.moc"
