/*
 * Tests what Home tells a screen about the chosen child: greeting, streak, daily goal,
 * percentages, next section, shortcuts and practice tests, plus the free functions for
 * percentages, icons and colours. A typical test builds a Household, which writes a small pack and
 * adds a child, then queues answers, calls choose() to store them, and hands the app state to a
 * Home. The pack's side of Home can be read straight after setState, while the counted figures
 * arrive later from a worker, so tests wait for ready() before comparing them. The last tests
 * cover what happens after that first load: a newly recorded answer, an inactive home and a change
 * of child.
 */
#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <optional>
#include <tuple>

#include "app_state.h"
#include "colors.h"
#include "home.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Answers are stored under this pack unless a test names another. For the figures to count them,
// it has to equal the slug that make() gets from PackLibrary::slugFor for grade 3.
const QString kSlug = QStringLiteral("cogat-l9");

// Three sections of two questions each, for a grade-3 child.
const QList<SectionSpec> kThree{{"verbal_analogies", "Verbal Analogies", "verbal", 2},
                                {"number_series", "Number Series", "quantitative", 2},
                                {"figure_matrices", "Figure Matrices", "nonverbal", 2}};

// Built from the local date and time, so hours here mean the same as the hours a greeting or a day
// count is judged by. todayAt(12, 0, 1) is noon yesterday.
Timestamp todayAt(int hour, int minute = 0, int daysBack = 0) {
    return Timestamp::fromDateTime(
        QDateTime(QDate::currentDate().addDays(-daysBack), QTime(hour, minute)));
}

// A household with one child of `grade` whose answers are stored before the child is chosen;
// the clock stands at noon today unless a test moves it.
struct Household {
    // Member order matters: make() runs while child is being initialised and uses both fixture and
    // state, so these two must stay declared above child.
    StateFixture fixture;
    // Set by make() through the child initialiser. The nullptr default is applied before that
    // because state is declared first; moved below child, it would wipe the pointer again.
    AppState* state = nullptr;
    ChildProfile child;

    // The reader and draft flags go unchanged into the pack that is written; the defaults give a
    // reader's pack that is no draft.
    Household(const QString& grade, const QList<SectionSpec>& sections, bool reader = true,
              bool draft = false)
        : child(make(grade, sections, reader, draft)) {}

    // Writes the pack, opens the app state on it and returns the added child without choosing it,
    // so a test can still queue answers or save questions first. It must not touch the answers
    // member, which is not yet constructed at this point.
    ChildProfile make(const QString& grade, const QList<SectionSpec>& sections, bool reader,
                      bool draft) {
        const QString slug = PackLibrary::slugFor(QStringLiteral("cogat"), grade);
        // The pack goes to its folder first, so the files are in place when the fixture is opened
        // with the same slug on the next line.
        writeSectionsPack(fixture.packFolder(slug), slug, sections, reader, draft);
        state = &fixture.open({slug});
        // Held in a local and captured by value: the clock is called long after make() has
        // returned, and it gives the same instant on each call.
        const Timestamp noon = todayAt(12);
        state->setClock([noon] { return noon; });
        return fixture.addChild(QStringLiteral("Ada"), QStringLiteral("cogat"), grade);
    }

    // "{section}{+|-}" answers its first question right or wrong, at noon `daysBack` days ago.
    void answer(const QString& section, bool correct, int daysBack = 0, int question = 1,
                const QString& pack = kSlug) {
        // Only queued here; nothing reaches the store until choose(). Repeated calls with the
        // default question give separate attempts at one item, for example three at
        // "verbal_analogies-1", each with its own id. That suits tests that count answers, while
        // mistakes are counted per question.
        answers.push_back(Attempt{.id = newId(),
                                  .childId = child.id,
                                  .pack = pack,
                                  .itemId = section + QStringLiteral("-%1").arg(question),
                                  .section = section,
                                  .chosen = correct ? QStringLiteral("A") : QStringLiteral("B"),
                                  .correct = correct,
                                  .ms = 4000,
                                  .answeredAt = todayAt(12, 0, daysBack)});
    }
    // Stores the answers given so far and chooses the child.
    void choose() {
        // Storing comes before choosing, so the first figures a Home shows already include these
        // answers.
        state->store().addAttempts(answers);
        // Emptied so that a second choose() would not store the same attempts, with the same ids,
        // again.
        answers.clear();
        testing::wait(state->choose(child));
    }

