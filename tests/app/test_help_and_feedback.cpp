/*
 * Checks the help-at-home, suggestion and sharing features at three levels: plain functions that
 * build texts and addresses, the Feedback object on its own, and the real screens driven by clicks
 * and keys. Fake e-mail, clipboard and package services stand in for the system ones, recording
 * what they are asked to do and failing on demand. The screen tests mostly start from Opened,
 * which must be opened successfully before a page is opened from one of its rows. The same
 * expected texts and pack sections serve the levels, so a change of wording in the program has to
 * be matched here.
 */
#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <stdexcept>

#include "app_state.h"
#include "content_pack.h"
#include "gate_steps.h"
#include "help_at_home.h"
#include "pack_source.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "suggestions.h"
#include "wait.h"

using namespace mindwick;
using namespace mindwick::testing;

namespace {

// How the household's e-mail program answers.
enum class Outcome { opens, fails, throws };

// Remembers every address it is asked to open and answers as told.
class FakeLauncher final : public platform::UrlLauncher {
  public:
    Outcome outcome = Outcome::opens;
    QList<QUrl> opened;
    bool isAvailable() const override { return true; }
    // The address is recorded before the outcome is looked at, so a test can check what was asked
    // for even when the launcher refuses or throws.
    bool open(const QUrl& url) override {
        opened << url;
        if (outcome == Outcome::throws) {
            throw std::runtime_error("no handler for mailto");
        }
        return outcome == Outcome::opens;
    }
};

// Keeps the last text set and counts the calls. The count is what proves that nothing was copied,
// as an empty held text could also come from copying an empty string.
class FakeClipboard final : public platform::Clipboard {
  public:
    QString held;
    int writes = 0;
    bool isAvailable() const override { return true; }
    QString text() const override { return held; }
    void setText(const QString& text) override {
        held = text;
        ++writes;
    }
};

// Has three answers: the info a test put in, nothing at all when info was left unset, or an
// exception when unreadable is set. The exception wins even if info is filled in.
class FakePackageInformation final : public platform::PackageInformation {
  public:
    std::optional<platform::PackageInfo> info;
    bool unreadable = false;
    bool isAvailable() const override { return true; }
    std::optional<platform::PackageInfo> read() const override {
        if (unreadable) {
            throw std::runtime_error("no package record");
        }
        return info;
    }
};

// The version and build that the fakes report. They are shown joined as "1.4.0 (27)", the form the
// expected addresses below contain.
const platform::PackageInfo kRelease{QStringLiteral("1.4.0"), QStringLiteral("27")};

// Compared with the screen and with the notice signal word for word, including the address that is
// copied at the same moment.
const QString kNoEmail =
    QStringLiteral("No email app found. We copied hello@mindwick.app: paste it into your email.");
const QString kCopiedNotice = QStringLiteral("Copied. Paste it into a message.");

// The link comes last, with nothing after it, so no punctuation can be taken for part of the
// address.
QString shareMessageWith(const QString& link) {
    return QStringLiteral(
               "We use Mindwick to practise for gifted and talented tests (CogAT, OLSAT, NNAT and "
               "CCAT): short daily rounds, read aloud for little ones. Have a look: ") +
           link;
}

const QString kPaperActivity = QStringLiteral(
    "Fold paper, punch or snip a hole, and ask your child to guess the pattern before you "
    "unfold it.");
const QString kVerbalActivity = QStringLiteral(
    "Say \"puppy is to dog as kitten is to\u2026?\" in the car. Ask your child to explain the "
    "link out loud.");
// The numbers belong to the expected strings: the steps are compared with the "1. " already in
// front.
const QStringList kVerbalSteps{
    QStringLiteral("1. Read the first pair of words."),
    QStringLiteral("2. Make a sentence that shows how they go together."),
    QStringLiteral("3. Try the same sentence with each answer. Only one will make sense.")};

// Two sections with a lesson and an activity, and one whose key neither table knows.
const QList<SectionSpec> kSections{
    {"verbal_analogies", "Verbal Analogies", "verbal", 2},
    {"homemade_puzzles", "Homemade Puzzles", "nonverbal", 1},
    {"paper_folding", "Paper Folding", "nonverbal", 1},
};

// A missing item counts as not shown, so this can be polled while a screen is still being created.
// A negated check therefore passes both for a hidden item and for one that does not exist.
bool shown(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item && item->isVisible();
}

// A missing item gives an empty string instead of a crash, so a comparison with a real text fails
// with a readable message.
QString textOf(const ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    return item ? item->property("text").toString() : QString();
}

// Empty when nothing has the focus, and also when the focused item has no object name.
QString focusedKey(const ScreenHarness& harness) {
    QQuickItem* item = harness.window()->activeFocusItem();
    return item ? item->objectName() : QString();
}

// The texts of the visible Text items inside `root`, in reading (depth-first) order.
QStringList textsShownIn(QQuickItem* root) {
    QStringList texts;
    // The class is matched by its name because the C++ type behind Text is private to Qt Quick. An
    // item's visible flag is already false when an ancestor is hidden, so texts inside a closed
    // part are left out without stopping the walk there.
    if (root->isVisible() && root->inherits("QQuickText")) {
        texts << root->property("text").toString();
    }
    // The parent's own text is added before those of its children, and the children follow in
    // their stacking list's order. The tile tests compare whole lists and so depend on this order.
    for (QQuickItem* child : root->childItems()) {
        texts << textsShownIn(child);
    }
    return texts;
}

// Whether a notice on screen says this (each screen has its own notice).
bool noticeSays(const ScreenHarness& harness, const QString& text) {
    // Several screens may each hold an item with this same name, so the walk goes on past those
    // that are hidden or say something else and does not stop at the first match by name.
    QList<QQuickItem*> queue{harness.window()->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (item->objectName() == u"short-notice-text" && item->isVisible() &&
            item->property("text").toString() == text) {
            return true;
        }
        queue.append(item->childItems());
    }
    return false;
}

// A dialog or another non-visual object declared inside a shown item.
QObject* findObject(const ScreenHarness& harness, const QString& key) {
    QList<QQuickItem*> queue{harness.window()->contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        // A dialog is a plain QObject child of the item it is declared in and does not appear
        // among childItems(). So the walk follows the visual tree but looks at each item's object
        // children on the way.
        for (QObject* child : item->children()) {
            if (child->objectName() == key) {
                return child;
            }
        }
        queue.append(item->childItems());
    }
    return nullptr;
}

// A dialog that cannot be found counts as closed. Tests that wait for it to close first see it
// open, which shows that the lookup works.
bool dialogOpen(const ScreenHarness& harness) {
    QObject* dialog = findObject(harness, QStringLiteral("share-dialog"));
    return dialog && dialog->property("visible").toBool();
}

// Brings the element into sight as the keyboard would (the page scrolls to the focused
// control), then clicks it.
bool clickInSight(ScreenHarness& harness, const QString& key) {
    QQuickItem* item = harness.find(key);
    if (!item) {
        return false;
    }
    // The Tab reason makes this look like keyboard navigation, which is what brings the control
    // into view.
    item->forceActiveFocus(Qt::TabFocusReason);
    // Leaves the page time to scroll before the click is sent, since the control's place in the
    // window may still be changing.
    QTest::qWait(50);
    return harness.click(key);
}

// Ada's household (cogat-l9 with kSections), the program shown over it with fake e-mail,
// clipboard and package services, and the grown-ups' screen opened through the gate.
struct Opened {
    // Members are destroyed in reverse order, so the harness and its screens go before the fixture
    // whose AppState they are bound to. Keep the fixture declared first.
    StateFixture fixture;
    ScreenHarness harness;
    // Shared with the harness once registered, so a test can change an answer or read the records
    // through these pointers while the program runs.
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakePackageInformation> package = std::make_shared<FakePackageInformation>();

