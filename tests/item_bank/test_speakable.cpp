/*
 * These data-driven tests pin down how question text is turned into words for a voice, how a
 * closing answer sentence is split off, and which items get read aloud. A slot whose name ends in
 * _data fills a table, and the slot of the same name without that ending runs once per row. QFETCH
 * finds a value by its column name, so names and types must agree between the two. The first two
 * tests compare strings and lists directly, while the last builds a whole item from JSON and
 * inspects the map it gets back.
 */
#include <QTest>

#include "item.h"
#include "speakable.h"

using namespace mindwick;

namespace {

// Goes through Item::fromJson so that the tests see a parsed item. An absent stem or layout leaves
// its key out of the record altogether, which is different from storing a null.
Item itemOf(const char* level, std::optional<const char*> stem, std::optional<Json> layout) {
    Json record{{"id", "q1"},
                {"level", level},
                {"subtest", "verbal_analogies"},
                {"choices", Json::array({Json{{"id", "A"}, {"text", "cat"}},
                                         Json{{"id", "B"}, {"text", "dog"}}})},
                {"answer", "A"}};
    if (stem) {
        record["stem"] = Json{{"text", *stem}};
    }
    if (layout) {
        record["layout"] = *layout;
    }
    return Item::fromJson(record);
}

}  // namespace

class TestSpeakable : public QObject {
    Q_OBJECT