    std::vector<Attempt> answers;
};

// The home of the chosen child, once its figures have arrived.
bool readyHome(Home& home, AppState* state) {
    // The figures come asynchronously, so the wait has to keep the event loop running. qWaitFor
    // returns false when its time runs out, which is why callers wrap this in QVERIFY instead of
    // ignoring the result.
    home.setState(state);
    return QTest::qWaitFor([&] { return home.ready(); });
}

// Answers written as "v+ v- n+": the section's first letter (v, n, f) and right (+) or wrong (-).
void answerAll(Household& h, const QString& answers) {
    // The letter x stands for a section that the pack does not contain, used to check that such
    // answers still count towards the whole pack.
    static const QHash<QChar, QString> sections{{u'v', QStringLiteral("verbal_analogies")},
                                                {u'n', QStringLiteral("number_series")},
                                                {u'f', QStringLiteral("figure_matrices")},
                                                {u'x', QStringLiteral("unknown_section")}};
    // Skipping empty parts makes an empty string mean no answers at all. Without it, split would
    // yield one empty entry and a[0] would read past its end.
    for (const QString& a : answers.split(u' ', Qt::SkipEmptyParts)) {
        // Each entry needs two characters. A sign other than + counts as wrong, and a letter
        // missing from the table gives an empty section name instead of an error, so a typing slip
        // in a row shows up only in the figures.
        h.answer(sections.value(a[0]), a[1] == u'+');
    }
}

}  // namespace

// Qt Test runs each slot once per row of its _data partner, or once if it has none. Tests build
// their own fixture and Home, so no row depends on an earlier one. Home is declared after the
// fixture or Household and is therefore destroyed first, while the app state it was given still
// exists.
class TestHome : public QObject {
    Q_OBJECT

