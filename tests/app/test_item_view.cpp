/*
 * Checks how a question is shown, first through plain calls that work out its stem, scale, card
 * lines, marks and images, then through a practice screen loaded in a window and clicked. A
 * fixture writes a picture pack under kSlug, and the pack is either read directly or opened
 * through an AppState with a chosen child. openSection then loads QML against that state, and the
 * tests look up items by object name and read their properties. The order matters: the pack is
 * written before it is opened, and the child is chosen before the screen is loaded. Screen tests
 * also check the warnings the harness collected.
 */
#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>

#include "app_state.h"
#include "content_pack.h"
#include "device_read_aloud.h"
#include "fake_voice_parts.h"
#include "item_view.h"
#include "pack_fixture.h"
#include "screen_harness.h"
#include "speakable.h"
#include "state_fixture.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// Serves both as the folder name and as the pack's own name, so packs are written, opened and read
// under the same word. The keys from PackImages::keyOf are expected to start with it and a dot.
const QString kSlug = QStringLiteral("cogat-l9");

// Builds an item from a small record that has neither "layout" nor "assets", so the stem a test
// sees comes from extra alone. With "{}" the item has one text choice and no stem pictures.
Item itemWith(Json extra) {
    Json record{{"id", "x"},
                {"level", "9"},
                {"subtest", "figure_matrices"},
                {"difficulty", 3},
                {"choices", Json::array({Json{{"id", "A"}, {"text", "a"}}})},
                {"answer", "A"}};
    // Top-level keys are replaced whole, not merged: a "layout" in extra becomes the item's entire
    // layout, and an "answer" in it would displace "A".
    for (auto& [key, value] : extra.items()) {
        record[key] = value;
    }
    return Item::fromJson(record);
}

// Flattens the optional names so that a list can be compared in one step. An empty optional
// becomes "<missing>" and keeps its position, so a cell to find in the wrong place makes the
// comparison fail.
QStringList namesOf(const StemParts& parts) {
    QStringList names;
    for (const auto& name : parts.pictureNames) {
        names.append(name.value_or(QStringLiteral("<missing>")));
    }
    return names;
}

// Ada (grade 3) with the picture pack, for readers or not.
struct Household {
    // Declared before state because the constructor takes the state from it. The pointer is
    // borrowed, and nothing here deletes it.
    StateFixture fixture;
    AppState* state = nullptr;

    // The pack has to be on disk before open is given its slug, and the child has to exist before
    // she can be chosen. Waiting on choose means a test starts with the child already in place
    // rather than with a pending choice.
    explicit Household(bool reader = true) {
        writePicturePack(fixture.packFolder(kSlug), kSlug, reader);
        state = &fixture.open({kSlug});
        const ChildProfile ada = fixture.addChild("Ada", "cogat", "3");
        testing::wait(state->choose(ada));
    }
    // Takes a name relative to the pack, such as "obj/tree.png", so that a test can damage that
    // one file on disk.
    QString pictureFile(const QString& name) const {
        return fixture.packFolder(kSlug) + u'/' + name;
    }
};

// A practice screen over one section's only question, skipping the directions.
// A practice screen over a section (`length` 0: the child's round length), from its first
// question or from the directions.
bool openSection(ScreenHarness& harness, AppState* state, const QString& section, int length = 0,
                 bool skipDirections = true) {
    // The name must be in the root context before load, because the QML text below reads
    // fixtureState as soon as it is created, both for the AppScope binding and for the practice
    // session.
    harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), state);
    // The section goes into a QML string literal as it stands, so it must contain no quotes or
    // backslashes. The result is that of load, which callers check before they look for items.
    return harness.load(
        "import QtQuick\nimport Mindwick\nItem {\n"
        "  Binding { target: AppScope; property: \"state\"; value: fixtureState }"
        "\n  PracticeScreen { anchors.fill: parent; session: "
        "PracticeStarter.section(fixtureState, \"" +
        section.toUtf8() + "\", " + QByteArray::number(length) + ", " +
        (skipDirections ? "true" : "false") + ") }\n}\n");
}

// Ada with a young children's picture pack and a device voice over a fake speech engine that
// records what it is asked to say.
struct SpeakingHousehold {
    // Declared before fixture because members are initialised in this order and the fixture's
    // lambda copies this pointer. Both copies share one list, so a voice made later still shows up
    // here. The list holds plain pointers that it does not own, valid only while the voice that
    // owns the speech lives.
    std::shared_ptr<QList<FakeSpeech*>> speeches = std::make_shared<QList<FakeSpeech*>>();
    StateFixture fixture{[speeches = speeches](QString locale, double rate) {
        auto speech = std::make_unique<FakeSpeech>();
        // The plain pointer has to be noted before the move on the next line, which leaves speech
        // empty and gives the engine to DeviceReadAloud.
        speeches->append(speech.get());
        return std::make_shared<DeviceReadAloud>(std::move(speech), locale, rate);
    }};
    AppState* state = nullptr;

    // Writes the pack with reader set to false, which the reading tests need. The matrices
    // argument goes on to writePicturePack, and a session of two matrix questions passes 2.
    explicit SpeakingHousehold(int matrices = 1) {
        writePicturePack(fixture.packFolder(kSlug), kSlug, false, matrices);
        state = &fixture.open({kSlug});
        testing::wait(state->choose(fixture.addChild("Ada", "cogat", "3")));
    }
    // Joins the utterances engine by engine in the order the engines were made, which need not be
    // the order of speaking when there are several. The tests therefore ask whether or how often
    // something was said, not what came last.
    QStringList said() const {
        QStringList all;
        for (FakeSpeech* speech : *speeches) {
            all += speech->spoken;
        }
        return all;
    }
};

// An item that does not exist counts as not visible, so this can be polled while a screen is still
// being built. isVisible also takes hidden parents into account, but not whether the item is
// scrolled out of sight.
bool visible(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

// Walks the visual tree depth first and adds one for each shown item with this object name,
// including matches inside other matches. Items under a hidden parent report themselves as not
// visible, so they add nothing although the walk still reaches them.
int countVisible(QQuickItem* root, const QString& key) {
    int n = root->objectName() == key && root->isVisible() ? 1 : 0;
    for (QQuickItem* child : root->childItems()) {
        n += countVisible(child, key);
    }
    return n;
}

// The largest turn of any stem cell (degrees; cells that do not turn have 0).
double largestTurn(QQuickItem* root) {
    // Reads a property named angle on the item itself, not on its transforms. An item without one
    // returns an invalid variant and counts as 0, so ordinary items do not disturb the maximum.
    double turn = root->property("angle").isValid() ? root->property("angle").toDouble() : 0;
    for (QQuickItem* child : root->childItems()) {
        turn = std::max(turn, largestTurn(child));
    }
    return turn;
}

}  // namespace