  private slots:
    void speakable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("times and blank")
            << QStringLiteral("3 × 4 = __") << "3 times 4 equals blank";
        // An equals sign is spoken only with a space on both sides. Here it touches the 4, so it
        // stays, while the blank after it is still replaced.
        QTest::newRow("equals needs spaces") << "4= __"
                                             << "4= blank";
        QTest::newRow("divided") << QStringLiteral("12 ÷ 3") << "12 divided by 3";
        QTest::newRow("minus sign") << QStringLiteral("5 − 2 = 3") << "5 minus 2 equals 3";
        QTest::newRow("hyphen stays") << "5 - 2"
                                      << "5 - 2";
        // The filled circle and the arrow turn into words, but the open circle after them stays a
        // symbol.
        QTest::newRow("circle becomes")
            << QStringLiteral("● → ○") << QStringLiteral("the circle becomes ○");
        QTest::newRow("next term") << "2, 4, 6, ?"
                                   << "2, 4, 6, and what comes next?";
        // The ending is recognised without a space after the comma, and the result gains one. The
        // next three rows show that a comma and a final question mark are both needed.
        QTest::newRow("next term, no space") << "1, 2,?"
                                             << "1, 2, and what comes next?";
        QTest::newRow("question without comma") << "What comes next?"
                                                << "What comes next?";
        QTest::newRow("comma at the end") << "1, 2,"
                                          << "1, 2,";
        QTest::newRow("question mark not last") << "2, ? and more"
                                                << "2, ? and more";
        QTest::newRow("capital word") << "Which is NOT a fruit?"
                                      << "Which is not a fruit?";
        // Unlike NOT above, none of these is lowered: a single capital, mixed case, and capitals
        // joined to a digit or an underscore.
        QTest::newRow("capitals kept") << "A Ab ABc AB2 AB_"
                                       << "A Ab ABc AB2 AB_";
        QTest::newRow("three underscores") << "Find the ___ word"
                                           << "Find the blank word";
        QTest::newRow("single underscore") << "snake_case"
                                           << "snake_case";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only spaces") << " \t\n "
                                     << "";
        QTest::newRow("spaces collapse") << "  one \t two\n\nthree  "
                                         << "one two three";
        QTest::newRow("unicode spaces") << QStringLiteral("one\u00A0\u2003two") << "one two";
        // Replacing × puts a space before the equals sign, but the 3 still touches it on the other
        // side, so it stays.
        QTest::newRow("equals needs a space after") << QStringLiteral("2×=3") << "2 times =3";
        // The blank has to be replaced before equals signs are looked at: its added space gives
        // "blank = 4", which then qualifies. The opposite order would leave the sign unspoken.
        QTest::newRow("added spaces make an equals") << "__= 4"
                                                     << "blank equals 4";
        QTest::newRow("blank before equals with spaces") << "__ = 4"
                                                         << "blank equals 4";
    }

    void speakable() {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        // The qualified name is required, because inside this class a plain speakable means the
        // test slot.
        QCOMPARE(mindwick::speakable(text), spoken);
    }

    void splitAnswerSuffix_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        // A successful split gives two parts. Text that does not qualify comes back as a list of
        // one.
        QTest::newRow("splits") << "A bird lives in a nest. That is answer B."
                                << QStringList{"A bird lives in a nest.", "That is answer B."};
        QTest::newRow("trimmed parts")
            << "  Big wins.   That is answer E.  " << QStringList{"Big wins.", "That is answer E."};
        QTest::newRow("line break before the sentence")
            << "One line.\nThat is answer A." << QStringList{"One line.", "That is answer A."};
        // Answer E splits in the row above, but F does not, so the letter is part of the match.
        QTest::newRow("letter F") << "Body. That is answer F."
                                  << QStringList{"Body. That is answer F."};
        QTest::newRow("lower case")
            << "Body. that is answer B." << QStringList{"Body. that is answer B."};
        QTest::newRow("no full stop")
            << "Body. That is answer B" << QStringList{"Body. That is answer B"};
        // A line break inside the body prevents the split, though one right before the answer
        // sentence does not. The unsplit text also keeps its outer spaces, which a split would
        // trim.
        QTest::newRow("body over two lines keeps spaces")
            << " First.\nSecond. That is answer C. "
            << QStringList{" First.\nSecond. That is answer C. "};
        QTest::newRow("sentence alone") << "That is answer A." << QStringList{"That is answer A."};
    }

    void splitAnswerSuffix() {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(mindwick::splitAnswerSuffix(text), parts);
    }

    void readAloudFor_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("hasStem");
        QTest::addColumn<QString>("layout");  // JSON, or empty for none
        QTest::addColumn<bool>("read");
        QTest::newRow("young level") << "7" << true << "" << true;
        QTest::newRow("kindergarten CogAT") << "5/6" << true << "" << true;
        QTest::newRow("OLSAT A") << "A" << true << "" << true;
        QTest::newRow("NNAT B") << "B" << true << "" << true;
        QTest::newRow("level 9") << "9" << true << "" << false;
        QTest::newRow("level C") << "C" << true << "" << false;
        // The listen layout wins over the level: 12 is otherwise silent, as the next row shows.
        QTest::newRow("listening at any level") << "12" << true << "{\"type\": \"listen\"}" << true;
        QTest::newRow("other layout") << "12" << true << "{\"type\": \"row\"}" << false;
        // This layout is valid JSON but a bare string, so it has no type field to match.
        QTest::newRow("layout not an object") << "12" << true << "\"listen\"" << false;
        QTest::newRow("no stem text") << "7" << false << "" << false;
    }

    void readAloudFor() {
        QFETCH(QString, level);
        QFETCH(bool, hasStem);
        QFETCH(QString, layout);
        QFETCH(bool, read);
        // Owns the bytes that constData points to, so it has to live until itemOf returns.
        const QByteArray levelText = level.toUtf8();
        // An empty layout column becomes nullopt before any parsing, since Json::parse throws on
        // empty text.
        const Item item =
            itemOf(levelText.constData(),
                   hasStem ? std::optional<const char*>("Which one is   NOT round?") : std::nullopt,
                   layout.isEmpty() ? std::nullopt
                                    : std::optional<Json>(Json::parse(layout.toStdString())));
        const QHash<QString, QString> texts = mindwick::readAloudFor(item);
        if (read) {
            // Exactly one entry means that the choices, cat and dog, add no texts of their own.
            QCOMPARE(texts.size(), 1);
            // The displayed form: the voices make it speakable themselves.
            QCOMPARE(texts.value("stem"), QStringLiteral("Which one is   NOT round?"));
        } else {
            QVERIFY(texts.isEmpty());
        }
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs it in the
// same translation unit.
QTEST_MAIN(TestSpeakable)
#include "test_speakable.moc"