  private slots:
    // The greeting follows the local hour of the app state's clock.
    void greetingByHour_data() {
        // The rows sit on both sides of the limits: afternoon starts at 12:00 exactly and evening
        // at 17:00 exactly, and the hours after midnight already count as morning.
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("midnight") << 0 << 0 << "Good morning";
        QTest::newRow("11:59") << 11 << 59 << "Good morning";
        QTest::newRow("12:00") << 12 << 0 << "Good afternoon";
        QTest::newRow("16:59") << 16 << 59 << "Good afternoon";
        QTest::newRow("17:00") << 17 << 0 << "Good evening";
        QTest::newRow("23:59") << 23 << 59 << "Good evening";
    }
    void greetingByHour() {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, greeting);
        Household h(QStringLiteral("3"), kThree);
        h.choose();
        const Timestamp at = todayAt(hour, minute);
        // Replaces the noon clock from make(). It has to happen before the Home gets the state, so
        // that the greeting is worked out from the row's time.
        h.state->setClock([at] { return at; });
        Home home;
        QVERIFY(readyHome(home, h.state));
        QCOMPARE(home.greeting(), greeting);
        QCOMPARE(home.hello(), QStringLiteral("Hi, Ada!"));
    }

    // The streak pill for practice on the last n days.
    void streakPill_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        // With no practice the pill shows an invitation instead of the number 0, and the tip has
        // its own wording for a single day.
        QTest::newRow("none") << 0 << "Start!"
                              << "Start a streak today!";
        QTest::newRow("one day") << 1 << "1"
                                 << "1 day";
        QTest::newRow("five days") << 5 << "5"
                                   << "5 days in a row";
    }
    void streakPill() {
        QFETCH(int, days);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        Household h(QStringLiteral("3"), kThree);
        // Day 0 is today, so 5 days means today and the four days before it, without a gap. With 0
        // the loop adds nothing and the child has no answers at all.
        for (int d = 0; d < days; ++d) {
            h.answer(QStringLiteral("verbal_analogies"), true, d);
        }
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        QCOMPARE(home.streak(), days);
        QCOMPARE(home.streakText(), text);
        QCOMPARE(home.streakTip(), tip);
    }

    // Today's goal by grade and answers given today (and one yesterday, which never counts).
    void todayGoal_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("today");
        QTest::addColumn<bool>("done");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("spoken");
        // The rows imply goals of 6 answers for K, 8 for grade 1 and 10 for grade 3. Past the goal
        // the fraction stays at 1.0: 7 of 6 is still a full ring, not 1.17. Below it, 4 of 10
        // gives 0.4 and leaves 6 to go.
        QTest::newRow("K, 6: done") << "K" << 6 << true << 1.0 << "Done!"
                                    << "Today's goal done";
        QTest::newRow("K, 7: still full") << "K" << 7 << true << 1.0 << "Done!"
                                          << "Today's goal done";
        QTest::newRow("grade 3, 4") << "3" << 4 << false << 0.4 << "6 more to go"
                                    << "Today's goal: 4 of 10";
        QTest::newRow("grade 1, none") << "1" << 0 << false << 0.0 << "8 more to go"
                                       << "Today's goal: 0 of 8";
    }
    void todayGoal() {
        QFETCH(QString, grade);
        QFETCH(int, today);
        QFETCH(bool, done);
        QFETCH(double, fraction);
        QFETCH(QString, left);
        QFETCH(QString, spoken);
        Household h(grade, kThree);
        // Yesterday's answer is there to be ignored. If it were counted, the grade 3 row would
        // show 5 of 10 instead of 4 of 10.
        h.answer(QStringLiteral("verbal_analogies"), true, 1);
        for (int i = 0; i < today; ++i) {
            // All of these are attempts at the same question on the same day, so the goal has to
            // count answers given, not different questions.
            h.answer(QStringLiteral("number_series"), true);
        }
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        QCOMPARE(home.answeredToday(), today);
        QCOMPARE(home.goalDone(), done);
        QCOMPARE(home.goalFraction(), fraction);
        QCOMPARE(home.goalLeft(), left);
        QCOMPARE(home.goalSpoken(), spoken);
    }

    // How often the child was right, over the pack and per section; answers recorded under
    // another pack are left out.
    void percentages_data() {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("rightSoFar");
        QTest::addColumn<QString>("verbalLine");
        QTest::addColumn<double>("verbalBar");
        // Without answers the pack line is empty, not "0% right", which keeps an untouched pack
        // apart from one answered only wrongly.
        QTest::newRow("nothing answered") << ""
                                          << ""
                                          << "Not started" << 0.0;
        QTest::newRow("2 right of 3") << "v+ v+ v-"
                                      << "67% right so far"
                                      << "3 answered \u00b7 67% right" << 2.0 / 3;
        QTest::newRow("1 right of 3") << "v+ v- v-"
                                      << "33% right so far"
                                      << "3 answered \u00b7 33% right" << 1.0 / 3;
        // 5 of 8 is 62.5 percent and shows as 63, while the bar keeps the exact 0.625. The text is
        // rounded; the fraction is not.
        QTest::newRow("a half rounds up") << "v+ v+ v+ v+ v+ v- v- v-"
                                          << "63% right so far"
                                          << "8 answered \u00b7 63% right" << 5.0 / 8;
        // Separates the two scopes: over the pack 1 of 3 is right, giving 33%, while the verbal
        // section alone has 1 of 1, giving 100%.
        QTest::newRow("over two sections") << "v+ n- n-"
                                           << "33% right so far"
                                           << "1 answered \u00b7 100% right" << 1.0;
        // The two x answers belong to no section on show, yet the pack total is still 1 right of
        // 3. The verbal line sees only its own wrong answer.
        QTest::newRow("a section the pack lacks counts") << "x+ x- v-"
                                                         << "33% right so far"
                                                         << "1 answered \u00b7 0% right" << 0.0;
    }
    void percentages() {
        QFETCH(QString, answers);
        QFETCH(QString, rightSoFar);
        QFETCH(QString, verbalLine);
        QFETCH(double, verbalBar);
        Household h(QStringLiteral("3"), kThree);
        answerAll(h, answers);
        // A right answer under a different pack, added in each row. If it leaked in, the first row
        // would no longer read "Not started" and 2 of 3 would become 3 of 4.
        h.answer(QStringLiteral("verbal_analogies"), true, 0, 1, QStringLiteral("cogat-l8"));
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        QCOMPARE(home.rightSoFar(), rightSoFar);
        // Figures follow the order of the pack's sections, so 0 is verbal and 2 is matrices.
        // value() gives an empty map for a missing entry, so a list that is too short fails the
        // comparison instead of crashing.
        const QVariantMap verbal = home.figures().value(0).toMap();
        QCOMPARE(verbal.value("figures").toString(), verbalLine);
        QCOMPARE(verbal.value("started").toBool(), verbalLine != u"Not started");
        QCOMPARE(verbal.value("fraction").toDouble(), verbalBar);
        // Sections without answers say so and have no bar.
        const QVariantMap matrices = home.figures().value(2).toMap();
        // No row answers an f question, so this section must stay unstarted whatever happened in
        // the others.
        QCOMPARE(matrices.value("figures").toString(), QStringLiteral("Not started"));
        QVERIFY(!matrices.value("started").toBool());
    }

    void wholePercents_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("percent");
        // Nothing answered must give 0 and not divide by zero.
        QTest::newRow("none answered") << 0 << 0 << 0;
        QTest::newRow("two thirds") << 2 << 3 << 67;
        // 1 of 8 is 12.5 percent and becomes 13: halves go up, and are neither cut off nor rounded
        // to the even number.
        QTest::newRow("one eighth, a half up") << 1 << 8 << 13;
        QTest::newRow("all") << 7 << 7 << 100;
        QTest::newRow("none right") << 0 << 5 << 0;
    }
    void wholePercents() {
        QFETCH(int, right);
        QFETCH(int, answered);
        QFETCH(int, percent);
        QCOMPARE(wholePercent(right, answered), percent);
    }

    // The section with the fewest answers is next; the earlier one among equals; one without
    // questions is passed over.
    void nextUp_data() {
        // Whether answers were right plays no part in the choice, only how many there are, so the
        // rows mix + and - freely.
        QTest::addColumn<QList<SectionSpec>>("sections");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("next");
        QTest::newRow("nothing answered: the first") << kThree << ""
                                                     << "verbal_analogies";
        QTest::newRow("the first tried") << kThree << "v+"
                                         << "number_series";
        QTest::newRow("two tried") << kThree << "v+ n-"
                                   << "figure_matrices";
        QTest::newRow("all tried once: the first again") << kThree << "v+ n- f+"
                                                         << "verbal_analogies";
        // The counts are 2, 1 and 2, so the middle section wins although it is not the first in
        // the pack.
        QTest::newRow("fewest answers") << kThree << "v+ v+ n- f+ f+"
                                        << "number_series";
        // The empty section also has the fewest answers and comes first, so it would win if its
        // question count were not looked at.
        QTest::newRow("an empty section is passed over")
            << QList<SectionSpec>{{"verbal_analogies", "Verbal Analogies", "verbal", 0},
                                  {"number_series", "Number Series", "quantitative", 2}}
            << ""
            << "number_series";
        // When no section has questions there is no next one, and both the key and the name are
        // empty.
        QTest::newRow("nothing to practise: all tried")
            << QList<SectionSpec>{{"verbal_analogies", "Verbal Analogies", "verbal", 0}} << ""
            << "";
    }
    void nextUp() {
        QFETCH(QList<SectionSpec>, sections);
        QFETCH(QString, answers);
        QFETCH(QString, next);
        Household h(QStringLiteral("3"), sections);
        answerAll(h, answers);
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        QCOMPARE(home.nextUpKey(), next);
        // The expected name is looked up in the row's own sections by key. An empty key matches
        // none of them, which leads to the empty name expected below.
        const auto found = std::find_if(sections.begin(), sections.end(),
                                        [&](const SectionSpec& s) { return s.key == next; });
        QCOMPARE(home.nextUpName(), found != sections.end() ? found->name : QString());
    }

    void sectionIcons_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("battery");
        QTest::addColumn<QString>("icon");
        // The key decides first and the battery is only the fallback for unknown keys. A battery
        // that is unknown too ends at the general icon "extension", so the function has an answer
        // for every pair tried here.
        QTest::newRow("by key") << "paper_folding"
                                << "nonverbal"
                                << "content_cut";
        QTest::newRow("by key, whatever the battery") << "number_series"
                                                      << "verbal"
                                                      << "linear_scale";
        QTest::newRow("a second key to one icon") << "reasoning_by_analogy"
                                                  << "nonverbal"
                                                  << "grid_view";
        QTest::newRow("unknown verbal") << "rhymes"
                                        << "verbal"
                                        << "chat_bubble";
        QTest::newRow("unknown quantitative") << "counting"
                                              << "quantitative"
                                              << "calculate";
        QTest::newRow("unknown nonverbal") << "mazes"
                                           << "nonverbal"
                                           << "category";
        QTest::newRow("unknown battery") << "mazes"
                                         << "spatial"
                                         << "extension";
    }
    void sectionIcons() {
        QFETCH(QString, key);
        QFETCH(QString, battery);
        QFETCH(QString, icon);
        QCOMPARE(sectionIcon(key, battery), icon);
    }

    // The shortcuts by the child's mistakes (questions whose latest answer was wrong) and
    // saved questions.
    void actions_data() {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<QList<int>>("tiles");
        // The practice test comes first in every row, even with nothing answered. The other two
        // appear only when their count is above zero, so no row expects a subtitle with 0.
        QTest::newRow("neither: the practice test alone")
            << "v+" << QStringList{} << QStringList{"practice-test"} << QStringList{"Like test day"}
            << QList<int>{0};
        QTest::newRow("mistakes") << "v- n-" << QStringList{}
                                  << QStringList{"practice-test", "my-mistakes"}
                                  << QStringList{"Like test day", "2 to try again"}
                                  << QList<int>{0, 1};
        // The tile number belongs to the shortcut, not to its place in the list: saved questions
        // keep tile 2 even as the second entry, so a shortcut's colour does not change when
        // another one comes or goes.
        QTest::newRow("saved only")
            << "" << QStringList{"number_series-1"}
            << QStringList{"practice-test", "saved-questions"}
            << QStringList{"Like test day", "1 for later"} << QList<int>{0, 2};
        // figure_matrices-1 is both a mistake and saved, and counts in both shortcuts: 1 to try
        // again and 3 for later.
        QTest::newRow("both") << "f-"
                              << QStringList{"number_series-1", "number_series-2",
                                             "figure_matrices-1"}
                              << QStringList{"practice-test", "my-mistakes", "saved-questions"}
                              << QStringList{"Like test day", "1 to try again", "3 for later"}
                              << QList<int>{0, 1, 2};
        QTest::newRow("saved ids the pack lacks do not count")
            << "" << QStringList{"gone-1"} << QStringList{"practice-test"}
            << QStringList{"Like test day"} << QList<int>{0};
    }
    void actions() {
        QFETCH(QString, answers);
        QFETCH(QStringList, saved);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, subtitles);
        QFETCH(QList<int>, tiles);
        Household h(QStringLiteral("3"), kThree);
        answerAll(h, answers);
        // Saved before the child is chosen, like the answers, so that the first figures already
        // know about it. The ids have the form section-number, as in answer().
        h.state->store().setSaved(h.child.id, saved);
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        // Collected into three lists in the order shown, so that the comparisons check order and
        // number of the shortcuts as well as their content.
        QStringList shownKeys, shownSubtitles;
        QList<int> shownTiles;
        for (const QVariant& action : home.actions()) {
            shownKeys << action.toMap().value("key").toString();
            shownSubtitles << action.toMap().value("subtitle").toString();
            shownTiles << action.toMap().value("tile").toInt();
        }
        QCOMPARE(shownKeys, keys);
        QCOMPARE(shownSubtitles, subtitles);
        QCOMPARE(shownTiles, tiles);
    }

    void clayColours_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("i");
        QTest::addColumn<QColor>("colour");
        const MindwickColors forest = MindwickColors::of(AppPalette::forest);
        const MindwickColors night = MindwickColors::night();
        // In the light theme the index wraps round the three clays, so 3 gives clay 0 again. In
        // the dark theme the tiles are used instead, shifted by two: (i + 2) % 3 turns 0 into 2, 1
        // into 0 and 4 into 0.
        QTest::newRow("light, first") << false << 0 << forest.clays[0];
        QTest::newRow("light, third") << false << 2 << forest.clays[2];
        QTest::newRow("light, fourth repeats the first") << false << 3 << forest.clays[0];
        QTest::newRow("dark, first: the third tile") << true << 0 << night.tiles[2];
        QTest::newRow("dark, second: round to the first tile") << true << 1 << night.tiles[0];
        QTest::newRow("dark, fifth") << true << 4 << night.tiles[0];
    }
    void clayColours() {
        QFETCH(bool, dark);
        QFETCH(int, i);
        QFETCH(QColor, colour);
        const MindwickColors theme =
            dark ? MindwickColors::night() : MindwickColors::of(AppPalette::forest);
        QCOMPARE(clayColour(i, dark, theme.tiles, theme.clays), colour);
    }

    // The practice tests the pack offers, with their questions per section.
    void testKinds_data() {
        QTest::addColumn<QList<SectionSpec>>("sections");
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("subtitles");
        const QList<SectionSpec> verbalOnly{{"verbal_analogies", "Verbal Analogies", "verbal", 2},
                                            {"sentence_completion", "Sentences", "verbal", 2},
                                            {"verbal_classification", "Words", "verbal", 2}};
        // Adds to the three basic sections until there are two verbal, two quantitative and three
        // nonverbal ones. They are deliberately not grouped by battery, so the tests have to
        // gather them by the battery field, not by position.
        QList<SectionSpec> seven = kThree;
        seven << SectionSpec{"number_puzzles", "Number Puzzles", "quantitative", 1}
              << SectionSpec{"paper_folding", "Paper Folding", "nonverbal", 1}
              << SectionSpec{"picture_analogies", "Picture Analogies", "verbal", 1}
              << SectionSpec{"figure_classification", "Figures", "nonverbal", 1};
        // A battery without sections gets no test, so only mini and verbal remain. The numbers
        // come to 3 per section for mini (3 x 3 = 9) and 8 per section for verbal (3 x 8 = 24).
        QTest::newRow("verbal sections only")
            << verbalOnly << true << QStringList{"mini", "verbal"}
            << QStringList{"A few questions from every section \u00b7 9 questions",
                           "The verbal sections, like the real test \u00b7 24 questions"};
        // Here mini takes 2 from each of seven sections, making 14, and the battery tests take 6
        // per section: 12, 12 and 18. The pack itself holds just 10 questions, so the subtitle
        // gives the planned length and not what is stored.
        QTest::newRow("young, seven sections")
            << seven << false << QStringList{"mini", "verbal", "quantitative", "nonverbal"}
            << QStringList{"A few questions from every section \u00b7 14 questions",
                           "The verbal sections, like the real test \u00b7 12 questions",
                           "The quantitative sections, like the real test \u00b7 12 questions",
                           "The non-verbal sections, like the real test \u00b7 18 questions"};
    }
    void testKinds() {
        QFETCH(QList<SectionSpec>, sections);
        QFETCH(bool, reader);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, subtitles);
        Household h(QStringLiteral("3"), sections, reader);
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        QStringList shownKinds, shownSubtitles;
        for (const QVariant& kind : home.testKinds()) {
            shownKinds << kind.toMap().value("kind").toString();
            shownSubtitles << kind.toMap().value("subtitle").toString();
        }
        QCOMPARE(shownKinds, kinds);
        QCOMPARE(shownSubtitles, subtitles);
    }

    // What the screen shows of the pack itself.
    void packSide() {
        // The only household with a draft pack, so that draft() is seen to be true.
        Household h(QStringLiteral("3"), kThree, true, true);
        h.choose();
        Home home;
        // Called directly and not through readyHome, which would wait until the figures are there
        // and hide the state in between.
        home.setState(h.state);
        // The pack's side is there at once; the figures follow from the worker.
        QVERIFY(home.hasPack());
        // Holds because nothing since setState has run the event loop, so the worker's result
        // cannot have been delivered yet. A wait added above this line would break the check.
        QVERIFY(!home.ready());
        QVERIFY(home.draft());
        QVERIFY(home.reader());
        QCOMPARE(home.packLine(), QStringLiteral("Practice pack \u00b7 Grade 3"));
        QStringList keys, icons;
        for (const QVariant& section : home.sections()) {
            keys << section.toMap().value("key").toString();
            icons << section.toMap().value("icon").toString();
        }
        QCOMPARE(keys, QStringList({"verbal_analogies", "number_series", "figure_matrices"}));
        QCOMPARE(icons, QStringList({"sync_alt", "linear_scale", "grid_view"}));
        // The figures must then arrive by themselves, without a further call on the home.
        QTRY_VERIFY(home.ready());
    }

    // A child whose pack is not on the device: the greeting without a pack.
    void noPack() {
        // Uses the fixture directly because Household always writes a pack for its child.
        StateFixture fixture;
        AppState& state = fixture.open({});
        const ChildProfile ben = fixture.addChild("Ben", "cogat", "K");
        testing::wait(state.choose(ben));
        Home home;
        // A home without a pack must still become ready, or a screen waiting for the figures would
        // never get past loading.
        QVERIFY(readyHome(home, &state));
        QVERIFY(!home.hasPack());
        QVERIFY(home.sections().isEmpty());
        QVERIFY(home.testKinds().isEmpty());
        QCOMPARE(home.hello(), QStringLiteral("Hi, Ben!"));
        QCOMPARE(home.nextUpKey(), QString());
    }

    // A new answer is counted once the app state says so.
    void aNewAnswerIsCounted() {
        Household h(QStringLiteral("3"), kThree);
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        QCOMPARE(home.answeredToday(), 0);
        // Goes through the app state and not straight into the store as choose() does, because the
        // home learns of the new answer from the app state. setState is not called again.
        testing::wait(h.state->record(QStringLiteral("B"), false,
                                      QStringLiteral("verbal_analogies-1"),
                                      QStringLiteral("verbal_analogies"), std::chrono::seconds(3)));
        // Only this first comparison has to wait. The ones below read the same set of figures: one
        // wrong answer makes one mistake, 0% right, and moves the next section on, since verbal
        // now has 1 answer and number series 0.
        QTRY_COMPARE(home.answeredToday(), 1);
        QCOMPARE(home.mistakes(), 1);
        QCOMPARE(home.nextUpKey(), QStringLiteral("number_series"));
        QCOMPARE(home.rightSoFar(), QStringLiteral("0% right so far"));
    }

    // Under a round the home counts nothing; back on top it catches up.
    void anInactiveHomeCatchesUpWhenShown() {
        Household h(QStringLiteral("3"), kThree);
        h.choose();
        Home home;
        QVERIFY(readyHome(home, h.state));
        home.setActive(false);
        // Created after setActive(false), so that a signal caused by that call itself is not
        // counted.
        QSignalSpy changes(&home, &Home::changed);
        testing::wait(h.state->record(QStringLiteral("A"), true,
                                      QStringLiteral("verbal_analogies-1"),
                                      QStringLiteral("verbal_analogies"), std::chrono::seconds(3)));
        // Runs the event loop for a moment so that a late update would have the chance to show
        // itself. Without it the count of 0 below would prove little.
        QTest::qWait(20);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(home.answeredToday(), 0);
        // No further answer is recorded, so the count can only reach 1 because becoming active
        // makes the home fetch what it missed.
        home.setActive(true);
        QTRY_COMPARE(home.answeredToday(), 1);
    }

    // Choosing another child never shows the first one's figures, not even until the new
    // figures arrive.
    void anotherChildStartsAfresh() {
        Household h(QStringLiteral("3"), kThree);
        answerAll(h, QStringLiteral("v+ v+ n-"));
        h.choose();
        // The same grade as Ada, and so the same pack: what differs afterwards is due to the child
        // alone.
        const ChildProfile ben = h.fixture.addChild("Ben", "cogat", "3");
        Home home;
        QVERIFY(readyHome(home, h.state));
        QCOMPARE(home.answeredToday(), 3);
        // What the home says the first time after the new child's layout.
        bool newLayout = false;
        std::optional<std::tuple<bool, int, QString, QString>> first;
        // Connected before the choice, since the moment of interest passes while choose() is being
        // waited for and could not be seen afterwards.
        connect(&home, &Home::layoutChanged, this, [&] { newLayout = true; });
        connect(&home, &Home::changed, this, [&] {
            // Keeps only the first change after the new layout; later ones, which may already
            // carry Ben's figures, must not overwrite it.
            if (newLayout && !first) {
                first.emplace(home.ready(), home.answeredToday(), home.rightSoFar(), home.hello());
            }
        });
        testing::wait(h.state->choose(ben));
        QTRY_VERIFY(first.has_value());
        // Ben's name is already there while the figures are blank: not ready, 0 today and no
        // percentage. Ada's 3 answers or her 67% appearing here would mean that old figures were
        // kept.
        QCOMPARE(*first, std::make_tuple(false, 0, QString(), QStringLiteral("Hi, Ben!")));
        QTRY_VERIFY(home.ready());
        QCOMPARE(home.answeredToday(), 0);
    }
};

// Supplies main() with an application object and its event loop, which the waits above rely on. As
// the Q_OBJECT class is defined in a source file, its generated moc code has to be included below
// the class.
QTEST_MAIN(TestHome)
#include "test_home.moc"