// Qt Test runs each private slot as a test, once for every row its _data partner adds. A QFETCH
// must use the name and type given to addColumn. Tests that need a pack or a state build their
// own, so damaging a file or saving a question in one does not reach the next.
class TestItemView : public QObject {
    Q_OBJECT

  private slots:
    // The rows cover the order of choice: a matrix or row layout gives the cells, otherwise step
    // pictures are looked for among the assets, then stem pictures, and without those the type is
    // "none".
    void stemParts_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("matrix keeps its cells, the missing one included")
            << QByteArray(
                   R"({"layout": {"type": "matrix2x2", "cells": ["a.svg", "b.svg", "c.svg", null]}})")
            << "matrix2x2" << QStringList{"a.svg", "b.svg", "c.svg", "<missing>"};
        // A matrix has four cells whatever the record holds: one name is followed by three missing
        // cells here, and the fifth name in the next row is dropped.
        QTest::newRow("a short matrix is padded with cells to find")
            << QByteArray(R"({"layout": {"type": "matrix2x2", "cells": ["a.svg"]}})") << "matrix2x2"
            << QStringList{"a.svg", "<missing>", "<missing>", "<missing>"};
        QTest::newRow("a long matrix shows four")
            << QByteArray(
                   R"({"layout": {"type": "matrix2x2", "cells": ["a", "b", "c", "d", "e"]}})")
            << "matrix2x2" << QStringList{"a", "b", "c", "d"};
        // Unlike a matrix, a row keeps the length it was given: two cells stay two, and the null
        // keeps its place at the front.
        QTest::newRow("row") << QByteArray(
                                    R"({"layout": {"type": "row", "cells": [null, "b.svg"]}})")
                             << "row" << QStringList{"<missing>", "b.svg"};
        // Only the two step pictures remain; the stem picture and x.svg are left out. They stay in
        // the order of the assets, step 2 before step 1, so the list is not sorted by number.
        QTest::newRow("steps win over a stem picture")
            << QByteArray(R"({"assets": ["q-stem.svg", "q-step2.svg", "x.svg", "q-step1.svg"]})")
            << "steps" << QStringList{"q-step2.svg", "q-step1.svg"};
        QTest::newRow("stem pictures")
            << QByteArray(R"({"assets": ["a-stem.svg", "b-stem.svg", "c.svg"]})") << "image"
            << QStringList{"a-stem.svg", "b-stem.svg"};
        // The listen type names no cells, so the stem is still found among the assets, just as
        // without a layout.
        QTest::newRow("a listening question is read like any other")
            << QByteArray(R"({"layout": {"type": "listen"}, "assets": ["a-stem.svg"]})") << "image"
            << QStringList{"a-stem.svg"};
        // The first name goes on after "step1.svg" and the second has no number after "step", so
        // neither counts as a step. Neither is a stem picture either, which leaves nothing to
        // draw.
        QTest::newRow("a step name must end the name")
            << QByteArray(R"({"assets": ["q-step1.svg.png", "q-stepx.svg"]})") << "none"
            << QStringList{};
        QTest::newRow("nothing") << QByteArray("{}") << "none" << QStringList{};
    }
    void stemParts() {
        QFETCH(QByteArray, extra);
        QFETCH(QString, type);
        QFETCH(QStringList, names);
        const StemParts parts = StemParts::of(itemWith(Json::parse(extra.toStdString())));
        QCOMPARE(parts.type, type);
        QCOMPARE(namesOf(parts), names);
    }

    void stemWidth_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<double>("width");
        QTest::newRow("matrix") << "matrix2x2" << 4 << 272.0;
        // Four cells of 120, three gaps of 8 and a fixed 16 make 520. The next row has one cell
        // and so no gap, leaving 120 + 16 = 136.
        QTest::newRow("row of 4") << "row" << 4 << 120 * 4 + 8 * 3 + 16.0;
        QTest::newRow("row of 1") << "row" << 1 << 136.0;
        // Three steps of 120 with two spaces of 32 between them make 424, with no fixed part added
        // as there is for a row.
        QTest::newRow("3 steps") << "steps" << 3 << 120 * 3 + 32 * 2.0;
        QTest::newRow("picture from the size table") << "image" << 1 << 240.0;
        QTest::newRow("none") << "none" << 0 << 0.0;
    }
    void stemWidth() {
        QFETCH(QString, type);
        QFETCH(int, pictures);
        QFETCH(double, width);
        StateFixture fixture;
        writePicturePack(fixture.packFolder(kSlug), kSlug, true);
        const PackPtr pack =
            ContentPack::read(std::make_shared<FilePackSource>(fixture.packFolder(kSlug)));
        StemParts parts{type, {}};
        for (int i = 0; i < pictures; ++i) {
            // Every entry is the same picture, which is 240 wide as a single image. The rows and
            // steps still expect 120 per cell, so their width follows from the number of pictures
            // and not from their own sizes.
            parts.pictureNames.emplace_back(QStringLiteral("fig/pair-stem.svg"));
        }
        QCOMPARE(parts.width(*pack), width);
    }

    void scale_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("choices");
        QTest::addColumn<bool>("large");
        QTest::addColumn<double>("stem");
        QTest::addColumn<double>("scale");
        // Four cards ask for 4 x 132 = 528, and 32 of the window's width is not available to them,
        // so the scale is 368 / 528, about 0.697.
        QTest::newRow("small window: four cards in 400")
            << 400.0 << 900.0 << 4 << false << 0.0 << (400 - 32) / 528.0;
        // The width would allow (3000 - 32) / 264, about 11.2, so it is the limit of 1 for a small
        // window that decides.
        QTest::newRow("small window never above 1") << 3000.0 << 2000.0 << 2 << false << 0.0 << 1.0;
        // A large window may grow to 1.8. Width is plentiful in this row and the next, so the
        // height alone decides: 1110 allows the full 1.8 and 750 allows 1.
        QTest::newRow("large window, tall view reaches 1.8")
            << 3000.0 << 1110.0 << 2 << true << 0.0 << 1.8;
        QTest::newRow("large window, height 750 gives 1")
            << 3000.0 << 750.0 << 2 << true << 0.0 << 1.0;
        // A height of 0 stands for no limit on the height, not for a view without room, so the
        // scale goes up to its largest value.
        QTest::newRow("large window, unbounded height") << 3000.0 << 0.0 << 1 << true << 0.0 << 1.8;
        // Here 32 + 36 + 88 + 8 = 164 of the width does not scale and is taken off first. The
        // remaining 836 is shared by four cards of 120, giving 836 / 480, about 1.742, just under
        // the 1.8 that the height would permit.
        QTest::newRow("large window, choices decide")
            << 1000.0 << 1200.0 << 4 << true << 0.0 << (1000 - 32 - 36 - 88 - 8) / 480.0;
        // Two cards need 264, which 368 would hold at full size, but the stem is 400 wide. The
        // wider of the two decides, so the scale is 368 / 400 = 0.92.
        QTest::newRow("the stem asks for less")
            << 400.0 << 900.0 << 2 << false << 400.0 << (400 - 32) / 400.0;
        // 68 / 528 is about 0.129 and is returned as it is. The floor ItemShape::kLeast belongs to
        // ItemShape::fit, which is tested further down.
        QTest::newRow("no lower bound")
            << 100.0 << 900.0 << 4 << false << 0.0 << (100 - 32) / 528.0;
    }
    void scale() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, choices);
        QFETCH(bool, large);
        QFETCH(double, stem);
        QFETCH(double, scale);
        QVERIFY(qAbs(itemScale(width, height, choices, large, stem) - scale) < 1e-9);
    }

    // Keys 1-5 and A-E answer a question; the test screen will reuse the same mapping.
    void choiceKeys_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("choice");  // "" for none
        const QStringList abcd{"A", "B", "C", "D"};
        QTest::newRow("1 is the first") << abcd << int(Qt::Key_1) << 0 << "A";
        QTest::newRow("4 is the fourth") << abcd << int(Qt::Key_4) << 0 << "D";
        // Key 5 is in the mapped range, but four choices have no fifth. A key past the end gives
        // no choice rather than wrapping round or taking the last one.
        QTest::newRow("5 is past the last") << abcd << int(Qt::Key_5) << 0 << "";
        QTest::newRow("0 picks nothing") << abcd << int(Qt::Key_0) << 0 << "";
        // Digits on the keypad arrive with KeypadModifier set, so that modifier must not be taken
        // for a shortcut. Shift is let through in the same way, while Control and Alt turn the key
        // down.
        QTest::newRow("keypad 2") << abcd << int(Qt::Key_2) << int(Qt::KeypadModifier) << "B";
        QTest::newRow("letter c") << abcd << int(Qt::Key_C) << 0 << "C";
        QTest::newRow("shift and a letter")
            << abcd << int(Qt::Key_B) << int(Qt::ShiftModifier) << "B";
        QTest::newRow("E is past the last") << abcd << int(Qt::Key_E) << 0 << "";
        // A letter is matched against the ids first. By position A would be the first card, "C",
        // but the child means the card marked A.
        QTest::newRow("a letter that names a choice out of order")
            << QStringList{"C", "A", "B"} << int(Qt::Key_A) << 0 << "A";
        // No id is called B, so the letter falls back to its position: B is the second letter and
        // picks "x2".
        QTest::newRow("ids that are not letters: by position")
            << QStringList{"x1", "x2", "x3"} << int(Qt::Key_B) << 0 << "x2";
        QTest::newRow("control and a letter is a shortcut")
            << abcd << int(Qt::Key_A) << int(Qt::ControlModifier) << "";
        QTest::newRow("alt and a digit") << abcd << int(Qt::Key_1) << int(Qt::AltModifier) << "";
        QTest::newRow("Enter") << abcd << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("no choices") << QStringList{} << int(Qt::Key_1) << 0 << "";
    }
    void choiceKeys() {
        QFETCH(QStringList, ids);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, choice);
        // No choice comes back as an empty optional, turned here into a null string. QString
        // compares null and empty as equal, so it matches the "" in the rows.
        QCOMPARE(choiceForKey(ids, key, modifiers).value_or(QString()), choice);
    }

    void stemSizes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("size");
        // Three 120 squares and a wide one (the missing cell as the answer's picture).
        QTest::newRow("matrix: columns and rows by their largest")
            << "matrix2x2" << 1.0 << QSizeF(120 + 240 + 24, 240 + 24);
        // The 24 of spacing scales with the pictures: 384 x 264 at full size becomes exactly half,
        // 192 x 132.
        QTest::newRow("matrix at half") << "matrix2x2" << 0.5 << QSizeF(192, 132);
        // The widths add up to 600, the three gaps to 24 and the frame to 16, so half of 640 is
        // 320. The height is half of 120 + 16.
        QTest::newRow("row: frame and gaps scale") << "row" << 0.5 << QSizeF(320, 68);
        // The pictures and three spaces of 32 halve to 348, then 8 is added unscaled to give 356.
        // The height is likewise 60 + 8.
        QTest::newRow("steps: the padding does not")
            << "steps" << 0.5 << QSizeF((600 + 96) * 0.5 + 8, 68);
        // The size comes from one 120 square, doubled. The wide fourth cell plays no part.
        QTest::newRow("image: its picture") << "image" << 2.0 << QSizeF(240, 240);
        // A default QSizeF is invalid, with both sides at -1, so no stem can be told apart from a
        // stem of size 0 x 0.
        QTest::newRow("none") << "none" << 1.0 << QSizeF();
    }
    void stemSizes() {
        QFETCH(QString, type);
        QFETCH(double, scale);
        QFETCH(QSizeF, size);
        ItemShape shape;
        shape.stemType = type;
        shape.cells = {QSizeF(120, 120), QSizeF(120, 120), QSizeF(120, 120), QSizeF(240, 120)};
        QCOMPARE(shape.stemAt(scale), size);
    }

    // The starts are the index of the first card on each line, so {0, 2} for four cards means two
    // lines of two.
    void cardLines_data() {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<int>>("starts");
        QTest::newRow("one line") << QList<double>{100, 100, 100} << 400.0 << QList<int>{0};
        // Three cards would fit on the first line, but two lines are needed anyway, so the cards
        // are shared out evenly instead of leaving one alone.
        QTest::newRow("2 and 2 rather than 3 and 1")
            << QList<double>{100, 100, 100, 100} << 330.0 << QList<int>{0, 2};
        QTest::newRow("3 and 2") << QList<double>{100, 100, 100, 100, 100} << 400.0
                                 << QList<int>{0, 3};
        // An even split would put 50 and 200 on one line, and with the gap between them they
        // exceed 255. The breaks then fall back to filling each line as far as it goes: three
        // cards, then the wide one.
        QTest::newRow("even lines that would not fit: as many as fit")
            << QList<double>{50, 50, 50, 200} << 255.0 << QList<int>{0, 3};
        // The 500 card cannot fit in 300, but it still gets a line, and its neighbours are not put
        // next to it. A card is thus kept even when it sticks out.
        QTest::newRow("a card wider than the space has its own line")
            << QList<double>{100, 500, 100} << 300.0 << QList<int>{0, 1, 2};
        // Without cards there are no lines at all, so the list is empty and does not hold a single
        // 0.
        QTest::newRow("no cards") << QList<double>{} << 300.0 << QList<int>{};
    }
    void cardLines() {
        QFETCH(QList<double>, widths);
        QFETCH(double, width);
        QFETCH(QList<int>, starts);
        QList<int> got;
        for (const std::size_t start :
             ItemShape::lineBreaks(std::vector<double>(widths.begin(), widths.end()), width)) {
            got.append(int(start));
        }
        QCOMPARE(got, starts);
    }

    // A question fitted into a space: the largest scale whose layout fits, the cards beside the
    // stem when that leaves them larger.
    void fitting_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("cells");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");  // < 0: shrunk (checked to fit exactly)
        QTest::addColumn<bool>("beside");
        // 800 wide, a 40 high header, four picture cards of 120, largest scale 1.
        QTest::newRow("room enough: nothing changes") << "matrix2x2" << 4 << 900.0 << 1.0 << false;
        QTest::newRow("a short space: the matrix goes beside its cards")
            << "matrix2x2" << 4 << 300.0 << -1.0 << true;
        // This row and the next differ only in height. At 360 the five cells above the cards still
        // allow the larger scale, while at 300 the arrangement side by side does.
        QTest::newRow("a wide row stays above its cards") << "row" << 5 << 360.0 << -1.0 << false;
        QTest::newRow("a wide row goes beside its cards when that is larger")
            << "row" << 5 << 300.0 << -1.0 << true;
        QTest::newRow("without a stem the cards only shrink")
            << "none" << 0 << 220.0 << -1.0 << false;
        // Nothing fits in 60, as the header alone takes 40. The scale stops at its floor and the
        // content may be taller than the space, so this row gives its scale outright and skips the
        // checks that it fits.
        QTest::newRow("too short for anything: the least scale, scrolled")
            << "matrix2x2" << 4 << 60.0 << ItemShape::kLeast << false;
    }
    void fitting() {
        QFETCH(QString, type);
        QFETCH(int, cells);
        QFETCH(double, height);
        QFETCH(double, scale);
        QFETCH(bool, beside);
        ItemShape shape;
        shape.stemType = type;
        // With no cells the list stays empty, which matches the "none" stem type. The stem type
        // and the number of cells have to agree, since the shape takes both as given.
        shape.cells.assign(std::size_t(cells), QSizeF(120, 120));
        shape.cards.assign(4, CardContent{QSizeF(120, 120), true});
        shape.header = 40;
        shape.letterRow = 22;
        const double width = 800;
        // The last argument is the largest scale allowed. The first row has room to spare and must
        // stop at exactly this value.
        const ItemFit fit = shape.fit(width, height, 1.0);
        QCOMPARE(fit.beside, beside);
        // A scale of 0 or more is an exact expectation. The -1 rows have no number written down,
        // because the checks below derive what must hold for whatever scale was found.
        if (scale >= 0) {
            QCOMPARE(fit.scale, scale);
            return;
        }
        // Shrunk just enough: it fits, and a little larger would not.
        QVERIFY(fit.scale < 1.0);
        QVERIFY(shape.heightAt(fit.scale, fit.beside, width) <= height);
        // Together with the line above this pins the result to within 0.01 of the largest scale
        // that fits, so a layout that shrinks more than needed fails too.
        QVERIFY(shape.heightAt(fit.scale + 0.01, fit.beside, width) > height);
        // The other arrangement would leave the pictures smaller.
        for (double s = fit.scale + 0.01; s <= 1.0 && type != QLatin1String("none"); s += 0.01) {
            // Tries the arrangement that was not chosen at each step of 0.01 up to 1, since one
            // larger scale that fits would mean the wrong choice was made. The loop does not run
            // for "none", where there is no stem to put beside the cards.
            QVERIFY(shape.heightAt(s, !fit.beside, width) > height);
        }
    }

    void photoReadiness_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("ready");
        // Photographs are all or nothing for a question: one picture without one, in the stem or
        // among the choices, makes the whole question not ready, so drawings and photographs are
        // not mixed.
        QTest::newRow("every picture has a photograph") << "figure_matrices-1" << true;
        QTest::newRow("one stem picture has none") << "figure_classification-1" << false;
        QTest::newRow("the steps have none") << "paper_folding-1" << false;
        // Without pictures the answer is false, although "every picture has a photograph" would
        // hold trivially for an empty list.
        QTest::newRow("no pictures at all") << "verbal_classification-1" << false;
        QTest::newRow("one choice has none") << "sentence_completion-1" << false;
    }
    void photoReadiness() {
        QFETCH(QString, item);
        QFETCH(bool, ready);
        StateFixture fixture;
        writePicturePack(fixture.packFolder(kSlug), kSlug, true);
        const PackPtr pack =
            ContentPack::read(std::make_shared<FilePackSource>(fixture.packFolder(kSlug)));
        // The looked-up item is dereferenced directly, so the id in each row must exist in the
        // written pack. Ids are the section name followed by "-1" for its first question.
        QCOMPARE(photoReady(*pack, *pack->item(item)), ready);
    }

    void theHeaderStyleFollowsTheTextsLength_data() {
        QTest::addColumn<bool>("reader");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("hidden");
        // 40 and 41 characters sit on either side of the limit: a text of up to 40 takes the large
        // style and one more character takes the smaller one.
        QTest::newRow("40 characters for readers") << true << 40 << ""
                                                   << "headlineSmall" << false;
        QTest::newRow("41 characters for readers") << true << 41 << ""
                                                   << "titleMedium" << false;
        // Ten characters are far below the limit, yet the smaller style is used, so for young
        // children the length does not bring in the large one.
        QTest::newRow("young children") << false << 10 << ""
                                        << "titleMedium" << false;
        // The text is hidden only when both hold: a listening question and a pack that is not for
        // readers. The next row has the same layout for readers, and its text stays shown.
        QTest::newRow("listening, young") << false << 10 << "listen"
                                          << "titleMedium" << true;
        QTest::newRow("listening, readers") << true << 10 << "listen"
                                            << "headlineSmall" << false;
    }
    void theHeaderStyleFollowsTheTextsLength() {
        QFETCH(bool, reader);
        QFETCH(int, length);
        QFETCH(QString, layout);
        QFETCH(QString, style);
        QFETCH(bool, hidden);
        PackFixture fixture;
        fixture.pack["reader"] = reader;
        Json item = PackFixture::item(QStringLiteral("q1"));
        item["stem"] = Json{{"text", std::string(std::size_t(length), 'a')}};
        // The key is added only when the row names a layout, so the other rows also test an item
        // that has no such key rather than one with an empty type.
        if (!layout.isEmpty()) {
            item["layout"] = Json{{"type", layout.toStdString()}};
        }
        fixture.items = Json::array({item, PackFixture::item(QStringLiteral("q2"))});
        fixture.write();
        // The pack has to stay in this variable while the face is used. The face is given only a
        // key, and a key does not keep its pack alive, as packKeysFollowPackInstances shows.
        const PackPtr pack = ContentPack::read(fixture.source());
        ItemFace face;
        face.setPackKey(PackImages::keyOf(pack));
        face.setItemId(QStringLiteral("q1"));
        // The face needs both the pack's key and an item id found in that pack. Checking this
        // first separates a failed lookup from a wrong style.
        QVERIFY(face.valid());
        QCOMPARE(face.headerStyle(), style);
        QCOMPARE(face.textHidden(), hidden);
    }

    void marks_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("reveal");
        QTest::addColumn<QStringList>("marks");  // of A, B, C
        // Revealing without a pick marks nothing, so the right answer is not given away before the
        // child has chosen.
        QTest::newRow("no pick") << "" << true << QStringList{"none", "none", "none"};
        QTest::newRow("right pick revealed") << "A" << true << QStringList{"right", "none", "none"};
        // A wrong pick marks two cards: the answer A as right and the picked B as wrong. C was
        // neither and stays plain.
        QTest::newRow("wrong pick revealed")
            << "B" << true << QStringList{"right", "wrong", "none"};
        // With reveal off the pick is only "picked". C is wrong here, and the mark must not tell.
        QTest::newRow("a test's pick") << "C" << false << QStringList{"none", "none", "picked"};
    }
    void marks() {
        QFETCH(QString, picked);
        QFETCH(bool, reveal);
        QFETCH(QStringList, marks);
        StateFixture fixture;
        writePicturePack(fixture.packFolder(kSlug), kSlug, true);
        const PackPtr pack =
            ContentPack::read(std::make_shared<FilePackSource>(fixture.packFolder(kSlug)));
        ItemFace face;
        face.setPackKey(PackImages::keyOf(pack));
        face.setItemId(QStringLiteral("figure_matrices-1"));  // answer A
        QStringList got;
        for (const QString& id : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            got.append(face.markOf(id, picked, reveal));
        }
        QCOMPARE(got, marks);
    }

    void blackAndWhiteKeepsAlphaAndWeighsChannels() {
        // ARGB32 stores colours not multiplied by alpha, so the half-transparent blue is held as
        // exactly the values set here. The grey expected for it is 29 and not about half that,
        // because alpha is kept apart from brightness.
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(200, 100, 50, 255));
        image.setPixel(1, 0, qRgba(0, 0, 255, 128));
        const QImage grey = blackAndWhite(image);
        QCOMPARE(grey.pixel(0, 0), qRgba(124, 124, 124, 255));  // 59.8 + 58.7 + 5.7 = 124.2
        QCOMPARE(qAlpha(grey.pixel(1, 0)), 128);
        QCOMPARE(qRed(grey.pixel(1, 0)), 29);  // 0.114 * 255 = 29.07
    }

    void packKeysFollowPackInstances() {
        StateFixture fixture;
        writePicturePack(fixture.packFolder(kSlug), kSlug, true);
        const auto source = std::make_shared<FilePackSource>(fixture.packFolder(kSlug));
        // Two reads of one source give two packs with the same content. Their keys must differ, so
        // a key stands for one loaded instance and not for a folder, and images of one are not
        // mistaken for the other's.
        PackPtr first = ContentPack::read(source);
        const PackPtr second = ContentPack::read(source);
        const QString key = PackImages::keyOf(first);
        QVERIFY(key.startsWith(kSlug + u'.'));
        // Asking again for the same instance gives the same key; otherwise every request would
        // produce a new address for the same picture.
        QCOMPARE(PackImages::keyOf(first), key);
        QVERIFY(PackImages::keyOf(second) != key);
        QCOMPARE(PackImages::packOf(key), first);
        // Dropping the last owner makes the key resolve to nothing, which shows that the lookup
        // holds no share in the pack. Whoever uses a key must keep the pack itself.
        first.reset();
        QVERIFY(!PackImages::packOf(key));
        QVERIFY(!PackImages::packOf(QStringLiteral("nothing.1")));
    }

    void providerDrawsPhotographsAndFallsBack() {
        StateFixture fixture;
        writePicturePack(fixture.packFolder(kSlug), kSlug, true);
        const auto source = std::make_shared<FilePackSource>(fixture.packFolder(kSlug));
        const PackPtr pack = ContentPack::read(source);
        const QString key = PackImages::keyOf(pack);
        PackImageProvider provider{QStringLiteral(MINDWICK_DATA_DIR)};
        // Reused by the calls below, so each check of it has to come right after the request it
        // belongs to.
        QSize size;

        // A drawing at the size in its address (or asked for); in black and white every pixel is
        // grey.
        const QImage drawing =
            provider.requestImage(key + "/draw/obj/sun.svg?w=90&h=90", &size, {});
        QCOMPARE(size, QSize(90, 90));
        // The centre of the sun is coloured, with red and blue different. This makes the grey
        // check below meaningful, as a picture that was grey already would pass it anyway.
        const QRgb middle = drawing.pixel(45, 45);
        QVERIFY(qRed(middle) != qBlue(middle));
        // This address has no w and h, so the requested size of 90 x 90 is used instead and the
        // same middle pixel can be compared.
        const QImage grey = provider.requestImage(key + "/gray/obj/sun.svg", &size, {90, 90});
        QCOMPARE(qRed(grey.pixel(45, 45)), qBlue(grey.pixel(45, 45)));

        // A photograph covers the box (cropped, not squeezed) with rounded corners.
        const QImage photo =
            provider.requestImage(key + "/photo/obj/sun.svg?r=0.1&w=120&h=60", &size, {});
        QCOMPARE(size, QSize(120, 60));
        // The corner must be see-through because of the rounding, while the middle is opaque. An
        // image with square corners fails the first check and an empty one fails the second.
        QCOMPARE(qAlpha(photo.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(photo.pixel(60, 30)), 255);

        // No photograph: the drawing, silently.
        const QImage house =
            provider.requestImage(key + "/photo/obj/house.svg?r=0.1", &size, {60, 60});
        QCOMPARE(size, QSize(60, 60));
        // Comparing whole images shows that the fallback is the drawing itself, not just something
        // of the same size. The size pointer may be null when the caller does not need it.
        QCOMPARE(house, provider.requestImage(key + "/draw/obj/house.svg", nullptr, {60, 60}));

        // A damaged drawing: logged, and a box of the same size in its place.
        QFile::resize(fixture.packFolder(kSlug) + "/obj/moon.png", 10);
        // Has to be set up before the request that logs. Qt Test also fails the test if the
        // message does not arrive, so this both silences the warning and demands it.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Picture failed: .*obj/moon\\.png: .+"));
        const QImage broken = provider.requestImage(key + "/draw/obj/moon.svg", &size, {70, 50});
        QCOMPARE(size, QSize(70, 50));
        QVERIFY(!broken.isNull());

        // Names that leave the pack are refused like missing files.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Picture failed: .*"));
        provider.requestImage(key + "/draw/../../outside.svg", &size, {10, 10});
        QCOMPARE(size, QSize(10, 10));
    }

    void everyLayoutIsDrawn_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("cells");
        // Three pictures and not four: one cell of the matrix is the missing one and shows a
        // question mark instead. The row below has the same arrangement.
        QTest::newRow("matrix") << "figure_matrices"
                                << "stem-matrix2x2" << 3;
        QTest::newRow("row") << "figure_classification"
                             << "stem-row" << 3;
        QTest::newRow("steps") << "paper_folding"
                               << "stem-steps" << 3;
        QTest::newRow("image") << "picture_analogies"
                               << "stem-image" << 1;
        QTest::newRow("none") << "verbal_classification"
                              << "" << 0;
        QTest::newRow("listen") << "sentence_completion"
                                << "" << 0;
    }
    void everyLayoutIsDrawn() {
        QFETCH(QString, section);
        QFETCH(QString, stem);
        QFETCH(int, cells);
        Household h;
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, section));
        // Polls because the screen is built and laid out through the event loop. Once the first
        // card is there, the counts below are taken without waiting.
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        if (!stem.isEmpty()) {
            QVERIFY(visible(harness, stem));
        }
        // Counts the stem and the cards together: the matrix gives 3 + 4 = 7 and the single image
        // 1 + 4 = 5. The verbal question has text cards only, and the listening one has three
        // picture cards.
        QCOMPARE(countVisible(harness.window()->rootObject(), QStringLiteral("picture")),
                 cells + (section == QLatin1String("verbal_classification") ? 0
                          : section == QLatin1String("sentence_completion") ? 3
                                                                            : 4));
        const bool hasMissing =
            stem == QLatin1String("stem-matrix2x2") || stem == QLatin1String("stem-row");
        QCOMPARE(countVisible(harness.window()->rootObject(), QStringLiteral("question-mark")),
                 hasMissing ? 1 : 0);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void theScaleFollowsTheQuestion() {
        // A narrow window: the directions come first, then a row of four cells and four
        // choices must fit 400 wide: four cards ask for (400 - 32) / (4 x 132).
        Household h;
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, QStringLiteral("figure_classification"), 0, false));
        harness.window()->resize(400, 700);
        QTRY_VERIFY(visible(harness, QStringLiteral("lets-start")));
        QVERIFY(harness.click(QStringLiteral("lets-start")));
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        // The row of cells needs 120 x 4 + 8 x 3 + 16 = 520, a little less than the cards' 528, so
        // the cards decide and the factor is about 0.697. It is polled because the window is
        // resized after loading and the view has to catch up.
        QTRY_VERIFY(qAbs(harness.find(QStringLiteral("item-view"))->property("factor").toDouble() -
                         368.0 / 528.0) < 1e-6);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // On a small window the feedback leaves the answer in sight: the question, its stem and
    // the chosen and right cards lie inside the window and above the panel, which takes at
    // most 45 % of the window's height. Before the answer, all of the question is in sight.
    void theFeedbackLeavesTheAnswerInSight_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("stem");  // its key; "" for none
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QSize>("window");
        // Read with the index of kLayoutSections, so the entries must be in the same order and
        // there must be one for every section. The two empty ones are sections whose stem has no
        // pictures.
        const QStringList stems{"stem-matrix2x2", "stem-row", "stem-steps", "stem-image", "", ""};
        for (qsizetype i = 0; i < kLayoutSections.size(); ++i) {
            for (const bool reader : {false, true}) {
                QTest::addRow("%s, %s", qPrintable(kLayoutSections[i]), reader ? "reader" : "young")
                    << kLayoutSections[i] << stems[i] << reader << QSize(800, 600);
            }
        }
        QTest::newRow("matrix, young, 1024 x 640")
            << kLayoutSections[0] << stems[0] << false << QSize(1024, 640);
        QTest::newRow("steps, reader, 1280 x 720")
            << kLayoutSections[2] << stems[2] << true << QSize(1280, 720);
    }
    void theFeedbackLeavesTheAnswerInSight() {
        QFETCH(QString, section);
        QFETCH(QString, stem);
        QFETCH(bool, reader);
        QFETCH(QSize, window);
        Household h(reader);
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, section));
        harness.window()->resize(window);
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-B")));
        QQuickItem* view = harness.find(QStringLiteral("item-view"));
        QVERIFY(view);
        // Whether these elements lie wholly inside what the view shows (it clips).
        const auto inSight = [&](QStringList keys) {
            // A listening question hides its text from young children, so the prompt to listen
            // takes its place as the thing that must be in sight.
            keys.append(visible(harness, QStringLiteral("question-text"))
                            ? QStringLiteral("question-text")
                            : QStringLiteral("listen-prompt"));
            if (!stem.isEmpty()) {
                keys.append(stem);
            }
            for (const QString& key : keys) {
                QQuickItem* item = harness.find(key);
                if (!item || !item->isVisible()) {
                    return key + QStringLiteral(" is not shown");
                }
                // Maps into the view's own coordinates, so scrolling is included: a card scrolled
                // up past the edge gets a negative top. Half a pixel is allowed on each side for
                // rounding.
                const QRectF box =
                    item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
                if (box.top() < -0.5 || box.bottom() > view->height() + 0.5 || box.left() < -0.5 ||
                    box.right() > view->width() + 0.5) {
                    return QStringLiteral("%1 at %2,%3 %4x%5 in a view %6x%7")
                        .arg(key)
                        .arg(box.x())
                        .arg(box.y())
                        .arg(box.width())
                        .arg(box.height())
                        .arg(view->width())
                        .arg(view->height());
                }
            }
            return QString();
        };
        // Before the answer every card is in sight too.
        QTest::qWait(50);
        QString out = inSight(
            {QStringLiteral("choice-A"), QStringLiteral("choice-B"), QStringLiteral("choice-C")});
        QVERIFY2(out.isEmpty(), qPrintable(out));

        // B is a wrong answer, so two cards matter afterwards: the picked B and the right A. C may
        // be covered or scrolled away once the panel is open.
        QVERIFY(harness.click(QStringLiteral("choice-B")));
        QQuickItem* panel = nullptr;
        // The assignment sits inside the polled condition so that each try searches again and the
        // found panel stays in the variable. The extra parentheses mark it as intended. The
        // panel's name ends in the id of the section's first question.
        QTRY_VERIFY((panel = harness.find(QStringLiteral("fb-") + section + QStringLiteral("-1"))));
        QTRY_COMPARE(panel->property("shift").toDouble(), 0.0);  // slid into place
        QTest::qWait(50);
        // In a window 600 high the panel may take at most 270, which leaves the rest for the
        // question.
        QVERIFY2(panel->height() <= 0.45 * window.height(),
                 qPrintable(QString::number(panel->height())));
        // The view ends where the panel begins, inside the window.
        const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        const QRectF panelBox =
            panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        QVERIFY(shown.bottom() <= panelBox.top() + 0.5);
        // Without this the view could end above the panel and still reach past another edge of the
        // window, and the checks made in the view's own coordinates would not notice.
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(window)).contains(shown));
        out = inSight({QStringLiteral("choice-A"), QStringLiteral("choice-B")});
        QVERIFY2(out.isEmpty(), qPrintable(out));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void everyQuestionReadsItselfOnceForYoungChildren() {
        // Two matrix questions are written so that the session of length 2 has a second one to
        // move on to.
        SpeakingHousehold h(2);
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, QStringLiteral("figure_matrices"), 2, false));
        const auto said = [&] { return h.said(); };
        // The voice receives the text after speakable, so the expected words must go through it
        // too. contains and count on a string list compare whole entries, so a longer utterance
        // that includes these words does not count.
        const QString stem = speakable(QStringLiteral("Which picture goes in the empty box?"));
        QTRY_VERIFY(visible(harness, QStringLiteral("lets-start")));
        // Absence cannot be polled for, so the test waits a moment in which a reading started too
        // early would show up.
        QTest::qWait(100);
        QVERIFY(!said().contains(stem));  // nothing to read on the directions page
        QVERIFY(harness.click(QStringLiteral("lets-start")));
        QTRY_COMPARE(said().count(stem), 1);
        QVERIFY(harness.click(QStringLiteral("choice-A")));
        QTRY_VERIFY(visible(harness, QStringLiteral("next")));
        // Moving on needs an answer first, as the next button is waited for only after a card is
        // clicked.
        QVERIFY(harness.click(QStringLiteral("next")));
        // The second question (the same words here) reads itself too.
        QTRY_COMPARE(said().count(stem), 2);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // Young children hear how their answer went; after a wrong one, the explanation follows
    // the phrase unless another reading has started.
    void feedbackSpeaksToYoungChildren_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("interrupted");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("explained");
        // A right answer gets only its phrase. A wrong one gets the explanation as well, but an
        // interrupted one must not, or the two readings would follow on each other unasked.
        QTest::newRow("right") << "A" << false << "That's right!" << false;
        QTest::newRow("wrong") << "B" << false << "Good try! Let's see why." << true;
        QTest::newRow("wrong, then another reading")
            << "B" << true << "Good try! Let's see why." << false;
    }
    void feedbackSpeaksToYoungChildren() {
        QFETCH(QString, choice);
        QFETCH(bool, interrupted);
        QFETCH(QString, phrase);
        QFETCH(bool, explained);
        SpeakingHousehold h;
        AppState* state = h.state;
        ScreenHarness harness;
        QVERIFY(openSection(harness, state, QStringLiteral("figure_matrices")));
        const auto said = [&] { return h.said(); };
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        QVERIFY(harness.click(QStringLiteral("choice-") + choice));
        QTRY_VERIFY(said().contains(speakable(phrase)));
        if (interrupted) {
            // Starts while the phrase is still being spoken, since the fake engine does not finish
            // until it is told to below. That is what makes it an interruption.
            state->say(QStringLiteral("Which picture goes in the empty box?"));
        }
        // Finishing the speech is the signal the explanation waits for. Without this loop the
        // wrong answer's explanation would not begin.
        for (FakeSpeech* speech : *h.speeches) {
            speech->complete();  // the phrase (or the other reading) ends
        }
        // The explanation comes at once or not at all.
        QTest::qWait(200);
        // filter matches part of an entry, so a few words of the explanation are enough to find
        // it. The result is empty exactly when no explanation is expected.
        QCOMPARE(said().filter(QStringLiteral("pictures change")).isEmpty(), !explained);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void theMissingCellTurnsOverOnTheAnswerAndThePickIsFinal_data() {
        QTest::addColumn<bool>("calm");
        QTest::newRow("turning") << false;
        QTest::newRow("motion reduced: at once") << true;
    }
    void theMissingCellTurnsOverOnTheAnswerAndThePickIsFinal() {
        QFETCH(bool, calm);
        Household h;
        ScreenHarness harness;
        // Set before the screen is opened, so that it is built with this setting from the start.
        harness.look.reduceMotion = calm;
        QVERIFY(openSection(harness, h.state, QStringLiteral("figure_matrices")));
        QQuickItem* root = harness.window()->rootObject();
        QTRY_COMPARE(countVisible(root, QStringLiteral("question-mark")), 1);
        QVERIFY(harness.click(QStringLiteral("choice-B")));
        QTRY_COMPARE(countVisible(root, QStringLiteral("question-mark")), 0);
        if (calm) {
            QCOMPARE(largestTurn(root), 0.0);
        } else {
            // Edge-on at first, facing the child after 650 ms.
            QVERIFY(largestTurn(root) > 10);
            QTRY_COMPARE(largestTurn(root), 0.0);
        }
        // The right picture fills the cell: four stem pictures now.
        QTRY_COMPARE(countVisible(harness.window()->rootObject(), QStringLiteral("picture")), 8);
        QCOMPARE(harness.find("choice-A")->property("mark").toString(), QStringLiteral("right"));
        QCOMPARE(harness.find("choice-B")->property("mark").toString(), QStringLiteral("wrong"));
        QCOMPARE(harness.find("choice-C")->property("mark").toString(), QStringLiteral("none"));
        // A second tap changes nothing.
        harness.click(QStringLiteral("choice-A"));
        // The mark must stay on B although the right card was tapped afterwards. The result of
        // that click is not checked, as a card that no longer takes clicks would be fine too.
        QCOMPARE(harness.find("choice-B")->property("mark").toString(), QStringLiteral("wrong"));
        // The store is polled because the attempt may be written after the marks have changed. One
        // entry, with B chosen, shows that the second tap was not recorded as another attempt.
        QTRY_COMPARE(h.state->store().attempts(h.state->child()->id).size(), std::size_t(1));
        QCOMPARE(h.state->store().attempts(h.state->child()->id).front().chosen,
                 QStringLiteral("B"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void pictureStyles_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        // The seven are three stem pictures and four cards; the missing cell has no picture before
        // the answer. The key names an item that exists only in this style, so the count shows
        // that every picture uses it.
        QTest::newRow("test day draws in black and white") << "testDay"
                                                           << "figure_matrices"
                                                           << "black-and-white" << 7;
        QTest::newRow("photographs when every picture has one") << "realistic"
                                                                << "figure_matrices"
                                                                << "photo" << 7;
        // One stem picture has no photograph, so none at all may appear, not even for the pictures
        // that have one.
        QTest::newRow("drawings when one picture has no photograph") << "realistic"
                                                                     << "figure_classification"
                                                                     << "photo" << 0;
        QTest::newRow("drawings by default") << "drawings"
                                             << "figure_matrices"
                                             << "picture" << 7;
    }
    void pictureStyles() {
        QFETCH(QString, style);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, count);
        Household h;
        // The optional is dereferenced directly, so each row must use a style name that exists.
        // The style is chosen before the screen opens, which is when the pictures are set up.
        h.state->setPictures(*pictureStyleNamed(style));
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, section));
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        QCOMPARE(countVisible(harness.window()->rootObject(), key), count);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void aListeningQuestionHidesItsTextFromYoungChildren_data() {
        QTest::addColumn<bool>("reader");
        QTest::newRow("young") << false;
        QTest::newRow("reader") << true;
    }
    void aListeningQuestionHidesItsTextFromYoungChildren() {
        QFETCH(bool, reader);
        Household h(reader);
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, QStringLiteral("sentence_completion")));
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        // The two items exclude each other: young children get the note for grown-ups in place of
        // the text, and readers get the text alone.
        QCOMPARE(visible(harness, QStringLiteral("question-for-grown-ups")), !reader);
        QCOMPARE(visible(harness, QStringLiteral("question-text")), reader);
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    void aDamagedPictureIsLoggedAndTheRestIsShown() {
        Household h;
        // Cut short after the pack was opened and before the screen exists, so the pack is
        // accepted and the damage appears only when the picture is loaded.
        QFile::resize(h.pictureFile("obj/tree.png"), 10);
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, QStringLiteral("figure_matrices")));
        QTRY_VERIFY(visible(harness, QStringLiteral("choice-A")));
        QTRY_VERIFY(!harness.warnings().filter(QStringLiteral("Picture failed: ")).isEmpty());
        const QString line = harness.warnings().filter(QStringLiteral("Picture failed: ")).first();
        QVERIFY2(line.contains(QStringLiteral("obj/tree.png: ")), qPrintable(line));
        // Exactly one warning: the damaged picture is reported once and causes no further
        // complaints in the view.
        QVERIFY2(harness.warnings().size() == 1, qPrintable(harness.warnings().join(u'\n')));
        // The damaged picture is still among the seven, three cells and four cards, so its item
        // keeps its place and the layout does not close up around a gap.
        QCOMPARE(countVisible(harness.window()->rootObject(), QStringLiteral("picture")), 7);
    }

    void savingTwiceLeavesTheSetAsItWas() {
        Household h;
        ScreenHarness harness;
        QVERIFY(openSection(harness, h.state, QStringLiteral("figure_matrices")));
        QTRY_VERIFY(visible(harness, QStringLiteral("save-question")));
        QVERIFY(harness.click(QStringLiteral("save-question")));
        // Saving is asynchronous, so the set is polled. The entry is the question's id, not the
        // section's name.
        QTRY_COMPARE(h.state->saved(), QStringList{QStringLiteral("figure_matrices-1")});
        QTRY_VERIFY(visible(harness, QStringLiteral("short-notice-text")));
        QCOMPARE(harness.find("short-notice-text")->property("text").toString(),
                 QStringLiteral("Saved! Find it in \"Saved\" on your home screen."));
        // The button has to show the question as saved before it is clicked again, because the
        // second click is meant as a removal and the one button does both.
        QTRY_COMPARE(harness.find("save-question")->property("saved").toBool(), true);
        QVERIFY(harness.click(QStringLiteral("save-question")));
        QTRY_VERIFY(h.state->saved().isEmpty());
        QTRY_COMPARE(harness.find("short-notice-text")->property("text").toString(),
                     QStringLiteral("Removed from Saved"));
        // Looks in the store too, so that the removal is known to have been written and not just
        // made in the state held in memory.
        QCOMPARE(h.state->store().saved(h.state->child()->id), QStringList{});
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }
};

// Supplies main with an application object, which the windows and events above need. The moc
// output is included below because the class with Q_OBJECT is declared in a source file rather
// than a header.
QTEST_MAIN(TestItemView)
#include "test_item_view.moc"
