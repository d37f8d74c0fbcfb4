/*
 * Makes questions with the antonyms and letter grid generators and holds each one against the word
 * lists, the grid rules and its own explanation. A request fixes level, difficulty, seed and place
 * of the answer; the generator turns it into a JSON item, from which small helpers read the word,
 * the keyed text, the grid and the picture. The generator's checker must prove such an item and
 * must refuse it once a test has damaged it. The word lists and generators are built once, at
 * first use, and shared as constants by all tests.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "antonyms.h"
#include "letter_matrix.h"

using namespace mindwick;
using namespace mindwick::generators;

namespace {

// Loaded at the first call and kept for the whole run. A missing file ends the program at once,
// since no test here means anything without the lists.
const Json& words() {
    static const Json loaded = [] {
        QFile file(QStringLiteral(MINDWICK_CONTENT_DIR "/words.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("words.json is missing");
        }
        return json::parse(file.readAll().toStdString(), QStringLiteral("words.json"));
    }();
    return loaded;
}

// A static inside a function is built on first use, after the words it needs. As a global it would
// do its loading before main.
const WordBank& bank() {
    static const WordBank loaded(words());
    return loaded;
}

const Antonyms& antonyms() {
    static const Antonyms loaded(words());
    return loaded;
}

const WordLetterMatrix& letters() {
    static const WordLetterMatrix loaded(words());
    return loaded;
}

// The casts give both branches the common base type that the conditional operator needs. Any key
// other than "antonyms" gets the letter grids.
const Generator& generatorNamed(const QString& key) {
    return key == "antonyms" ? static_cast<const Generator&>(antonyms())
                             : static_cast<const Generator&>(letters());
}

// These keys name the test rows, choose the generator and become part of the ids in a section.
const QStringList kKeys{"antonyms", "word_letter_matrix"};
const QStringList kLevels{"D", "E", "F"};

// Level D asks for four choices and the others for five. The place of the answer counts from 0, so
// the default of 1 is the second choice and any value must stay below the number of choices.
Request request(const QString& level, int difficulty, quint64 seed, int answerAt = 1) {
    return Request{.id = QStringLiteral("t-%1-%2").arg(difficulty).arg(seed),
                   .level = level,
                   .reader = true,
                   .difficulty = difficulty,
                   .choices = level == "D" ? 4 : 5,
                   .answerAt = answerAt,
                   .seed = seed};
}

// The request a pack makes for question i (from 0) of a forty-question section.
Request sectionRequest(const QString& key, const QString& level, int i) {
    // Integer division spreads five difficulties over forty questions, eight each: i = 7 gives 1,
    // i = 8 gives 2 and i = 39 gives 5. The answer's place goes round through all the choices.
    Request r = request(level, 1 + i * 5 / 40, 0, i % (level == "D" ? 4 : 5));
    // The number is counted from 1 and padded to three digits, so the first antonyms question of
    // level D ends in "-d-antonyms-001".
    r.id =
        QStringLiteral("olsat-%1-%2-%3").arg(level.toLower(), key).arg(i + 1, 3, 10, QChar(u'0'));
    // Hashes the id's UTF-16 data, two bytes for each character, with a set hash seed. The same id
    // thus gives the same question on each run, which a per-process random seed would not.
    r.seed = qHashBits(r.id.data(), std::size_t(r.id.size()) * 2, 7);
    return r;
}

// Gives the word asked about, or an empty string if the stem is not worded exactly like this.
QString stemWord(const Json& item) {
    static const QRegularExpression stem(
        QStringLiteral("^Which word means the opposite of (\\S+)\\?$"));
    return stem.match(json::toQString(item["stem"]["text"])).captured(1);
}

// Looks the answer up by its id, not by its place. The result is empty if no choice carries that
// id.
QString keyedText(const Json& item) {
    for (const Json& choice : item["choices"]) {
        if (choice["id"] == item["answer"]) {
            return json::toQString(choice["text"]);
        }
    }
    return {};
}

// The place of a choice other than the keyed one.
std::size_t wrongIndex(const Json& item) {
    // Gives 0 unless the key is there, and then 1. When a request puts the answer at 2, the result
    // is 0 and choices[2] is the keyed one; the tests of broken records count on that.
    return item["choices"][0]["id"] == item["answer"] ? 1 : 0;
}

// The texts the stem picture of a letter question shows, in reading order.
QStringList pictureTexts(const Json& item) {
    // The first asset names the figure that belongs to the stem. Shapes that are not text, such as
    // lines, are passed over, and the order is that of the drawing.
    const Json& figure = item["figures"][item["assets"][0].get<std::string>()];
    QStringList texts;
    for (const Json& shape : figure["shapes"]) {
        if (shape["kind"] == "text") {
            texts.append(json::toQString(shape["text"]));
        }
    }
    return texts;
}

// The grid with the keyed answer in its blank, row by row.
std::vector<QStringList> solvedGrid(const Json& item) {
    std::vector<QStringList> rows;
    for (const Json& row : item["grid"]) {
        QStringList cells;
        for (const Json& cell : row) {
            // The blank is stored as "?". Filling it lets a test treat all nine boxes alike
            // wherever the blank is.
            cells.append(cell == "?" ? keyedText(item) : json::toQString(cell));
        }
        rows.push_back(cells);
    }
    return rows;
}

// Sets a box of the grid, in the record and in the picture alike.
void setCell(Json& item, int r, int c, const QString& text) {
    // Grid and picture are changed together, so a checker that refuses the result does so for the
    // intended fault and not because the two disagree.
    item["grid"][r][c] = json::toStd(text);
    Json& figure = item["figures"][item["assets"][0].get<std::string>()];
    int seen = 0;
    for (Json& shape : figure["shapes"]) {
        // The count goes up only at text shapes, because && stops before it at others. Row 1,
        // column 2 is therefore the text with index 5.
        if (shape["kind"] == "text" && seen++ == 3 * r + c) {
            shape["text"] = json::toStd(text);
        }
    }
}

// Another word of the lists up to level E that adds one letter to the word before the blank,
// when the blank ends a row.
QString secondWord(const Json& item) {
    // Stays empty when the blank is in the first or second column. The search below then skips
    // every word and the result is empty, which tells the caller to try another question.
    QString before;
    for (const Json& row : item["grid"]) {
        if (row[2] == "?") {
            before = json::toQString(row[1]);
        }
    }
    for (const QString& w : bank().words()) {
        const QString upper = w.toUpper();
        // Leaves out the keyed answer, words written with capitals, words that are not exactly one
        // letter longer and words above level E.
        if (before.isEmpty() || upper == keyedText(item) || w != w.toLower() ||
            upper.size() != before.size() + 1 || bank().levelOf(w) > WordBank::levelIndex("E")) {
            continue;
        }
        for (qsizetype i = 0; i < upper.size(); ++i) {
            // Takes out each letter in turn: "CART" without its third letter is "CAT", so it would
            // fit after "CAT". The copy is needed because remove changes the string it is called
            // on.
            if (QString(upper).remove(i, 1) == before) {
                return upper;
            }
        }
    }
    return {};
}

}  // namespace

// The tests share only constant objects and make their own items, so their order does not matter
// and each can be run alone.
class TestAntonymsLetters : public QObject {
    Q_OBJECT

  private slots:
    // The opposites and synonyms the questions stand on: graded words, and no two words both
    // opposite and of one meaning.
    void oppositesAndSynonymsHoldTogether() {
        // Pairs of other kinds may be in the lists and are skipped. A negative level means that
        // the word is in none of the graded lists.
        for (const WordBank::Pair& p : bank().pairs()) {
            if (p.kind != "opposite" && p.kind != "synonym") {
                continue;
            }
            QVERIFY2(bank().levelOf(p.a) >= 0 && bank().levelOf(p.b) >= 0,
                     qPrintable(p.a + " / " + p.b));
            if (p.kind == "opposite") {
                // The direct link and the generator's wider idea of like meaning are tested apart,
                // since two words can share a meaning without being listed as a pair.
                QVERIFY2(!bank().linked("synonym", p.a, p.b), qPrintable(p.a + " / " + p.b));
                QVERIFY2(!antonyms().sameMeaning(p.a, p.b), qPrintable(p.a + " / " + p.b));
            }
        }
    }

    // Many questions of each generator, level and difficulty: proven by the generator's own
    // checker, with distinct choices, the answer at its asked place, and an explanation that
    // ends on the keyed letter; antonyms show words of the level's lists only, letter grids
    // show the recorded grid in their picture.
    void questionsAreProven_data() {
        QTest::addColumn<QString>("key");
        for (const QString& key : kKeys) {
            QTest::newRow(qPrintable(key)) << key;
        }
    }
    void questionsAreProven() {
        QFETCH(QString, key);
        const Generator& generator = generatorNamed(key);
        for (const QString& level : kLevels) {
            const int index = WordBank::levelIndex(level);
            for (int difficulty = 1; difficulty <= 5; ++difficulty) {
                for (quint64 seed = 0; seed < 40; ++seed) {
                    // The multiplier keeps the seeds far apart, and the answer's place runs from 0
                    // to 3, which is valid with four choices and with five. Three levels, five
                    // difficulties and forty seeds make 600 questions for each generator.
                    const Request r = request(level, difficulty, seed * 7919 + 3, int(seed % 4));
                    const Json item = generator.make(r);
                    const QString where = QStringLiteral("%1 %2 difficulty %3: %4")
                                              .arg(key, level)
                                              .arg(difficulty)
                                              .arg(QString::fromStdString(item.dump()));
                    QVERIFY2(item["review"]["status"] == "approved", qPrintable(where));
                    const Check check = generator.check(item);
                    QVERIFY2(check.proven, qPrintable(where));
                    // The checker's answer must be the letter for the place that was asked for, so
                    // a proven question with its key elsewhere still fails.
                    QCOMPARE(check.answer, letter(r.answerAt));
                    QCOMPARE(int(item["choices"].size()), r.choices);
                    std::set<std::string> texts;
                    for (const Json& choice : item["choices"]) {
                        // insert reports false when the text is already in the set, which is how
                        // two equal choices are found.
                        QVERIFY(texts.insert(choice["text"].get<std::string>()).second);
                    }
                    const QString explanation = json::toQString(item["explanation"]["text"]);
                    QVERIFY2(explanation.endsWith(
                                 QStringLiteral(" That is answer %1.").arg(letter(r.answerAt))),
                             qPrintable(explanation));
                    // Full stops are counted as sentences, so an abbreviation or a decimal point
                    // in an explanation would count too.
                    const qsizetype sentences = explanation.count(u'.');
                    QVERIFY2(sentences >= 3 && sentences <= 5, qPrintable(explanation));
                    if (key == "antonyms") {
                        const QString word = stemWord(item);
                        QVERIFY(bank().linked("opposite", word, keyedText(item)));
                        // The word and all its choices, wrong ones included, must come from lists
                        // no higher than the level asked for.
                        QStringList shown{word};
                        for (const Json& choice : item["choices"]) {
                            shown.append(json::toQString(choice["text"]));
                        }
                        for (const QString& w : shown) {
                            QVERIFY2(bank().levelOf(w) >= 0 && bank().levelOf(w) <= index,
                                     qPrintable(where + " uses " + w));
                        }
                    } else {
                        QStringList cells;
                        for (const Json& row : item["grid"]) {
                            for (const Json& cell : row) {
                                cells.append(json::toQString(cell));
                            }
                        }
                        // The picture must show the nine boxes in the same order as the record,
                        // with its question mark in the same place.
                        QCOMPARE(pictureTexts(item), cells);
                        QCOMPARE(cells.count("?"), 1);
                    }
                    // The same request must give the same item down to the last field, so a
                    // generator may draw its chances only from the request.
                    QVERIFY(generator.make(r) == item);
                }
            }
        }
    }

    // A section of forty questions, numbered as a pack numbers them, never asks the same
    // question twice; an antonyms section never uses a word in two questions and defines
    // every word it asks about.
    void sectionsDoNotRepeat_data() { questionsAreProven_data(); }
    void sectionsDoNotRepeat() {
        QFETCH(QString, key);
        const Generator& generator = generatorNamed(key);
        for (const QString& level : kLevels) {
            // Both sets start empty for each level, so a question may come back at another level
            // but not within a section.
            std::set<std::string> asked;
            std::set<QString> used;
            for (int i = 0; i < 40; ++i) {
                const Json item = generator.make(sectionRequest(key, level, i));
                QVERIFY(item["review"]["status"] == "approved");
                // An antonyms question is told apart by its stem and a letter question by its
                // grid. The choices are left out, so the same question with other wrong answers
                // counts as a repeat.
                const std::string shown =
                    key == "antonyms" ? item["stem"]["text"].dump() : item["grid"].dump();
                QVERIFY2(asked.insert(shown).second,
                         qPrintable(level + ": " + QString::fromStdString(shown)));
                if (key == "antonyms") {
                    const QString word = stemWord(item);
                    // Both the word and its opposite are remembered. Once big and small have been
                    // asked, neither may be the word or the answer of a later question, though
                    // they may still be wrong choices.
                    QVERIFY2(!used.contains(word) && !used.contains(keyedText(item)),
                             qPrintable(level + ": " + word));
                    used.insert(word);
                    used.insert(keyedText(item));
                    const QString explanation = json::toQString(item["explanation"]["text"]);
                    // The explanation has to open with the word itself, its first letter made a
                    // capital: "small" needs "Small means ".
                    QVERIFY2(explanation.startsWith(word.front().toUpper() + word.mid(1) +
                                                    QStringLiteral(" means ")),
                             qPrintable(explanation));
                }
            }
        }
    }

    // Easy antonyms ask about words of the first list and the hardest about words from the top
    // of the level's lists; hard ones offer a word of like meaning whenever the lists have one
    // at the level.
    void antonymDifficulty() {
        for (const QString& level : kLevels) {
            const int index = WordBank::levelIndex(level);
            for (int i = 0; i < 40; ++i) {
                const Request r = sectionRequest("antonyms", level, i);
                const Json item = antonyms().make(r);
                const QString word = stemWord(item);
                // The harder of the two words counts, so at difficulty 1 both the word and its
                // answer must be in the first list.
                const int top = std::max(bank().levelOf(word), bank().levelOf(keyedText(item)));
                if (r.difficulty == 1) {
                    QCOMPARE(top, 0);
                }
                if (r.difficulty == 5) {
                    // The top means the level's own list or the one just below it; the maximum
                    // keeps the bound from going under the first list.
                    QVERIFY2(top >= std::max(0, index - 1), qPrintable(word));
                }
                if (r.difficulty < 4) {
                    continue;
                }
                bool synonymAtLevel = false;
                for (const WordBank::Pair& p : bank().pairs()) {
                    // Pairs are stored one way round, so the word may be on either side. For a
                    // pair without the word this value is not used, as the conditions below stop
                    // before it.
                    const QString& other = p.a == word ? p.b : p.a;
                    synonymAtLevel =
                        synonymAtLevel || (p.kind == "synonym" && (p.a == word || p.b == word) &&
                                           bank().levelOf(other) <= index);
                }
                bool offered = false;
                for (const Json& choice : item["choices"]) {
                    offered =
                        offered || bank().linked("synonym", word, json::toQString(choice["text"]));
                }
                // The comparison works both ways: a synonym within the level must be offered, and
                // if there is none, no choice may be one.
                QVERIFY2(offered == synonymAtLevel, qPrintable(level + ": " + word));
            }
        }
    }

    // Letter grids grow harder by their steps: one letter forward, then two, then rows and
    // columns both, then larger or backward steps, then pairs of letters or words of the lists.
    void letterDifficulty() {
        // Applied to the solved grid, so the keyed answer has to pass as well as the printed
        // boxes.
        static const QRegularExpression capitals(QStringLiteral("^[A-Z]{1,6}$"));
        for (const QString& level : kLevels) {
            int wordGrids = 0;
            for (int i = 0; i < 40; ++i) {
                const Request r = sectionRequest("word_letter_matrix", level, i);
                const Json item = letters().make(r);
                const std::vector<QStringList> grid = solvedGrid(item);
                const Json& rules = item["solution"]["rules"];
                // Tells whether the item's own solution names the rule. That the rule really holds
                // is left to the checker.
                const auto claims = [&](const char* rule) {
                    return std::find(rules.begin(), rules.end(), rule) != rules.end();
                };
                // The distance from the first box to the second in the top row, by first letters:
                // C to E is 2 and E to C is -2. It is read from the solved grid, since the blank
                // may be one of those boxes.
                const int step = grid[0][1].front().unicode() - grid[0][0].front().unicode();
                switch (r.difficulty) {
                    case 1:
                        QCOMPARE(step, 1);
                        break;
                    case 2:
                        QCOMPARE(step, 2);
                        break;
                    case 3:
                        QVERIFY(claims("rows-steps") && claims("columns-steps"));
                        break;
                    case 4:
                        // Backward steps are negative, so this takes any backward step and forward
                        // ones of three or more.
                        QVERIFY2(step < 0 || step > 2, qPrintable(QString::number(step)));
                        break;
                    default:
                        // Difficulty 5 has two kinds of grid. One is made of words that gain or
                        // lose a letter along the row; in the other each box holds a pair of
                        // letters.
                        if (claims("rows-add") || claims("rows-remove")) {
                            ++wordGrids;
                            for (const QStringList& row : grid) {
                                for (const QString& w : row) {
                                    // The grid shows capitals, whereas the lists are searched in
                                    // small letters.
                                    const int l = bank().levelOf(w.toLower());
                                    QVERIFY2(l >= 0 && l <= WordBank::levelIndex(level),
                                             qPrintable(w));
                                }
                            }
                        } else {
                            QCOMPARE(grid[0][0].size(), 2);
                        }
                }
                for (const QStringList& row : grid) {
                    for (const QString& cell : row) {
                        QVERIFY2(capitals.match(cell).hasMatch(), qPrintable(cell));
                    }
                }
            }
            // Eight of the forty questions have difficulty 5, and at least three of them must be
            // word grids, so that neither kind crowds the other out unnoticed.
            QVERIFY2(wordGrids >= 3, qPrintable(level));
        }
    }

    // What the explanation says of the tempting wrong letters is true of the grid, with the
    // blank in any column: a step claim names the wrong box and the box beside it, left to
    // right, and how far the letters really move between them.
    void letterTemptingClaimHolds_data() {
        // Difficulty 1 is not covered here. Single letters and pairs have separate rows because
        // each must show the blank in all three columns on its own.
        QTest::addColumn<QList<int>>("difficulties");
        QTest::newRow("single letters") << QList<int>{2, 3, 4};
        QTest::newRow("letter pairs") << QList<int>{5};
    }
    void letterTemptingClaimHolds() {
        QFETCH(QList<int>, difficulties);
        // Groups 1 and 2 are the two boxes, 3 to 5 a distance with its direction, 6 and 7 a
        // direction alone, 8 and 9 the distances of a pair. The last two wordings have no groups
        // of their own and are told apart further down by their text.
        static const QRegularExpression steps(QStringLiteral(
            "^From ([A-Z ]+) to ([A-Z ]+)(?: is (\\w+) letters? (forward|back), not (\\w+)| goes "
            "(forward|back), not (forward|back)|, each letter moves (\\w+), not (\\w+)|, only the "
            "first letter moves|, each letter moves the wrong way)$"));
        // These claims speak of one box only. The second group is filled only when the box is said
        // to be above or below the blank.
        static const QRegularExpression other(QStringLiteral(
            "^([A-Z ]+) (?:is already in the row|is the (?:letter|box) (above|below) the "
            "question mark.*|has its letters the wrong way round)$"));
        // The place in the list is the value, so "two" is 2. A word that is not here gives -1,
        // which no absolute distance can equal.
        static const QStringList numbers{"no", "one", "two", "three", "four", "five", "six"};
        // Explanations may spell a pair with a space between its letters, while the grid stores it
        // without one.
        const auto compact = [](QString s) { return s.remove(u' '); };
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        std::set<int> columns;
        for (const QString& level : kLevels) {
            for (const int difficulty : difficulties) {
                for (quint64 seed = 1; seed <= 60; ++seed) {
                    const Json item =
                        letters().make(request(level, difficulty, seed * 104729 + 11, 1));
                    const Json& rules = item["solution"]["rules"];
                    if (std::find(rules.begin(), rules.end(), "rows-steps") == rules.end()) {
                        continue;  // a grid of words
                    }
                    const QString explanation = json::toQString(item["explanation"]["text"]);
                    const QStringList sentences = explanation.split(u'.', Qt::SkipEmptyParts);
                    QVERIFY2(sentences.size() >= 3, qPrintable(explanation));
                    // The last sentence names the answer, so the claim about the wrong letters is
                    // the one before it. At least one more sentence must come first.
                    const QString claim = sentences[sentences.size() - 2].trimmed();
                    int br = 0;
                    int bc = 0;
                    // Counts through the boxes in reading order: i = 5 is row 1, column 2.
                    for (int i = 0; i < 9; ++i) {
                        if (item["grid"][i / 3][i % 3] == "?") {
                            br = i / 3;
                            bc = i % 3;
                        }
                    }
                    const std::vector<QStringList> solved = solvedGrid(item);
                    const QStringList& row = solved[std::size_t(br)];
                    // A claim is of use only if it speaks of a box that is really offered, so the
                    // texts of the wrong choices are gathered first.
                    QStringList wrongs;
                    for (const Json& choice : item["choices"]) {
                        if (choice["id"] != item["answer"]) {
                            wrongs.append(json::toQString(choice["text"]));
                        }
                    }
                    const QString where = level + u' ' + explanation;
                    if (const QRegularExpressionMatch m = other.match(claim); m.hasMatch()) {
                        const QString named = compact(m.captured(1));
                        QVERIFY2(wrongs.contains(named), qPrintable(where));
                        if (claim.contains(QStringLiteral("already in the row"))) {
                            QVERIFY2(row.contains(named), qPrintable(where));
                        } else if (!m.captured(2).isEmpty()) {
                            // The row is tested for being inside the grid before it is read, so
                            // "above" with the blank in the top row fails as a false claim.
                            const int r = m.captured(2) == "above" ? br - 1 : br + 1;
                            QVERIFY2(r >= 0 && r < 3 && solved[std::size_t(r)][bc] == named,
                                     qPrintable(where));
                        }
                        continue;
                    }
                    const QRegularExpressionMatch m = steps.match(claim);
                    QVERIFY2(m.hasMatch(), qPrintable(where));
                    // The wrong box in the blank and the box beside it, in reading order.
                    const QString left = compact(m.captured(1));
                    const QString right = compact(m.captured(2));
                    // With the blank in the first column the wrong box comes before its neighbour
                    // and is therefore the left of the two; otherwise it comes after and is the
                    // right one.
                    const QString wrong = bc > 0 ? right : left;
                    QVERIFY2(wrongs.contains(wrong), qPrintable(where));
                    // The other box must be the true neighbour: the one before the blank or, for a
                    // blank in the first column, the middle one.
                    QCOMPARE(bc > 0 ? left : right, row[bc > 0 ? bc - 1 : 1]);
                    std::vector<int> moved;
                    std::vector<int> rule;
                    for (qsizetype p = 0; p < left.size(); ++p) {
                        // The move that the wrong box would make, beside the true move of the row,
                        // letter by letter. In the row C E G with F put in the last box, E to F
                        // moves 1 while the rule moves 2: "one letter forward, not two".
                        moved.push_back(right[p].unicode() - left[p].unicode());
                        rule.push_back(row[1][p].unicode() - row[0][p].unicode());
                    }
                    if (!m.captured(3).isEmpty()) {
                        QCOMPARE(numbers.indexOf(m.captured(3)), std::abs(moved[0]));
                        QCOMPARE(m.captured(4) == "forward", moved[0] > 0);
                        QCOMPARE(numbers.indexOf(m.captured(5)), std::abs(rule[0]));
                        // This wording gives a single direction for both distances, so it would be
                        // false if the letters moved the other way.
                        QCOMPARE(sign(moved[0]), sign(rule[0]));
                    } else if (!m.captured(6).isEmpty()) {
                        QCOMPARE(m.captured(6) == "forward", moved[0] > 0);
                        QCOMPARE(m.captured(7) == "forward", rule[0] > 0);
                        // The distances are not named here, so only the directions have to be
                        // opposite.
                        QVERIFY2(sign(moved[0]) == -sign(rule[0]), qPrintable(where));
                    } else if (!m.captured(8).isEmpty()) {
                        QCOMPARE(numbers.indexOf(m.captured(9)), std::abs(rule[0]));
                        // One number is given for the whole box, so each of its letters must move
                        // that far and in the rule's direction.
                        for (std::size_t p = 0; p < moved.size(); ++p) {
                            QCOMPARE(numbers.indexOf(m.captured(8)), std::abs(moved[p]));
                            QCOMPARE(sign(moved[p]), sign(rule[p]));
                        }
                    } else if (claim.contains(QStringLiteral("only the first"))) {
                        // The first letter follows the rule and the second stays where it was.
                        QCOMPARE(moved[0], rule[0]);
                        QCOMPARE(moved[1], 0);
                    } else {
                        for (std::size_t p = 0; p < moved.size(); ++p) {
                            // The remaining wording says that each letter goes the wrong way,
                            // which must mean the same distance backwards.
                            QCOMPARE(moved[p], -rule[p]);
                        }
                    }
                    columns.insert(bc);
                }
            }
        }
        // Without this the test could pass having seen the blank in one column only. Claims about
        // a single box do not count, since they leave the loop earlier.
        QCOMPARE(columns, (std::set<int>{0, 1, 2}));
    }

    void unknownLevelIsRefused() {
        // Both generators must throw for a level that does not exist, before they return any item.
        for (const QString& key : kKeys) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     generatorNamed(key).make(request("Z", 3, 1)));
        }
    }

    // The antonyms checker rejects broken records.
    void antonymCheckerRejects_data() {
        // Each name here is compared with the branches of the test below. A name without a branch
        // leaves the record whole, so it is proven and the row fails.
        QTest::addColumn<QString>("fault");
        for (const char* fault :
             {"wrong key", "second opposite among the choices", "opposite only through a synonym",
              "repeated choice", "choice repeats the word", "word above the level", "unknown word",
              "stem not a question", "choices not a list", "not an object"}) {
            QTest::newRow(fault) << QString(fault);
        }
    }
    void antonymCheckerRejects() {
        QFETCH(QString, fault);
        // A record whose word has another opposite in the lists only through a word of like
        // meaning (small: big, and large through big).
        Json item;
        QString indirect;
        // Tries seeds, going round the five difficulties, until a word has such an indirect
        // opposite. The loop stops with that question still in item, and its key is at place 2.
        for (quint64 seed = 1; seed < 2000 && indirect.isEmpty(); ++seed) {
            item = antonyms().make(request("F", 1 + int(seed % 5), seed, 2));
            for (const QString& w : bank().words()) {
                if (antonyms().meansOpposite(stemWord(item), w) &&
                    !bank().linked("opposite", stemWord(item), w)) {
                    indirect = w;
                }
            }
        }
        QVERIFY(!indirect.isEmpty());
        // The record must be proven before it is damaged, otherwise the refusal below would say
        // nothing about the fault.
        QVERIFY(antonyms().check(item).proven);
        // Refers into item, so it must not be used again after a branch has replaced the item or
        // its choices.
        Json& choices = item["choices"];
        const std::size_t wrong = wrongIndex(item);
        if (fault == "wrong key") {
            item["answer"] = choices[wrong]["id"];
        } else if (fault == "second opposite among the choices") {
            // The key stays right, but a wrong choice now means the opposite as well, so the
            // question has two answers.
            choices[wrong]["text"] = json::toStd(indirect);
        } else if (fault == "opposite only through a synonym") {
            // Place 2 is the keyed choice. Its text is now an opposite only by way of a word of
            // like meaning, which is not enough for a key.
            choices[2]["text"] = json::toStd(indirect);
        } else if (fault == "repeated choice") {
            // Copies the keyed text into a wrong choice, so the right word is offered twice.
            choices[wrong]["text"] = choices[2]["text"];
        } else if (fault == "choice repeats the word") {
            choices[wrong]["text"] = json::toStd(stemWord(item));
        } else if (fault == "word above the level") {
            item["level"] = "E";
            choices[wrong]["text"] = json::toStd(bank().words().back());
        } else if (fault == "unknown word") {
            choices[wrong]["text"] = "zzyzx";
        } else if (fault == "stem not a question") {
            item["stem"]["text"] = "The opposite of up is ___.";
        } else if (fault == "choices not a list") {
            item["choices"] = "A B C";
        } else if (fault == "not an object") {
            item = Json::array({1, 2});
        }
        const Check check = antonyms().check(item);
        QVERIFY2(!check.proven, qPrintable(check.note));
        // A refusal has to give its reason as well, so a checker that merely says no would fail
        // here.
        QVERIFY(!check.problem.isEmpty());
    }

    // The letter grid checker rejects broken records.
    void letterCheckerRejects_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("wordGrid");
        for (const char* fault :
             {"wrong key", "repeated choice", "cell breaks the rule", "picture unlike grid",
              "second blank", "no blank", "claim does not hold", "claim unknown", "no claim",
              "choice not capitals", "no picture", "grid not a grid", "not an object"}) {
            QTest::newRow(fault) << QString(fault) << false;
        }
        for (const char* fault :
             {"wrong key", "second right word", "cell breaks the rule", "word above the level"}) {
            // The prefix keeps the row names apart, as "wrong key" and "cell breaks the rule" are
            // tried on both kinds of grid.
            QTest::newRow(qPrintable(QStringLiteral("words: ") + fault)) << QString(fault) << true;
        }
    }
    void letterCheckerRejects() {
        QFETCH(QString, fault);
        QFETCH(bool, wordGrid);
        // Single letters whose columns do not move evenly, or words with the blank ending a
        // row and a second word of the lists that would fit it.
        Json item;
        for (quint64 seed = 1; seed < 500; ++seed) {
            Request r = request("E", wordGrid ? 5 : 1, seed, 2);
            r.id = QStringLiteral("t-%1").arg(wordGrid ? 2 * seed : 2 * seed + 1);
            item = letters().make(r);
            const Json& rules = item["solution"]["rules"];
            const bool words = std::find(rules.begin(), rules.end(), "rows-add") != rules.end();
            const auto grid = solvedGrid(item);
            // True when the middle letter of the first column is not halfway between the others.
            // For C, D, J twice 68 is 136, but 67 + 74 is 141. The false claim about columns below
            // needs such a grid, as on an even one it could be true.
            const bool unevenColumns =
                2 * grid[1][0][0].unicode() != grid[0][0][0].unicode() + grid[2][0][0].unicode();
            // A word grid is accepted only if a second word fits its blank, because one of the
            // faults offers that word as a wrong choice.
            if (wordGrid ? words && !secondWord(item).isEmpty() : unevenColumns) {
                break;
            }
        }
        QVERIFY(letters().check(item).proven);
        Json& choices = item["choices"];
        const std::size_t wrong = wrongIndex(item);
        // A full box in the first column, and a full box of another row in that column.
        const int r = item["grid"][0][0] == "?" ? 1 : 0;
        // There is only one blank, so if the next row has it in this column, the row after that is
        // full. With r = 0 and the blank in row 1 this gives 2.
        const int other = item["grid"][(r + 1) % 3][0] == "?" ? (r + 2) % 3 : (r + 1) % 3;
        const QString cell = json::toQString(item["grid"][r][0]);
        if (fault == "wrong key") {
            item["answer"] = choices[wrong]["id"];
        } else if (fault == "repeated choice") {
            choices[wrong]["text"] = choices[2]["text"];
        } else if (fault == "cell breaks the rule") {
            // Moves a letter on by one, with Z going to A so that the box stays a capital and only
            // the rule is broken. In a word grid the first word of another row takes its place.
            setCell(item, r, 0,
                    wordGrid ? json::toQString(item["grid"][other][0])
                             : QString(QChar(cell[0] == u'Z' ? u'A' : cell[0].unicode() + 1)));
        } else if (fault == "picture unlike grid") {
            // Changes the record alone, unlike setCell, so that the picture no longer agrees. The
            // new letter differs from the old one even if that was B.
            item["grid"][r][0] = cell == "B" ? "C" : "B";
        } else if (fault == "second blank") {
            setCell(item, r, 0, "?");
        } else if (fault == "no blank") {
            for (int i = 0; i < 9; ++i) {
                if (item["grid"][i / 3][i % 3] == "?") {
                    // Fills the blank with the right answer, so the grid keeps its rules and only
                    // the question mark is missing.
                    setCell(item, i / 3, i % 3, keyedText(item));
                }
            }
        } else if (fault == "claim does not hold") {
            // The true claims stay; one false claim beside them must be enough for a refusal.
            item["solution"]["rules"].push_back("columns-steps");
        } else if (fault == "claim unknown") {
            item["solution"]["rules"] = Json::array({"rows-wobble"});
        } else if (fault == "no claim") {
            item.erase("solution");
        } else if (fault == "choice not capitals") {
            choices[wrong]["text"] = "b";
        } else if (fault == "no picture") {
            item.erase("figures");
        } else if (fault == "grid not a grid") {
            // A flat list of three texts, where rows of boxes are expected.
            item["grid"] = Json::array({"A", "B", "C"});
        } else if (fault == "not an object") {
            item = Json::array({1, 2});
        } else if (fault == "second right word") {
            // Both this choice and the key now add one letter to the word before the blank, so the
            // answer is no longer the only one.
            choices[wrong]["text"] = json::toStd(secondWord(item));
        } else if (fault == "word above the level") {
            choices[wrong]["text"] = json::toStd(bank().words().back().toUpper());
        }
        const Check check = letters().check(item);
        QVERIFY2(!check.proven, qPrintable(check.note));
        QVERIFY(!check.problem.isEmpty());
    }

    // The library's rules on whole grids, including the ends of the alphabet.
    void letterRules_data() {
        // Nine boxes in reading order, the key of one rule, and whether the grid follows it.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("holds");
        // Read as C E G, D F H, J L N: each row moves by 2, but the first column moves by 1 and
        // then by 6, so both rules on columns fail.
        const QStringList steps{"C", "E", "G", "D", "F", "H", "J", "L", "N"};
        QTest::newRow("rows move two") << steps << "rows-steps" << true;
        QTest::newRow("columns do not move alike") << steps << "columns-steps" << false;
        QTest::newRow("columns do not move evenly") << steps << "columns-even" << false;
        // The rows move by 1, by 2 and by -1. Each is even in itself, which is all that
        // "rows-even" asks, while "rows-steps" wants one step for all of them.
        const QStringList paced{"A", "B", "C", "D", "F", "H", "Z", "Y", "X"};
        QTest::newRow("each row its own pace") << paced << "rows-even" << true;
        QTest::newRow("not one pace") << paced << "rows-steps" << false;
        QTest::newRow("pairs") << QStringList{"AB", "CD", "EF", "GH", "IJ", "KL", "MN", "OP", "QR"}
                               << "rows-steps" << true;
        // In the last row the first letter goes from O to Q, but the second only from P to Q, and
        // a pair must move with both letters.
        QTest::newRow("pairs, second letter lagging")
            << QStringList{"AB", "CD", "EF", "GH", "IJ", "KL", "MN", "OP", "QQ"} << "rows-steps"
            << false;
        // Z to A counts as 25 back and not as one forward, so the second row is not even.
        QTest::newRow("no wrapping past Z")
            << QStringList{"X", "Y", "Z", "Y", "Z", "A", "B", "C", "D"} << "rows-even" << false;
        // The new letter may come at any place: in front in CAT, inside in CART and at the end in
        // PLANT.
        const QStringList grow{"AT", "CAT", "CART", "IN", "TIN", "THIN", "PAN", "PLAN", "PLANT"};
        QTest::newRow("words add a letter") << grow << "rows-add" << true;
        QTest::newRow("words do not lose a letter") << grow << "rows-remove" << false;
        // CUTE is one letter longer than CAT, yet taking out any one letter of it never leaves
        // CAT, so the length alone must not decide.
        QTest::newRow("a letter changed, not added")
            << QStringList{"AT", "CAT", "CUTE", "IN", "TIN", "THIN", "PAN", "PLAN", "PLANT"}
            << "rows-add" << false;
        QTest::newRow("words shrink")
            << QStringList{"CART", "CAT", "AT", "THIN", "TIN", "IN", "PLANT", "PLAN", "PAN"}
            << "rows-remove" << true;
    }
    void letterRules() {
        QFETCH(QStringList, cells);
        QFETCH(QString, rule);
        QFETCH(bool, holds);
        LetterGrid grid;
        for (int i = 0; i < 9; ++i) {
            grid[std::size_t(i / 3)][std::size_t(i % 3)] = cells[i];
        }
        // The result of fromKey is dereferenced directly, so the table may only hold rule keys
        // that the library knows.
        QCOMPARE(letterGridFollows(grid, *LetterRule::fromKey(rule)), holds);
    }
};

QTEST_MAIN(TestAntonymsLetters)
#include "test_antonyms_letters.moc"