    // `choose`: Ada is the chosen child (her pack loaded), so the home leads to the gate;
    // otherwise the profile chooser does.
    bool open(bool choose, QSize size = QSize(1280, 720)) {
        // The pack has to be on disk before the state is opened with its name in the list.
        writeSectionsPack(fixture.packFolder("cogat-l9"), "cogat-l9", kSections, true);
        AppState& state = fixture.open({"cogat-l9"});
        // With the intro marked as seen, the program starts at the home or the profile chooser,
        // where the parent button is.
        state.markIntroSeen();
        const ChildProfile ada = fixture.addChild("Ada", "cogat", "3");
        if (choose) {
            // Choosing finishes asynchronously. Waiting here means the pack is either loaded or
            // known to be missing before the screens are created.
            testing::wait(state.choose(ada));
            if (!state.pack()) {
                return false;
            }
        }
        package->info = kRelease;
        // The services and the context property are set before load(), so the first bindings
        // already find the fakes and the name fixtureState.
        harness.services.registerUrlLauncher(launcher);
        harness.services.registerClipboard(clipboard);
        harness.services.registerPackageInformation(package);
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), &state);
        harness.window()->resize(size);
        // The chain stops at the first step that fails: load, see the button, click it, answer the
        // gate. Each step needs the one before it, and a failure is reported to the caller as
        // false, so tests wrap open() in QVERIFY.
        if (!harness.load("import Mindwick\nMindwickApp { appState: fixtureState }\n") ||
            !QTest::qWaitFor([&] { return shown(harness, QStringLiteral("parent-button")); }) ||
            !harness.click(QStringLiteral("parent-button")) || !answerGate(harness)) {
            return false;
        }
        // Open once the child's summary is in: it changes the row's height, and so where
        // everything below it lies.
        return QTest::qWaitFor([&] {
            // The row is looked up again on each poll because it may not exist yet when the screen
            // first appears.
            QQuickItem* row = harness.find(QStringLiteral("child-row-") + ada.id);
            return focusedKey(harness) == u"parent-back" && row &&
                   !row->property("loading").toBool();
        });
    }

    // Opens a page (or the share dialog) from its parent-screen row and waits for its first
    // focus and for the screens to stop moving.
    bool openPage(const QString& row, const QString& firstFocus) {
        // The wait starts only if the row was found and clicked. The focus alone is not enough: it
        // can reach the new page while the navigator is still moving, and a click sent then could
        // miss its target.
        return clickInSight(harness, row) && QTest::qWaitFor([&] {
                   const QQuickItem* navigator = harness.find(QStringLiteral("navigator"));
                   return focusedKey(harness) == firstFocus && navigator &&
                          !navigator->property("busy").toBool();
               });
    }
};

}  // namespace

// A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name once
// for each row. QFETCH needs the same column name and type as addColumn, or the test aborts at run
// time.
class TestHelpAndFeedback : public QObject {
    Q_OBJECT

  private slots:
    void init() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // ---- Help at home, the page's contents

    void activityFor_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("activity");
        QTest::newRow("verbal analogies") << "verbal_analogies" << true << kVerbalActivity;
        QTest::newRow("paper folding") << "paper_folding" << true << kPaperActivity;
        // Two keys may share one text. This row keeps the second key from being dropped as a
        // duplicate.
        QTest::newRow("spatial visualization, the same as paper folding")
            << "spatial_visualization" << true << kPaperActivity;
        QTest::newRow("numeric inference")
            << "numeric_inference" << true
            << QStringLiteral(
                   "Play \"guess my rule\": you say 2 \u2192 5, 3 \u2192 7, and your "
                   "child guesses what you did.");
        QTest::newRow("unknown key") << "homemade_puzzles" << false << QString();
        QTest::newRow("empty key") << "" << false << QString();
        // Keys are matched exactly, so a capital letter makes a known key unknown.
        QTest::newRow("key in another case") << "Paper_Folding" << false << QString();
    }
    void activityFor() {
        QFETCH(QString, key);
        QFETCH(bool, listed);
        QFETCH(QString, activity);
        // An unknown key gives no value at all, which is different from an empty text. That is why
        // the table has a separate column for it, and why the text is read only when the key is
        // listed.
        const std::optional<QString> found = help_at_home::activityFor(key);
        QCOMPARE(found.has_value(), listed);
        if (listed) {
            QCOMPARE(*found, activity);
        }
    }

    // Each section keeps its pack place, name and what it measures; the owl's lesson steps are
    // numbered from 1 and the activity follows; a key neither table knows has neither.
    void sectionsOf_data() {
        // The index is the section's place in kSections, so the rows check the order as well as
        // the contents. A section put in the middle of that list shifts the numbers here.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("activity");
        QTest::newRow("with a lesson and an activity")
            << 0 << "verbal_analogies"
            << "Verbal Analogies" << kVerbalSteps << kVerbalActivity;
        // The section in neither table sits between two known ones, so skipping it would shift
        // paper folding from place 2 to place 1 and show up at once.
        QTest::newRow("in neither table") << 1 << "homemade_puzzles"
                                          << "Homemade Puzzles" << QStringList() << QString();
        QTest::newRow("paper folding")
            << 2 << "paper_folding"
            << "Paper Folding"
            << QStringList{QStringLiteral("1. Watch how the paper is folded."),
                           QStringLiteral("2. Every hole goes through all the folded layers."),
                           QStringLiteral("3. Unfold it in your mind. Each hole makes a matching "
                                          "hole on the other side of the fold.")}
            << kPaperActivity;
    }
    void sectionsOf() {
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QStringList, steps);
        QFETCH(QString, activity);
        // The folder is deleted when dir goes out of scope. As dir is declared before the pack,
        // the files outlast the pack that was read from them.
        QTemporaryDir dir;
        writeSectionsPack(dir.path(), "cogat-l9", kSections, true, false, "Practice pack",
                          "Grade 3");
        const PackPtr pack = ContentPack::read(std::make_shared<FilePackSource>(dir.path()));
        const std::vector<help_at_home::Section> sections = help_at_home::sectionsOf(*pack);
        // Compared before the lookup, so that a missing section is reported as a wrong count and
        // not as an out-of-range exception from at().
        QCOMPARE(sections.size(), std::size_t(kSections.size()));
        const help_at_home::Section& section = sections.at(std::size_t(index));
        QCOMPARE(section.key, key);
        QCOMPARE(section.name, name);
        // The same text is expected for all three sections, so it is written here and not given a
        // column.
        QCOMPARE(section.measures, QStringLiteral("Reasoning."));
        QCOMPARE(section.steps, steps);
        QCOMPARE(section.activity, activity);
        // The heading joins the pack's name and grade label, the last two arguments given to
        // writeSectionsPack above, with a middle dot between them.
        QCOMPARE(help_at_home::headingOf(*pack), QStringLiteral("Practice pack \u00b7 Grade 3"));
    }

    // ---- Suggestions and sharing, the addresses

    void encoded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("subject") << "Mindwick: Feature idea"
                                 << "Mindwick%3A%20Feature%20idea";
        // A line break becomes the single byte 0A, with no carriage return added.
        QTest::newRow("line break") << "a\nb"
                                    << "a%0Ab";
        // These marks stay as they are, the same set that JavaScript's encodeURIComponent leaves
        // alone. It is wider than the default of QUrl::toPercentEncoding, which would also encode
        // the exclamation mark, asterisk, apostrophe and parentheses.
        QTest::newRow("unreserved marks kept") << "-_.!~*'()"
                                               << "-_.!~*'()";
        // Left bare, these could end a value early or change its meaning: "&" would start another
        // field, "#" would cut off the rest, and a bare "%" would be taken for the start of an
        // escape.
        QTest::newRow("delimiters") << "a+b&c=d?e#f/g%h,i"
                                    << "a%2Bb%26c%3Dd%3Fe%23f%2Fg%25h%2Ci";
        QTest::newRow("accented letter as UTF-8") << QStringLiteral("caf\u00e9") << "caf%C3%A9";
        // A QString holds this character as two UTF-16 units, yet it must come out as one
        // four-byte UTF-8 sequence. Encoding the text one QChar at a time would break it.
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F989") << "%F0%9F%A6%89";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encoded() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(suggestions::encoded(text), expected);
    }

    void versionText_data() {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("release") << true << "1.4.0 (27)";
        // Missing information gives an empty text and not a placeholder word.
        QTest::newRow("unreadable") << false << "";
    }
    void versionText() {
        QFETCH(bool, readable);
        QFETCH(QString, expected);
        const std::optional<platform::PackageInfo> info =
            readable ? std::optional(kRelease) : std::nullopt;
        QCOMPARE(suggestions::versionText(info), expected);
    }

    // The whole address, as the e-mail program receives it, and the body read back.
    void suggestionEmail_data() {
        QTest::addColumn<SuggestionKind>("kind");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("body");
        // The end of the address shared by the three rows with a version. The four line breaks
        // leave three empty lines between the greeting and the closing note, where the parent
        // writes. The apostrophes and parentheses stay unencoded, in line with the "unreserved
        // marks kept" row.
        const QString release = QStringLiteral(
            "&body=Hello%20Mindwick%20team%2C%0A%0A%0A%0A(Mindwick%201.4.0%20(27).%20Please%20"
            "don't%20include%20your%20child's%20full%20name.)");
        const QString releaseBody = QStringLiteral(
            "Hello Mindwick team,\n\n\n\n(Mindwick 1.4.0 (27). Please don't include your "
            "child's full name.)");
        QTest::newRow("feature")
            << SuggestionKind::feature << "1.4.0 (27)"
            << "mailto:hello@mindwick.app?subject=Mindwick%3A%20Feature%20idea" + release
            << releaseBody;
        QTest::newRow("practice")
            << SuggestionKind::practice << "1.4.0 (27)"
            << "mailto:hello@mindwick.app?subject=Mindwick%3A%20Practice%20request" + release
            << releaseBody;
        QTest::newRow("problem")
            << SuggestionKind::problem << "1.4.0 (27)"
            << "mailto:hello@mindwick.app?subject=Mindwick%3A%20Problem%20report" + release
            << releaseBody;
        // An empty version is put in as it is, so the sentence reads "Mindwick ." while the rest
        // of the address stays the same.
        QTest::newRow("no version")
            << SuggestionKind::problem << ""
            << QStringLiteral(
                   "mailto:hello@mindwick.app?subject=Mindwick%3A%20Problem%20report&body=Hello%"
                   "20Mindwick%20team%2C%0A%0A%0A%0A(Mindwick%20.%20Please%20don't%20include%"
                   "20your%20child's%20full%20name.)")
            << QStringLiteral(
                   "Hello Mindwick team,\n\n\n\n(Mindwick . Please don't include your child's "
                   "full name.)");
    }
    void suggestionEmail() {
        QFETCH(SuggestionKind, kind);
        QFETCH(QString, version);
        QFETCH(QString, address);
        QFETCH(QString, body);
        const QUrl url = suggestions::suggestionEmail(kind, version);
        QVERIFY(url.isValid());
        // An encoded URL holds only ASCII, so the Latin-1 conversion loses nothing. Comparing this
        // form catches differences in escaping that two equal decoded texts would hide.
        QCOMPARE(QString::fromLatin1(url.toEncoded()), address);
        QCOMPARE(url.path(), QStringLiteral("hello@mindwick.app"));
        const QUrlQuery query(url);
        // Reading the fields back shows that the encoding can be undone: the line breaks and the
        // apostrophes return as they were typed.
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
        // Ties the subject to subjectWordOf, while the literal words are held fixed by the address
        // column.
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Mindwick: ") + suggestions::subjectWordOf(kind));
    }

    void kinds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<SuggestionKind>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("feature") << "feature" << SuggestionKind::feature << "A new feature";
        QTest::newRow("practice") << "practice" << SuggestionKind::practice
                                  << "More practice (a test, grade or question type)";
        QTest::newRow("problem") << "problem" << SuggestionKind::problem
                                 << "Something isn't working";
    }
    void kinds() {
        QFETCH(QString, name);
        QFETCH(SuggestionKind, kind);
        QFETCH(QString, label);
        QCOMPARE(suggestions::nameOf(kind), name);
        // The name must lead back to the same kind, because the screens hand Feedback a name and
        // not the enum value.
        QCOMPARE(suggestions::kindNamed(name), std::optional(kind));
        QCOMPARE(suggestions::labelOf(kind), label);
        // Names are case-sensitive: "FEATURE" finds nothing.
        QVERIFY(!suggestions::kindNamed(name.toUpper()));
    }

    // The link is always the website's root, whatever path the address has.
    void shareLink_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("link");
        QTest::newRow("root") << "https://mindwick.app/"
                              << "https://mindwick.app/?src=share";
        // An address with no path at all still gets the slash before the query.
        QTest::newRow("root without a slash") << "https://mindwick.app"
                                              << "https://mindwick.app/?src=share";
        QTest::newRow("packs folder") << "https://mindwick.app/packs/"
                                      << "https://mindwick.app/?src=share";
        // The old query and fragment are dropped, not merged: neither "x=1" nor "top" is left
        // beside "src=share".
        QTest::newRow("query and fragment") << "https://mindwick.app/packs/?x=1#top"
                                            << "https://mindwick.app/?src=share";
        // The scheme and the port are kept, which lets a local test site produce a link that leads
        // back to itself.
        QTest::newRow("local site with a port") << "http://127.0.0.1:8123/packs/"
                                                << "http://127.0.0.1:8123/?src=share";
    }
    void shareLink() {
        QFETCH(QString, site);
        QFETCH(QString, link);
        QCOMPARE(suggestions::shareLink(QUrl(site)), link);
        QCOMPARE(suggestions::shareMessage(QUrl(site)), shareMessageWith(link));
    }

    // Subject, then body; spaces as %20 (mail programs do not read "+" as a space there).
    void shareEmail() {
        const QUrl url = suggestions::shareEmail(QUrl(QStringLiteral("https://mindwick.app/")));
        QVERIFY(url.isValid());
        const QString address = QString::fromLatin1(url.toEncoded());
        // Unlike in the suggestion address, the parentheses are escaped here, as %28 and %29. The
        // link inside the body is escaped too, so its own "?" and "=" cannot be read as part of
        // the mail address's query.
        QCOMPARE(address,
                 QStringLiteral(
                     "mailto:?subject=Mindwick%20Gifted%20Test%20Prep&body=We%20use%20Mindwick%"
                     "20to%20practise%20for%20gifted%20and%20talented%20tests%20%28CogAT%2C%"
                     "20OLSAT%2C%20NNAT%20and%20CCAT%29%3A%20short%20daily%20rounds%2C%20read%"
                     "20aloud%20for%20little%20ones.%20Have%20a%20look%3A%20https%3A%2F%"
                     "2Fmindwick.app%2F%3Fsrc%3Dshare"));
        QVERIFY(!address.contains(u'+'));
        // There is no recipient: the parent picks the friend in the e-mail program.
        QVERIFY(url.path().isEmpty());
        const QUrlQuery query(url);
        // queryItems keeps the order of the address, which a lookup by name would not show, so the
        // checks by position below prove that the subject comes first.
        const auto items = query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].first, QStringLiteral("subject"));
        QCOMPARE(items[0].second, QStringLiteral("Mindwick Gifted Test Prep"));
        QCOMPARE(items[1].first, QStringLiteral("body"));
        QCOMPARE(items[1].second,
                 shareMessageWith(QStringLiteral("https://mindwick.app/?src=share")));
    }

    // ---- Feedback, without a window

    // Writing opens the e-mail program; without one the address is copied and the household
    // told so.
    void write_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("packageReadable");
        QTest::addColumn<QString>("version");
        QTest::newRow("opens") << "problem" << Outcome::opens << true << "1.4.0 (27)";
        // A package service that throws must not stop the e-mail: it is still opened, with the
        // version left empty.
        QTest::newRow("opens, no package information")
            << "feature" << Outcome::opens << false << "";
        QTest::newRow("no e-mail program") << "problem" << Outcome::fails << true << "1.4.0 (27)";
        // An exception from the launcher has the same result for the household as a plain refusal,
        // and must not escape from write().
        QTest::newRow("launcher fails with an error")
            << "practice" << Outcome::throws << true << "1.4.0 (27)";
    }
    void write() {
        QFETCH(QString, kind);
        QFETCH(Outcome, outcome);
        QFETCH(bool, packageReadable);
        QFETCH(QString, version);
        auto launcher = std::make_shared<FakeLauncher>();
        launcher->outcome = outcome;
        auto clipboard = std::make_shared<FakeClipboard>();
        auto package = std::make_shared<FakePackageInformation>();
        package->info = kRelease;
        package->unreadable = !packageReadable;
        Feedback feedback;
        feedback.setUrlLauncher(launcher);
        feedback.setClipboard(clipboard);
        feedback.setPackageInformation(package);
        // The spy must be connected before write() is called, since it only records signals sent
        // after that.
        QSignalSpy notices(&feedback, &Feedback::notice);

        feedback.write(kind);

        // Exactly one attempt, also when it fails: the fallback is the copied address and not a
        // second try.
        QCOMPARE(launcher->opened.size(), 1);
        // The optional is dereferenced without a check, so each row of the table has to use a
        // known kind name.
        QCOMPARE(launcher->opened[0],
                 suggestions::suggestionEmail(*suggestions::kindNamed(kind), version));
        if (outcome == Outcome::opens) {
            // When the program opens, the clipboard must stay untouched, as writing to it would
            // replace something the parent had copied.
            QCOMPARE(notices.size(), 0);
            QCOMPARE(clipboard->writes, 0);
        } else {
            QCOMPARE(notices.size(), 1);
            QCOMPARE(notices[0][0].toString(), kNoEmail);
            QCOMPARE(clipboard->held, QStringLiteral("hello@mindwick.app"));
        }
    }

    void unknownKindDoesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unknown") << "complaint";
        QTest::newRow("empty") << "";
        // Only the short name is accepted. The label is what the parent reads on the screen.
        QTest::newRow("label instead of name") << "A new feature";
    }
    void unknownKindDoesNothing() {
        QFETCH(QString, kind);
        auto launcher = std::make_shared<FakeLauncher>();
        // With a launcher that fails, a wrong attempt would leave three traces: a recorded
        // address, a copied text and a notice.
        launcher->outcome = Outcome::fails;
        auto clipboard = std::make_shared<FakeClipboard>();
        Feedback feedback;
        feedback.setUrlLauncher(launcher);
        feedback.setClipboard(clipboard);
        QSignalSpy notices(&feedback, &Feedback::notice);
        feedback.write(kind);
        QVERIFY(launcher->opened.isEmpty());
        QCOMPARE(clipboard->writes, 0);
        QCOMPARE(notices.size(), 0);
    }

    // Both share actions use the product website the packs come from; sharing by e-mail says
    // nothing whatever the e-mail program does.
    void share_data() {
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("opens") << Outcome::opens;
        QTest::newRow("no e-mail program") << Outcome::fails;
        QTest::newRow("launcher fails with an error") << Outcome::throws;
    }
    void share() {
        QFETCH(Outcome, outcome);
        StateFixture fixture;
        // No packs are needed: the state is here only for its website address, from which the link
        // is made.
        AppState& state = fixture.open({});
        auto launcher = std::make_shared<FakeLauncher>();
        launcher->outcome = outcome;
        auto clipboard = std::make_shared<FakeClipboard>();
        Feedback feedback;
        feedback.setState(&state);
        feedback.setUrlLauncher(launcher);
        feedback.setClipboard(clipboard);
        QSignalSpy notices(&feedback, &Feedback::notice);
        const QString link = QStringLiteral("http://127.0.0.1:9/?src=share");
        QCOMPARE(feedback.shareLink(), link);

        feedback.emailShare();
        QCOMPARE(launcher->opened.size(), 1);
        // The finished link can be passed in as the site because its query is dropped before
        // "src=share" is added, so the result is the same as from the bare address.
        QCOMPARE(launcher->opened[0], suggestions::shareEmail(QUrl(link)));
        // A failed share, unlike a failed suggestion, copies nothing: there is no address of the
        // makers to fall back on, and copying has its own button.
        QCOMPARE(clipboard->writes, 0);

        feedback.copyShare();
        QCOMPARE(clipboard->held, shareMessageWith(link));
        // Covers both actions: Feedback sends no notice of its own for a failed e-mail or for a
        // copy. The "Copied" text is checked separately, on the screen, in shareWithAFriend.
        QCOMPARE(notices.size(), 0);
    }

    // ---- The pages, through the gate

    // The row needs a chosen child whose pack is loaded.
    void helpAtHomeNeedsAChosenChild_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("no child chosen") << false;
        QTest::newRow("Ada chosen") << true;
    }
    void helpAtHomeNeedsAChosenChild() {
        QFETCH(bool, choose);
        Opened o;
        QVERIFY(o.open(choose));
        // Compared with the flag itself, so one line checks that the row is there with a child and
        // absent without one.
        QCOMPARE(shown(o.harness, "help-at-home"), choose);
        // The suggestions row does not depend on a child and is expected in both cases.
        QVERIFY(shown(o.harness, "suggest"));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // A tile opens by a tap, Enter or Space, showing the owl's steps and the activity, and
    // closes again the same way; Back returns to the grown-ups' screen.
    void tilesOpenAndClose_data() {
        QTest::addColumn<int>("key");  // 0 for a tap
        QTest::newRow("tap") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void tilesOpenAndClose() {
        QFETCH(int, key);
        Opened o;
        QVERIFY(o.open(true));
        QVERIFY(o.openPage("help-at-home", "help-back"));
        QCOMPARE(textOf(o.harness, "help-heading"), QStringLiteral("Practice pack \u00b7 Grade 3"));
        QVERIFY(!shown(o.harness, "help-no-child"));
        for (const SectionSpec& section : kSections) {
            QVERIFY(shown(o.harness, "help-" + section.key));
        }

        const QString tileKey = QStringLiteral("help-verbal_analogies");
        QQuickItem* tile = o.harness.find(tileKey);
        QCOMPARE(evaluate(tile, "Accessible.name").toString(), QStringLiteral("Verbal Analogies"));
        QCOMPARE(evaluate(tile, "Accessible.description").toString(), QStringLiteral("Reasoning."));
        // The texts are read from the tile's parent because the steps and the activity appear
        // beside the tile and not inside it.
        QQuickItem* card = tile->parentItem();
        const QStringList closed{QStringLiteral("Verbal Analogies"), QStringLiteral("Reasoning.")};
        QCOMPARE(textsShownIn(card), closed);

        // One action serves for both opening and closing, so calling it twice checks the toggle.
        // The keyboard branch has nothing to report and returns true; the text comparison after it
        // shows whether the key worked.
        const auto use = [&] {
            if (key == 0) {
                return clickInSight(o.harness, tileKey);
            }
            tile->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(o.harness.window(), Qt::Key(key));
            return true;
        };
        QVERIFY(use());
        // In reading order: the two texts of the closed tile, a heading, three steps, a second
        // heading and the activity, which makes eight texts in all.
        const QStringList open = closed + QStringList{QStringLiteral("How the owl explains it")} +
                                 kVerbalSteps +
                                 QStringList{QStringLiteral("Try at home"), kVerbalActivity};
        // Polled, as the new texts may take a few turns of the event loop to appear.
        QTRY_COMPARE(textsShownIn(card), open);
        QVERIFY(evaluate(tile, "Accessible.checked").toBool());
        // The other tiles stay closed.
        QCOMPARE(textsShownIn(o.harness.find("help-paper_folding")->parentItem()).size(), 2);

        QVERIFY(use());
        QTRY_COMPARE(textsShownIn(card), closed);

        QVERIFY(o.harness.click("help-back"));
        // Waits for the page to be gone from the tree, not merely hidden, before looking for the
        // screen underneath.
        QTRY_VERIFY(!o.harness.find("help-at-home-screen"));
        QTRY_VERIFY(shown(o.harness, "parent-screen"));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // A section whose key neither table knows still shows its name and what it measures, and
    // opens to nothing.
    void unknownSectionOpensToNothing() {
        Opened o;
        QVERIFY(o.open(true));
        QVERIFY(o.openPage("help-at-home", "help-back"));
        QVERIFY(clickInSight(o.harness, "help-homemade_puzzles"));
        QQuickItem* tile = o.harness.find("help-homemade_puzzles");
        // Being checked proves that the tile did open. Without this, the unchanged texts below
        // would also fit a click that never arrived.
        QTRY_VERIFY(evaluate(tile, "Accessible.checked").toBool());
        const QStringList texts = textsShownIn(tile->parentItem());
        // The extra parentheses keep the comma inside the braces from being read as a separator
        // between macro arguments.
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("Homemade Puzzles"), QStringLiteral("Reasoning.")}));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // Without a chosen child the page says only that one must be chosen.
    void helpWithoutAChildSaysSo() {
        StateFixture fixture;
        writeSectionsPack(fixture.packFolder("cogat-l9"), "cogat-l9", kSections, true);
        AppState& state = fixture.open({"cogat-l9"});
        state.markIntroSeen();
        // The child exists but is never chosen, and this is the state the page has to explain.
        fixture.addChild("Ada", "cogat", "3");
        ScreenHarness harness;
        harness.engine()->rootContext()->setContextProperty(QStringLiteral("fixtureState"), &state);
        // The row for this page is not offered without a chosen child, so a small function in the
        // test's own QML pushes the page directly.
        QVERIFY(
            harness.load("import Mindwick\n"
                         "MindwickApp {\n"
                         "    appState: fixtureState\n"
                         "    function openHelp() { Nav.push(helpPage) }\n"
                         "    Component { id: helpPage; HelpAtHomeScreen {} }\n"
                         "}\n"));
        // The first screen must be up before the page is pushed on top of it.
        QTRY_VERIFY(shown(harness, "parent-button"));
        QVERIFY(QMetaObject::invokeMethod(harness.window()->rootObject(), "openHelp"));
        QTRY_VERIFY(shown(harness, "help-at-home-screen"));
        QTRY_VERIFY(shown(harness, "help-no-child"));
        QCOMPARE(textOf(harness, "help-no-child"), QStringLiteral("Choose a child first."));
        QVERIFY(!shown(harness, "help-heading"));
        // Checks that no tile was made at all, which is stricter than checking that it is not
        // shown.
        QVERIFY(!harness.find("help-verbal_analogies"));
        QTRY_COMPARE(focusedKey(harness), QStringLiteral("help-back"));
        // Tab finds nothing but Back.
        QTest::keyClick(harness.window(), Qt::Key_Tab);
        // With a single control in the round, Tab comes back to where it started.
        QCOMPARE(focusedKey(harness), QStringLiteral("help-back"));
        QVERIFY2(harness.warnings().isEmpty(), qPrintable(harness.warnings().join(u'\n')));
    }

    // A topic opens the e-mail program with the message; without one the address is copied
    // and a notice says so.
    void suggestionsWriteToTheMakers_data() {
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("e-mail program opens") << Outcome::opens;
        QTest::newRow("no e-mail program") << Outcome::fails;
    }
    void suggestionsWriteToTheMakers() {
        QFETCH(Outcome, outcome);
        Opened o;
        o.launcher->outcome = outcome;
        // Opened without a chosen child, so this also shows that suggestions work for a household
        // that has not picked one.
        QVERIFY(o.open(false));
        QVERIFY(o.openPage("suggest", "suggestions-back"));
        QCOMPARE(evaluate(o.harness.find("suggest-practice"), "Accessible.name").toString(),
                 QStringLiteral("More practice (a test, grade or question type)"));
        QVERIFY(clickInSight(o.harness, "suggest-problem"));
        QTRY_COMPARE(o.launcher->opened.size(), 1);
        QCOMPARE(o.launcher->opened[0],
                 suggestions::suggestionEmail(SuggestionKind::problem, "1.4.0 (27)"));
        if (outcome == Outcome::opens) {
            // No event marks a notice that does not come, so a fixed pause gives a wrong one the
            // time to appear before the check.
            QTest::qWait(100);
            QVERIFY(!noticeSays(o.harness, kNoEmail));
            QCOMPARE(o.clipboard->writes, 0);
        } else {
            QTRY_VERIFY(noticeSays(o.harness, kNoEmail));
            QCOMPARE(o.clipboard->held, QStringLiteral("hello@mindwick.app"));
        }
        // Writing leaves the parent on the same page, whether or not the e-mail program opened.
        QVERIFY(shown(o.harness, "suggestions-screen"));
        QVERIFY(o.harness.click("suggestions-back"));
        QTRY_VERIFY(!o.harness.find("suggestions-screen"));
        QTRY_VERIFY(shown(o.harness, "parent-screen"));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // "Email it" hands the share message to the e-mail program and leaves the dialog open;
    // "Copy link" copies the message, closes the dialog and says so.
    void shareWithAFriend() {
        Opened o;
        QVERIFY(o.open(false));
        QVERIFY(clickInSight(o.harness, "share-friend"));
        QTRY_VERIFY(dialogOpen(o.harness));
        // The focus starts on the close button, so pressing Enter at once shares nothing.
        QTRY_COMPARE(focusedKey(o.harness), QStringLiteral("close-share"));
        const QString link = QStringLiteral("http://127.0.0.1:9/?src=share");
        QCOMPARE(textOf(o.harness, "share-link"), link);

        QVERIFY(o.harness.click("email-share"));
        QTRY_COMPARE(o.launcher->opened.size(), 1);
        QCOMPARE(o.launcher->opened[0], suggestions::shareEmail(QUrl(link)));
        // As with the notice, a dialog that stays open gives no signal, so it is checked after a
        // short pause.
        QTest::qWait(100);
        QVERIFY(dialogOpen(o.harness));
        QCOMPARE(o.clipboard->writes, 0);

        QVERIFY(o.harness.click("copy-share-link"));
        QTRY_VERIFY(!dialogOpen(o.harness));
        QCOMPARE(o.clipboard->held, shareMessageWith(link));
        QTRY_VERIFY(noticeSays(o.harness, kCopiedNotice));
        // Closing returns the focus to the row that opened the dialog, so a keyboard user carries
        // on from the same place.
        QTRY_COMPARE(focusedKey(o.harness), QStringLiteral("share-friend"));
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }

    // Tab goes round every control of each page, and each says what it is.
    void everyControlIsReachedAndNamed_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("first");  // focused when the page opens
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QSize>("size");
        const QStringList help{"help-back", "help-verbal_analogies", "help-homemade_puzzles",
                               "help-paper_folding"};
        const QStringList suggest{"suggestions-back", "suggest-feature", "suggest-practice",
                                  "suggest-problem"};
        const QStringList share{"close-share", "email-share", "copy-share-link"};
        QTest::newRow("help at home") << "help-at-home"
                                      << "help-back" << help << QSize(1280, 720);
        // The small window must offer the same controls: those below its edge still have to be
        // reachable by Tab.
        QTest::newRow("help at home, small") << "help-at-home"
                                             << "help-back" << help << QSize(800, 600);
        QTest::newRow("suggestions") << "suggest"
                                     << "suggestions-back" << suggest << QSize(1280, 720);
        QTest::newRow("suggestions, small") << "suggest"
                                            << "suggestions-back" << suggest << QSize(800, 600);
        QTest::newRow("share dialog") << "share-friend"
                                      << "close-share" << share << QSize(1280, 720);
    }
    void everyControlIsReachedAndNamed() {
        QFETCH(QString, row);
        QFETCH(QString, first);
        QFETCH(QStringList, controls);
        QFETCH(QSize, size);
        Opened o;
        // A child is chosen for all rows, because the help page cannot be reached otherwise.
        QVERIFY(o.open(true, size));
        QVERIFY(o.openPage(row, first));
        QStringList seen{first};
        // The limit only stops a round that never comes back to its start. The help page, with
        // four controls, needs four presses: three reach the tiles and the fourth lands on Back
        // and ends the loop.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(o.harness.window(), Qt::Key_Tab);
            QQuickItem* item = o.harness.window()->activeFocusItem();
            QVERIFY(item);
            if (item->objectName() == first) {
                break;
            }
            // Checked at once, while the item is at hand, as a control without an object name
            // could not be found again by the loop below.
            QVERIFY2(!evaluate(item, "Accessible.name").toString().isEmpty(),
                     qPrintable(item->objectName()));
            seen << item->objectName();
        }
        // Fails if twenty presses never led back to the first control, and prints the controls
        // visited on the way.
        QVERIFY2(focusedKey(o.harness) == first, qPrintable(seen.join(u' ')));
        // Goes over the list again to include the first control, which the loop above leaves
        // before checking.
        for (const QString& key : seen) {
            QVERIFY2(!evaluate(o.harness.find(key), "Accessible.name").toString().isEmpty(),
                     qPrintable(key));
        }
        // Each control once; the order is the page's own.
        seen.sort();
        // Sorting removes the order but keeps duplicates, so a control reached twice, one missed
        // and one not listed each make the comparison fail.
        controls.sort();
        QCOMPARE(seen, controls);
        QVERIFY2(o.harness.warnings().isEmpty(), qPrintable(o.harness.warnings().join(u'\n')));
    }
};

// Supplies main() and runs the slots. The moc file is included after it because a class with
// Q_OBJECT defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TestHelpAndFeedback)
#include "test_help_and_feedback.moc"
