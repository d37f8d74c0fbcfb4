// Renders a named screen or component of the program, with fixture state, to a PNG.
//
//   shots splash  [--size 1280x720] [--out splash.png] [--calm]
//   shots error   [--text "…"]
//   shots gallery [--palette forest|sunrise|ocean|berry] [--dark]
//   shots intro | profiles | home   (the root with a fixture household)
//                  [--children N]   (profiles: N children, 2 unless given)
//                  [--grade G]      (the first child's grade, 1 unless given; home: the
//                                    shipped pack of that grade when the build has it)
//                  [--click KEY]    (presses the element with this key first, e.g. get-started
//                                    to show the parental gate)
//   shots practice --step directions|question|feedback|wrong|end|report [--young]
//                  [--layout matrix2x2|row|steps|image|none|listen] [--pictures testDay|...]
//   shots practice --pack build/bin/data/packs/nnat-c --grade 2 --section pattern_completion
//                  [--skip N]   (a generated pack: the section's round, N questions on)
//   shots boot    (the real start-up, with an empty household in a temporary folder)
//   shots editor  --step empty|filled|photo|error|delete|date|list   (the child editor: a new
//                 child, an existing one, one with a photo, a nickname error, the delete
//                 question, the date picker, the grade list open)
//   shots version (the version tile of the parent area; --click app-version checks by hand)
//   shots parent  (the grown-ups' screen over the chooser; --children N as for profiles)
//   shots missing (the home of a child whose pack is not on this computer)
//   shots report  [--step busy|new|none]   (a child's report over the grown-ups' screen: the
//                 practised child with three tests, a child without answers, a child whose pack
//                 is not on this computer)
//   shots test    --step intro|question|warning|results [--kind mini|verbal|…]   (a practice
//                 test of the shipped cogat-l10 pack for a grade-4 child, or --pack and --grade;
//                 "warning" is a timed question with 25 seconds left, "results" the results after
//                 the second section ran out of time; --click review-N opens a review)
//   shots help | suggestions   (the grown-ups' help-at-home page for the chosen child, and the
//                 suggestions page; --click help-KEY opens a section)
//   --scroll PIXELS   (scrolls the largest scrolling page down first)
//   --update available|downloading|ready|latest|failed   (intro, profiles, home, version: what
//                 the update check finds; the banner shows the first three)
//
// Offscreen by default (QT_QPA_PLATFORM=offscreen, software rendering: no blur or shader
// effects); run under `xvfb-run -a` with --gpu to draw them as on a desktop.
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include <qcoro/qcorotimer.h>

#include "app_state.h"
#include "background.h"
#include "child_editor.h"
#include "household_fixture.h"
#include "pack_fixture.h"
#include "platform_services.h"
#include "practice_session.h"
#include "practice_test.h"
#include "profile_photo.h"
#include "site_fixture.h"
#include "state_fixture.h"
#include "sync_wait.h"
#include "test_session.h"

using namespace mindwick;
using mindwick::testing::writeSectionPack;

namespace {

// Runs a nested event loop until a one-shot timer quits it, so queued calls, animations and
// rendering go on while main stands still. A plain sleep would freeze the screen being waited for.
// With 0 ms the timer fires as soon as the loop handles its timers.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// An update source that finds what the shot asks for: a newer version ("available"), one being
// fetched ("downloading", never done) or fetched ("ready"), nothing newer ("latest") or no answer
// ("failed").
class ShotUpdater final : public Updater {
  public:
    // The wanted outcome is kept as a plain string and compared in each answer. A word that is
    // none of the five behaves like "latest": nothing newer, and no failure.
    explicit ShotUpdater(QString finds) : m_finds(std::move(finds)) {}
    // Three outcomes start with a newer version being found, because a download can only follow a
    // find. "latest" and "failed" both give false here and are told apart by lastCheckFailed().
    QCoro::Task<bool> available() override {
        co_return m_finds == u"available" || m_finds == u"downloading" || m_finds == u"ready";
    }
    bool lastCheckFailed() const override { return m_finds == u"failed"; }
    QCoro::Task<bool> download() override {
        // The hour is far longer than a shot takes, so the download is still pending when the
        // picture is grabbed. The task suspends instead of blocking, which leaves the event loop
        // free to draw the banner.
        if (m_finds == u"downloading") {
            co_await QCoro::sleepFor(std::chrono::hours(1));
        }
        co_return m_finds == u"ready";
    }
    // Installing does nothing, so pressing the button for it in a shot cannot replace the program.
    void install() override {}

  private:
    QString m_finds;
};

// Brings the checker to the state `finds` names (see ShotUpdater).
void reachUpdateState(AppUpdates& updates, const QString& finds) {
    // Without a wanted outcome fixtureState() installs NoUpdater, so there is nothing to bring
    // about.
    if (finds.isEmpty()) {
        return;
    }
    // The check is waited for, because a download is only started below once the newer version has
    // been found. "latest" and "failed" start no check here, so the checker stays as it was built.
    if (finds == u"available" || finds == u"downloading" || finds == u"ready") {
        syncWait(updates.check());
    }
    // The download runs in the background because waiting for it would hold up "downloading" for
    // the updater's full hour. The single pass over the event queue lets work that is already due
    // be handled before the screen is built.
    if (finds == u"downloading" || finds == u"ready") {
        runInBackground(updates.download(), QStringLiteral("The shot's download"));
        QCoreApplication::processEvents();
    }
}

// Copies a folder and everything in it.
bool copyFolder(const QString& from, const QString& to) {
    // Works depth first and stops at the first failure, leaving in place what was copied until
    // then. The entry filter does not ask for hidden files, so those are not copied.
    QDir source(from);
    // A missing source gives false before the target is created. fixtureState() relies on this: it
    // takes false as the sign that no shipped pack exists and draws one instead.
    if (!source.exists() || !QDir().mkpath(to)) {
        return false;
    }
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        // One condition covers both kinds of entry: a folder is copied by recursion, a file by
        // QFile::copy. QFile::copy does not overwrite, so a file already present in the target
        // makes the whole copy fail.
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// The sections of a drawn pack for the home when the build has no shipped pack to show.
const QList<testing::SectionSpec> kHomeSections{
    {"picture_analogies", "Picture Analogies", "verbal", 12},
    {"sentence_completion", "Sentence Completion", "verbal", 12},
    {"picture_classification", "Picture Classification", "verbal", 12},
    {"number_analogies", "Number Analogies", "quantitative", 12},
    {"number_puzzles", "Number Puzzles", "quantitative", 12},
    {"number_series", "Number Series", "quantitative", 12},
    {"figure_matrices", "Figure Matrices", "nonverbal", 12},
    {"paper_folding", "Paper Folding", "nonverbal", 12},
    {"figure_classification", "Figure Classification", "nonverbal", 12}};

// A few weeks of practice in the first sections of `pack`: three days in a row up to today,
// five answers today, some wrong, and two questions saved.
void practise(AppState& state, const QString& childId, const QString& packFolder) {
    // The pack is read straight from its folder, so the answers carry question ids and section
    // keys that really occur in it, whether it is a shipped or a drawn one. The folder must
    // therefore be filled before this is called.
    const PackPtr pack = ContentPack::read(std::make_shared<const FilePackSource>(packFolder));
    std::vector<Attempt> answers;
    // Timestamps count microseconds: 86,400 seconds times 1,000,000 make one day.
    const qint64 day = 86'400'000'000LL;
    const qint64 now = Timestamp::now().micros();
    QStringList saved;
    // At most four sections are practised. The limit also protects the count below: 9 - 2 * s is
    // unsigned, so it is 3 for the last index 3, but would wrap to a huge number from index 5 on.
    const std::size_t tried = std::min<std::size_t>(4, pack->sections().size());
    for (std::size_t s = 0; s < tried; ++s) {
        const std::vector<const Item*> items = pack->itemsOf(pack->sections()[s]);
        // Later sections get fewer answers, 9, 7, 5 and 3, or as many as the section has questions
        // if that is less. The report then has sections with differing amounts of practice to
        // show.
        const int count = int(std::min<std::size_t>(items.size(), 9 - 2 * s));
        for (int n = 0; n < count; ++n) {
            // The sections are spread over the days by their index: 0 and 3 fall on today, 1 on
            // yesterday and 2 on the day before. With enough questions that makes 9 + 3 answers
            // today, 7 yesterday and 5 two days ago, an unbroken run of three days.
            const int daysBack = s == 0 ? 0 : int(s) % 3;
            // One answer in four is marked wrong, shifted by the section index. In section 0 these
            // are n = 1 and n = 5, so 7 of 9 are right; in section 1 they are n = 0 and n = 4, so
            // 5 of 7 are right. The fixed pattern gives the same scores on each run.
            answers.push_back(Attempt{.id = newId(),
                                      .childId = childId,
                                      .pack = pack->slug(),
                                      .itemId = items[std::size_t(n)]->id,
                                      .section = pack->sections()[s].key(),
                                      .chosen = QStringLiteral("A"),
                                      .correct = (n + int(s)) % 4 != 1,
                                      .ms = 9000,
                                      .answeredAt = Timestamp::fromMicros(now - daysBack * day)});
        }
        // The last question of each of the first two sections is saved. The check for an empty
        // section is needed because back() on an empty vector is undefined.
        if (s < 2 && !items.empty()) {
            saved.append(items.back()->id);
        }
    }
    // The answers are stored in one call after the loop, and the saved questions as one list for
    // the child. Both go directly to the store, so the household has to be loaded afterwards to
    // take them in.
    state.store().addAttempts(answers);
    state.store().setSaved(childId, saved);
}

// Three practice tests over the last fortnight, the last one timed.
void addTests(AppState& state, const QString& childId, const QString& slug) {
    // The three results show a steady rise. They lie 12, 7 and 2 days back (12 - 5 * i), score 4,
    // 5 and 6 of 6 in the first section and 3, 4 and 5 of 6 in the second, and take 9, 10 and 11
    // minutes.
    const qint64 day = 86'400'000'000LL;
    const qint64 now = Timestamp::now().micros();
    const TestKind kinds[] = {TestKind::mini, TestKind::verbal, TestKind::mini};
    for (int i = 0; i < 3; ++i) {
        state.store().addTestResult(
            TestResult{.id = newId(),
                       .childId = childId,
                       .pack = slug,
                       .kind = kinds[i],
                       .at = Timestamp::fromMicros(now - (12 - 5 * i) * day),
                       .sections = {{QStringLiteral("verbal_analogies"), 4 + i, 6},
                                    {QStringLiteral("number_series"), 3 + i, 6}},
                       .ms = 540000 + i * 60000,
                       .timed = i == 2});
    }
}

// A household in a temporary folder with one packaged pack and, by `who`, no children
// ("intro"), `children` children ("profiles") or those with the first chosen ("home"). The
// first child is in `grade`; for "home" the pack is the shipped one for the child's test and
// grade when the build has made it (in `shipped`), else a drawn one, and the child has
// practised three days in a row. Otherwise the pack is cogat-l7 and the first child has
// practised three days in a row and five questions today.
std::unique_ptr<AppState> fixtureState(const QTemporaryDir& dir, const QString& who, int children,
                                       const QString& grade, const QString& shipped,
                                       const QString& update) {
    // All that the state reads or writes lies below the temporary folder: the packaged packs in
    // data, downloaded ones in installed and the household in support. The folder must outlive the
    // returned state, which is why main declares it first.
    const QString data = dir.filePath("data");
    // "missing": the home of a child whose pack is not on this computer.
    const bool missing = who == u"missing" || who == u"report-none";
    // The reports and the missing pack count as home too, since they also need a chosen child and
    // a pack slug derived from that child's grade. Of these, only the missing kinds go without the
    // pack itself.
    const bool home = who == u"home" || who.startsWith(u"report") || missing;
    const QString slug = home ? PackLibrary::slugFor("cogat", grade) : QStringLiteral("cogat-l7");
    const QString packFolder = data + "/assets/packs/" + slug;
    // The catalogue is written even when no pack is to be found. An empty list is a valid
    // catalogue, so the library opens normally and only the child's pack is absent.
    testing::writeFile(data + "/assets/packs/index.json",
                       missing ? testing::catalogueOf({})
                               : testing::catalogueOf({testing::catalogueEntry(slug, "1")}));
    if (missing) {
        // No pack at all.
    } else if (!home) {
        testing::PackFixture fixture;
        testing::writePack(packFolder, "cogat-l7", "CogAT Level 7");
    } else if (!copyFolder(shipped + u'/' + slug, packFolder)) {
        // Reached when the shipped pack could not be copied. The title takes its level from the
        // slug: mid(7) drops the seven characters of "cogat-l", so "cogat-l10" becomes "CogAT
        // Level 10". The flag before the title is true for grades other than K and 1.
        testing::writeSectionsPack(
            packFolder, slug, kHomeSections, grade != u"K" && grade != u"1", false,
            QStringLiteral("CogAT Level ") + slug.mid(7),
            grade == u"K" ? QStringLiteral("Kindergarten") : QStringLiteral("Grade ") + grade);
    }
    // The support folder is created before LocalStore is opened in it, and the pack files above
    // are written before PackLibrary reads them.
    QDir().mkpath(dir.filePath("support"));
    auto state = std::make_unique<AppState>(
        PackLibrary::open(AssetReader(data), std::nullopt, dir.filePath("installed"),
                          QUrl("http://127.0.0.1:9/")),
        LocalStore::openIn(dir.filePath("support")),
        std::make_unique<AppUpdates>(update.isEmpty()
                                         ? std::unique_ptr<Updater>(std::make_unique<NoUpdater>())
                                         : std::make_unique<ShotUpdater>(update)),
        std::make_unique<NoReminders>(), VoiceFactory(), nullptr);
    // The intro is shown for a household without children, and the version tile does not need any,
    // so neither gets a child.
    if (who != u"intro" && who != u"version") {
        // Six entries per table, taken modulo 6, so the seventh child is another Ada with the same
        // avatar. The first grade in the table is not used for the first child, whose grade comes
        // from the caller. Her test is "cogat", in line with the slug chosen above.
        static const char* const names[] = {"Ada", "Benjamin", "Chloe", "Dev", "Emma", "Felix"};
        static const char* const avatars[] = {"fox", "owl", "rocket", "cat", "robot", "flower"};
        static const char* const grades[] = {"1", "K", "4", "2", "7", "3"};
        static const char* const tests[] = {"cogat", "nnat", "olsat", "ccat", "cogat", "nnat"};
        for (int i = 0; i < children; ++i) {
            const ChildProfile kid{.id = newId(),
                                   .nickname = names[i % 6],
                                   .avatar = avatars[i % 6],
                                   .photo = std::nullopt,
                                   .grade = i == 0 ? grade : QString::fromLatin1(grades[i % 6]),
                                   .test = tests[i % 6],
                                   .testDate = std::nullopt,
                                   .createdAt = Timestamp::now()};
            // The child is saved before any answers that carry its id are added.
            state->store().saveChild(kid);
            if (i == 0 && home && !missing && who != u"report-new") {
                practise(*state, kid.id, packFolder);
                if (who == u"report-busy") {
                    addTests(*state, kid.id, slug);
                }
            } else if (i == 0) {
                std::vector<Attempt> answers;
                const qint64 day = 86'400'000'000LL;
                const qint64 now = Timestamp::now().micros();
                for (int n = 0; n < 9; ++n) {
                    // Nine answers over three days: n = 0 to 4 today, 5 and 6 yesterday, 7 and 8
                    // the day before. They all answer the same question, and each has an id of its
                    // own.
                    const qint64 when = n < 5 ? now : now - (n < 7 ? 1 : 2) * day;
                    answers.push_back(Attempt{.id = newId(),
                                              .childId = kid.id,
                                              .pack = "cogat-l7",
                                              .itemId = "q0",
                                              .section = "verbal_analogies",
                                              .chosen = "A",
                                              .correct = true,
                                              .ms = 1000,
                                              .answeredAt = Timestamp::fromMicros(when)});
                }
                state->store().addAttempts(answers);
            }
        }
    }
    // The children were written past the state, straight into its store. Loading here makes them
    // appear in children(), which the choice below reads.
    syncWait(state->loadHousehold());
    if (who != u"intro") {
        // Past the intro, so no children shows the chooser's own welcome.
        state->markIntroSeen();
    }
    if (home) {
        // Choosing is waited for, so the home is complete before any QML sees the state. front()
        // needs at least one child, so these screens must be asked for with --children 1 or more.
        syncWait(state->choose(state->children().front()));
    }
    return state;
}

}  // namespace

// A photo for the editor's shots: a child-like drawing of a face on a sky, made square and
// small as a profile photo is.
QString shotPhoto() {
    // The drawing is wider than high, 900 by 600, so that squareJpeg() has a picture to make
    // square, with the face in the middle of the width.
    QImage image(900, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x7F, 0xC8, 0xF2));
    sky.setColorAt(1, QColor(0xF6, 0xD4, 0x8C));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0xF2, 0xC0, 0x94));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(450, 330), 190, 210);
    painter.setBrush(QColor(0x5A, 0x3A, 0x22));
    // The hair is drawn over the face and before the eyes. QPainter counts angles in sixteenths of
    // a degree from three o'clock anticlockwise, so 0 to 180 * 16 is the upper half of the
    // ellipse.
    painter.drawChord(QRectF(255, 110, 390, 300), 0, 180 * 16);
    painter.setBrush(QColor(0x33, 0x2A, 0x22));
    painter.drawEllipse(QPointF(385, 330), 18, 22);
    painter.drawEllipse(QPointF(515, 330), 18, 22);
    // The mouth is an open line, so it needs a pen again and no brush. It starts at 200 degrees
    // and runs 140 degrees to 340, which is the lower part of the ellipse and so a smile.
    painter.setPen(QPen(QColor(0xB8, 0x4A, 0x3A), 10, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(390, 360, 120, 80), 200 * 16, 140 * 16);
    // Painting has to be finished before the image is encoded.
    painter.end();
    // squareJpeg() takes the bytes of an encoded picture, so the drawing is first written as a PNG
    // in memory. Its result becomes Base64 text because the photo of a ChildProfile is held as a
    // string.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return QString::fromLatin1(squareJpeg(png).toBase64());
}

// Works in three stages: read the options, prepare the state and a short QML text for the screen
// asked for, then load that text into a view, act on it and grab it. Returns 0 when the picture is
// written and 1 when something fails; wrong usage ends with the help text and code 2.
int main(int argc, char** argv) {
    // The flag is looked for by hand because the platform must be settled before QGuiApplication
    // is constructed, while the parser only runs after that.
    bool gpu = false;
    for (int i = 1; i < argc; ++i) {
        gpu = gpu || QByteArray(argv[i]) == "--gpu";
    }
    // A platform set by the caller wins over the offscreen default.
    if (!gpu && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Both names go into the paths that QStandardPaths returns, so they must be set before the
    // boot screen asks for its data folder.
    QGuiApplication::setApplicationName(QStringLiteral("Mindwick"));
    QGuiApplication::setOrganizationName(QStringLiteral("Mindwick"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a screen of Mindwick to a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("screen"),
        QStringLiteral("splash, error, gallery, intro, profiles, home or boot"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("WIDTHxHEIGHT"),
                                  QStringLiteral("size"), QStringLiteral("1280x720"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG to write."),
                                 QStringLiteral("file"));
    const QCommandLineOption palette(QStringLiteral("palette"), QStringLiteral("The palette."),
                                     QStringLiteral("name"), QStringLiteral("forest"));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("The night theme."));
    const QCommandLineOption calm(QStringLiteral("calm"),
                                  QStringLiteral("As if animations were switched off."));
    const QCommandLineOption text(
        QStringLiteral("text"), QStringLiteral("The error text of the error screen."),
        QStringLiteral("text"), QStringLiteral("assets/packs/index.json: cannot be read"));
    // The variable carries an underscore because a local called wait would hide the wait()
    // function that main calls further down.
    const QCommandLineOption wait_(QStringLiteral("wait"),
                                   QStringLiteral("Milliseconds to let the screen settle."),
                                   QStringLiteral("ms"), QStringLiteral("600"));
    // Its value is never read, as the flag was already found in argv. It is declared so that the
    // parser accepts it instead of ending with an unknown option.
    const QCommandLineOption gpuOption(QStringLiteral("gpu"),
                                       QStringLiteral("Render on the display's GPU."));
    const QCommandLineOption step(QStringLiteral("step"),
                                  QStringLiteral("The practice page: directions, question, "
                                                 "feedback, wrong or end."),
                                  QStringLiteral("page"), QStringLiteral("question"));
    const QCommandLineOption young(QStringLiteral("young"),
                                   QStringLiteral("A pack for children who do not read yet."));
    const QCommandLineOption layout(
        QStringLiteral("layout"),
        QStringLiteral("Practice with a picture question: matrix2x2, row, steps, image, none or "
                       "listen."),
        QStringLiteral("layout"));
    const QCommandLineOption pictures(QStringLiteral("pictures"),
                                      QStringLiteral("Picture style: drawings, testDay or "
                                                     "realistic."),
                                      QStringLiteral("style"), QStringLiteral("drawings"));
    const QCommandLineOption packOption(
        QStringLiteral("pack"), QStringLiteral("Practice in this pack folder (a generated pack)."),
        QStringLiteral("folder"));
    // The default of 3 holds for practice with --pack only. The household screens and the test
    // check isSet() and fall back to grades 1 and 4 themselves.
    const QCommandLineOption gradeOption(QStringLiteral("grade"),
                                         QStringLiteral("The child's grade for --pack: K, 1, ..."),
                                         QStringLiteral("grade"), QStringLiteral("3"));
    const QCommandLineOption sectionOption(QStringLiteral("section"),
                                           QStringLiteral("The section of --pack to practise."),
                                           QStringLiteral("key"));
    const QCommandLineOption skipOption(QStringLiteral("skip"),
                                        QStringLiteral("Questions to answer before the shot."),
                                        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption kindOption(QStringLiteral("kind"),
                                        QStringLiteral("The practice test's kind."),
                                        QStringLiteral("kind"));
    const QCommandLineOption childrenOption(QStringLiteral("children"),
                                            QStringLiteral("Children in the household."),
                                            QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption updateOption(
        QStringLiteral("update"),
        QStringLiteral("What the update check finds: available, downloading, ready, latest or "
                       "failed."),
        QStringLiteral("finds"));
    const QCommandLineOption clickOption(QStringLiteral("click"),
                                         QStringLiteral("Press this element first."),
                                         QStringLiteral("key"));
    const QCommandLineOption scrollOption(
        QStringLiteral("scroll"),
        QStringLiteral("Scrolls the largest scrolling page this far down before the shot."),
        QStringLiteral("pixels"));
    parser.addOptions(
        {size,         out,          palette,       dark,       calm,           text,
         wait_,        gpuOption,    step,          young,      layout,         pictures,
         packOption,   gradeOption,  sectionOption, skipOption, childrenOption, clickOption,
         updateOption, scrollOption, kindOption});
    // Ends the program itself on --help or on an option it does not know, so the code below sees
    // valid option names only. The values are still unchecked.
    parser.process(app);

    const QString screen = parser.positionalArguments().value(0);
    // "1280x720" splits into 1280 and 720. A missing or unreadable part becomes 0 and is caught by
    // the lower limit of 100, so a malformed size leads to the help text.
    const QStringList wh = parser.value(size).split(u'x');
    const int width = wh.value(0).toInt();
    const int height = wh.value(1).toInt();
    if (screen.isEmpty() || width < 100 || height < 100) {
        parser.showHelp(2);
    }
    const QString outFile = parser.isSet(out) ? parser.value(out) : screen + QStringLiteral(".png");

    // The folder beside the program holds both the QML modules and the shipped packs. It is found
    // from the program's own path, so the current directory does not matter.
    const QString dataFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    platform::PlatformServices services;
    services.dataFolder = dataFolder;
    platform::DesktopLook look;
    look.reduceMotion = parser.isSet(calm);
    look.prefersDark = parser.isSet(dark);
    // The look is captured by value, so the function does not depend on the local variable.
    services.desktopLook = [look] { return look; };

    // Objects are destroyed in reverse order of declaration, so the household state closes its
    // store before the temporary folder below it is removed.
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    QString editedChild;
    std::unique_ptr<PracticeSession> session;
    std::unique_ptr<TestSession> testSession;
    // The test's clock, moved on by the steps.
    static std::chrono::milliseconds testNow{1'000'000};
    // Holds the state for the test, practice and editor screens, while the household screens fill
    // the state pointer above. The context property shotState later takes whichever of the two was
    // set.
    testing::StateFixture practice;
    QByteArray qml;
    const QByteArray theme = "Theme.palette = '" + parser.value(palette).toUtf8() +
                             "'; Theme.appearance = '" + (parser.isSet(dark) ? "dark" : "light") +
                             "'";
    if (screen == u"splash") {
        qml = "import Mindwick\nSplashScreen {}\n";
    } else if (screen == u"error") {
        qml = "import Mindwick\nStartErrorScreen { errorText: shotText }\n";
    } else if (screen == u"gallery") {
        qml = "import Mindwick\nGallery { Component.onCompleted: { " + theme + " } }\n";
    } else if (screen == u"intro" || screen == u"profiles" || screen == u"home" ||
               screen == u"version" || screen == u"parent" || screen == u"missing" ||
               screen == u"report" || screen == u"help" || screen == u"suggestions") {
        // Several screens share a household: the parent screen uses that of "profiles", help and
        // suggestions use that of "home". A report adds its step to the name, giving "report-busy"
        // when no step is given; --step has "question" as its default, hence the isSet() test.
        const QString who =
            screen == u"parent" ? QStringLiteral("profiles")
            : screen == u"report"
                ? QStringLiteral("report-") +
                      (parser.isSet(step) ? parser.value(step) : QStringLiteral("busy"))
            : screen == u"help" || screen == u"suggestions" ? QStringLiteral("home")
                                                            : screen;
        state = fixtureState(
            dir, who, parser.value(childrenOption).toInt(),
            parser.isSet(gradeOption) ? parser.value(gradeOption) : QStringLiteral("1"),
            dataFolder + QStringLiteral("/packs"), parser.value(updateOption));
        // An unknown palette name falls back to forest instead of failing.
        state->setPalette(paletteNamed(parser.value(palette)).value_or(AppPalette::forest));
        state->setAppearance(parser.isSet(dark) ? ThemeMode::dark : ThemeMode::light);
        const QString finds = parser.value(updateOption);
        // A check by hand finds out for itself.
        if (screen != u"version" || finds == u"downloading" || finds == u"ready") {
            // Done before the QML is loaded, so the banner is there from the first frame. The
            // version tile is left unchecked for the other outcomes, because pressing it with
            // --click is what starts that check.
            reachUpdateState(state->updates(), finds);
        }
        // The version tile stands alone, so its text hands over the state and the theme itself,
        // while MindwickApp is given the state as a property. Pages laid over the app are pushed
        // through Qt.callLater, which puts them off until the current round of QML work is done.
        qml = screen == u"version"
                  ? "import QtQuick\nimport Mindwick\nRectangle {\n"
                    "color: Theme.background\n"
                    "Binding { target: AppScope; property: 'state'; value: shotState }\n"
                    "Component.onCompleted: { Theme.palette = shotState.palette; "
                    "Theme.appearance = shotState.appearance }\n"
                    "VersionTile { x: 24; y: 24; width: Math.min(parent.width - 48, 600) } }\n"
              : screen == u"parent"
                  ? "import QtQuick\nimport Mindwick\nMindwickApp { appState: shotState\n"
                    "Component.onCompleted: Qt.callLater(() => Nav.push(Nav.host.parentScreen)) }\n"
              : screen == u"help"
                  ? "import QtQuick\nimport Mindwick\nMindwickApp { appState: shotState\n"
                    "Component { id: page; HelpAtHomeScreen {} }\n"
                    "Component.onCompleted: Qt.callLater(() => Nav.push(page)) }\n"
              : screen == u"suggestions"
                  ? "import QtQuick\nimport Mindwick\nMindwickApp { appState: shotState\n"
                    "Component { id: page; SuggestionsScreen {} }\n"
                    "Component.onCompleted: Qt.callLater(() => Nav.push(page)) }\n"
              : screen == u"report"
                  ? "import QtQuick\nimport Mindwick\nMindwickApp { appState: shotState\n"
                    "Component { id: report; ProgressScreen {} }\n"
                    "Component.onCompleted: Qt.callLater(() => Nav.push(report, "
                    "{ childId: shotState.children[0].id })) }\n"
                  : "import Mindwick\nMindwickApp { appState: shotState }\n";
    } else if (screen == u"test") {
        const QString packDir = parser.isSet(packOption)
                                    ? parser.value(packOption)
                                    : dataFolder + QStringLiteral("/packs/cogat-l10");
        // The folder name serves as the slug, so a pack given with --pack must lie in a folder
        // named after it. The part before the first dash becomes the child's test: "nnat-c" gives
        // "nnat".
        const QString slug = QDir(packDir).dirName();
        if (!copyFolder(packDir, practice.packFolder(slug))) {
            std::fprintf(stderr, "shots: cannot copy %s\n", qPrintable(packDir));
            return 1;
        }
        // The pack has to be in place before this call, which opens the state with that slug.
        AppState& testing = practice.open({slug});
        syncWait(testing.choose(practice.addChild(
            "Ada", slug.section(u'-', 0, 0),
            parser.isSet(gradeOption) ? parser.value(gradeOption) : QStringLiteral("4"))));
        state.reset();
        testing.setPalette(paletteNamed(parser.value(palette)).value_or(AppPalette::forest));
        testing.setAppearance(parser.isSet(dark) ? ThemeMode::dark : ThemeMode::light);
        const QString kindName = parser.isSet(kindOption) ? parser.value(kindOption) : "mini";
        TestKind kind = TestKind::mini;
        // A name that matches no kind leaves the mini test chosen.
        for (const TestKind k : kTestKinds) {
            if (nameOf(k) == kindName) {
                kind = k;
            }
        }
        // A fixed seed makes the random choices repeatable, so the same command can give the same
        // test again.
        std::mt19937 random(3);
        // The clock passed in reads testNow, which is static and so needs no capture. Time in the
        // test moves only when the code below moves it, however long the rendering takes.
        testSession = std::make_unique<TestSession>(
            testing, kind, buildTest(*testing.pack(), kind, {}, false, random),
            [] { return testNow; }, 0);
        const QString page = parser.value(step);
        TestSession& test = *testSession;
        // A session that none of these branches touches stays at its introduction, which is the
        // page for "intro".
        if (page == u"question" || page == u"warning") {
            test.startSection();
            test.pick(QStringLiteral("B"));
            if (page == u"warning" && test.counting()) {
                // Moves the clock so that 25 seconds remain: with 300 left it advances by 275. The
                // clock alone tells the session nothing, so tick() has to follow. A section
                // without a countdown has no time to run down and is left as it is.
                testNow += std::chrono::seconds(test.secondsLeft() - 25);
                test.tick();
            }
        } else if (page == u"results") {
            // The first section answered, the second run out of time on its second question,
            // the rest answered.
            for (int part = 0; test.phase() == u"intro"; ++part) {
                // Each pass plays one section, and the loop ends when the session no longer
                // returns to an introduction. The phase is asked again after each step, so the
                // numbers of sections and questions need not be known here.
                test.startSection();
                for (int i = 0; test.phase() == u"question"; ++i) {
                    // Answer times repeat 7, 8, 9, 10 and 11 seconds, and every third question
                    // gets B instead of A, so neither the times nor the answers are all alike.
                    testNow += std::chrono::seconds(7 + i % 5);
                    test.pick(i % 3 == 2 ? QStringLiteral("B") : QStringLiteral("A"));
                    // In the second section the second question is picked but not confirmed with
                    // next(); the clock then jumps to the end of the time. After tick() the
                    // section is over, so the inner loop is left and the outer one looks at the
                    // phase again.
                    if (part == 1 && i == 1 && test.counting()) {
                        testNow += std::chrono::seconds(test.secondsLeft());
                        test.tick();
                        break;
                    }
                    test.next();
                }
            }
            // Saving finishes through the event loop, so events are handled until the phase
            // changes. Each call spends at most 50 ms before the phase is looked at again.
            while (test.phase() == u"saving") {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
        }
        qml = page == u"results"
                  ? "import QtQuick\nimport Mindwick\nItem {\n"
                    "Binding { target: AppScope; property: 'state'; value: shotState }\n"
                    "Component.onCompleted: { Theme.palette = shotState.palette; "
                    "Theme.appearance = shotState.appearance }\n"
                    "TestResultsScreen { anchors.fill: parent; session: shotTest } }\n"
                  : "import QtQuick\nimport Mindwick\nItem {\n"
                    "Binding { target: AppScope; property: 'state'; value: shotState }\n"
                    "Component.onCompleted: { Theme.palette = shotState.palette; "
                    "Theme.appearance = shotState.appearance }\n"
                    "TestScreen { anchors.fill: parent; session: shotTest } }\n";
    } else if (screen == u"practice") {
        static const QStringList layouts{"matrix2x2", "row", "steps", "image", "none", "listen"};
        // The position in this list is also the index into kLayoutSections, so the two must keep
        // the same order. It is -1 for a missing or an unknown layout, and only the unknown one is
        // refused.
        const qsizetype shown = layouts.indexOf(parser.value(layout));
        if (parser.isSet(layout) && shown < 0) {
            parser.showHelp(2);
        }
        // A generated pack is copied in as the packaged pack of its name.
        const QString packDir = parser.value(packOption);
        const QString slug =
            packDir.isEmpty() ? QStringLiteral("cogat-l9") : QDir(packDir).dirName();
        // The pack comes from one of three places, in this order: the folder given, a drawn pack
        // with picture questions when a layout is named, or a plain one for a single section.
        // --young affects the two drawn kinds only.
        if (!packDir.isEmpty()) {
            if (!copyFolder(packDir, practice.packFolder(slug))) {
                std::fprintf(stderr, "shots: cannot copy %s\n", qPrintable(packDir));
                return 1;
            }
        } else if (shown >= 0) {
            testing::writePicturePack(practice.packFolder("cogat-l9"), "cogat-l9",
                                      !parser.isSet(young));
        } else {
            writeSectionPack(practice.packFolder("cogat-l9"), "cogat-l9", 5, !parser.isSet(young));
        }
        AppState& practising = practice.open({slug});
        practising.setPictures(
            pictureStyleNamed(parser.value(pictures)).value_or(PictureStyle::drawings));
        syncWait(practising.choose(practice.addChild(
            "Ada", packDir.isEmpty() ? QStringLiteral("cogat") : slug.section(u'-', 0, 0),
            packDir.isEmpty() ? QStringLiteral("3") : parser.value(gradeOption))));
        state.reset();
        AppState* target = &practising;
        target->setPalette(paletteNamed(parser.value(palette)).value_or(AppPalette::forest));
        target->setAppearance(parser.isSet(dark) ? ThemeMode::dark : ThemeMode::light);
        PracticeSession::Options options;
        // A section named by the caller comes first, then the one that shows the layout, then
        // verbal analogies.
        options.section = parser.isSet(sectionOption) ? parser.value(sectionOption)
                          : shown >= 0                ? testing::kLayoutSections[shown]
                                                      : QStringLiteral("verbal_analogies");
        session = std::make_unique<PracticeSession>(*target, options, nullptr, std::mt19937(2));
        const QString page = parser.value(step);
        // The session opens on its directions, and the first next() moves to the first question.
        // Skipped questions are answered with A, since each is answered before moving on, and
        // skipping stops at the last question however large N is.
        if (page != u"directions") {
            session->next();
            for (int i = 0; i < parser.value(skipOption).toInt() && !session->last(); ++i) {
                session->choose(QStringLiteral("A"));
                session->next();
            }
        }
        if (page == u"feedback" || page == u"wrong") {
            // The two steps differ only in the letter chosen. There is no next() afterwards, so
            // the page stays on the answered question.
            session->choose(page == u"wrong" ? QStringLiteral("B") : QStringLiteral("A"));
        }
        if (page == u"end" || page == u"report") {
            // Plays the round to its end with every fourth answer B: in a round of eight these are
            // the fourth and the eighth. The report step needs the same finished round and is
            // unfolded once the view exists.
            for (int i = 0; i < session->size(); ++i) {
                session->choose(i % 4 == 3 ? QStringLiteral("B") : QStringLiteral("A"));
                session->next();
            }
        }
        qml =
            "import QtQuick\nimport Mindwick\nItem {\n"
            "Binding { target: AppScope; property: 'state'; value: shotState }\n"
            "Component.onCompleted: { Theme.palette = shotState.palette; "
            "Theme.appearance = shotState.appearance }\n"
            "PracticeScreen { anchors.fill: parent; session: shotSession } }\n";
    } else if (screen == u"editor") {
        // Saturday 7 March 2026, so the date picker and the dates shown are always the same.
        AppState& household = practice.open({});
        household.setClock(
            [] { return Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 7), QTime(10, 0))); });
        const QString page = parser.value(step);
        // Only these steps edit an existing child. For the others editedChild stays empty, and the
        // editor opens for a new one.
        if (page == u"filled" || page == u"photo" || page == u"delete") {
            const ChildProfile ada{
                .id = newId(),
                .nickname = QStringLiteral("Ada"),
                .avatar = QStringLiteral("fox"),
                .photo = page == u"photo" ? std::optional<QString>(shotPhoto()) : std::nullopt,
                .grade = QStringLiteral("1"),
                .test = QStringLiteral("olsat"),
                .testDate = QDate(2026, 10, 17),
                .createdAt = Timestamp::now()};
            // The child is stored and the household loaded before the id is handed to QML, so the
            // editor can find the child by it.
            household.store().saveChild(ada);
            syncWait(household.loadHousehold());
            editedChild = ada.id;
        }
        household.setPalette(paletteNamed(parser.value(palette)).value_or(AppPalette::forest));
        household.setAppearance(parser.isSet(dark) ? ThemeMode::dark : ThemeMode::light);
        qml =
            "import QtQuick\nimport Mindwick\nItem {\n"
            "Binding { target: AppScope; property: 'state'; value: shotState }\n"
            "Component.onCompleted: { Theme.palette = shotState.palette; "
            "Theme.appearance = shotState.appearance }\n"
            "ChildEditorScreen { anchors.fill: parent; childId: shotChild } }\n";
    } else if (screen == u"boot") {
        // Test mode must come before the removal: it points QStandardPaths at a separate test
        // location, so the folder deleted next is not the one that holds a user's real household.
        // Deleting it makes each boot shot start from nothing.
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        qml = "import Mindwick\nMain {}\n";
    } else {
        // showHelp() ends the program, so the code below always has a QML text to load.
        parser.showHelp(2);
    }

    // The view is declared after the states and sessions and is therefore destroyed before them,
    // so no QML binding outlives the objects it reads.
    QQuickView view;
    // The root item takes the size of the view, so the QML texts need no width or height of their
    // own.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    QQmlEngine* engine = view.engine();
    // The services, the import path and the context properties all have to be set before the
    // component is created, because the QML looks up its modules when it is compiled and reads the
    // properties when its bindings first run.
    services.attachTo(engine);
    engine->addImportPath(dataFolder);
    engine->rootContext()->setContextProperty(QStringLiteral("shotText"), parser.value(text));
    // Screens without a household, such as the splash, leave both unset, and the property is then
    // null.
    engine->rootContext()->setContextProperty(QStringLiteral("shotState"),
                                              state ? state.get() : practice.state.get());
    engine->rootContext()->setContextProperty(QStringLiteral("shotSession"), session.get());
    engine->rootContext()->setContextProperty(QStringLiteral("shotTest"), testSession.get());
    engine->rootContext()->setContextProperty(QStringLiteral("shotChild"), editedChild);
    auto* component = new QQmlComponent(engine, &view);
    // The text is compiled from memory, and the address given with it is the base for relative
    // names inside it. It ends in a slash so that it counts as the data folder itself and not as a
    // file beside it.
    component->setData(qml, QUrl::fromLocalFile(dataFolder + QStringLiteral("/")));
    // create() is only tried on a component that compiled. Either way a missing root leads to the
    // error list, which names the QML problem on stderr.
    QObject* root = component->isReady() ? component->create() : nullptr;
    if (!root) {
        for (const QQmlError& e : component->errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        }
        return 1;
    }
    view.setContent(component->url(), component, root);
    view.show();
    if (screen == u"practice" && parser.value(step) == u"report") {
        // Unfold the grown-ups' report.
        QList<QQuickItem*> queue{view.contentItem()};
        // Walks the item tree level by level and opens each item with the matching object name. No
        // wait is needed here, because the one before the grab gives the report time to unfold.
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->objectName() == u"round-report") {
                item->setProperty("open", true);
            }
            queue.append(item->childItems());
        }
    }
    if (parser.isSet(clickOption)) {
        // Gives deferred work, such as a page pushed with Qt.callLater, time to finish, so that
        // its elements exist when they are searched for.
        wait(300);
        QQuickItem* target = nullptr;
        QList<QQuickItem*> queue{view.contentItem()};
        while (!queue.isEmpty() && !target) {
            QQuickItem* item = queue.takeFirst();
            // The first match level by level wins, so of two elements with the same name the one
            // nearer the root is pressed.
            if (item->objectName() == parser.value(clickOption)) {
                target = item;
            }
            queue.append(item->childItems());
        }
        // Calls the element's clicked signal by name instead of sending a mouse event, so its
        // position on the screen does not matter. An element without such a signal is reported
        // like one that was not found.
        if (!target || !QMetaObject::invokeMethod(target, "clicked")) {
            std::fprintf(stderr, "shots: nothing to press called %s\n",
                         qPrintable(parser.value(clickOption)));
            return 1;
        }
    }
    // These steps depend on the finished editor, so they come after the view is shown. The open
    // dialogs are part of the picture because nothing closes them before the grab.
    if (screen == u"editor") {
        QObject* top = view.rootObject();
        const QString page = parser.value(step);
        if (page == u"error") {
            // The editor object is found by its type in the QML tree. Saving is waited for, so the
            // complaint about the nickname is already set when the screen settles.
            auto* editor = top->findChild<ChildEditor*>();
            editor->setNickname(QStringLiteral("ada@example.org"));
            syncWait(editor->save());
        } else if (page == u"delete") {
            QMetaObject::invokeMethod(top->findChild<QObject*>(QStringLiteral("delete-dialog")),
                                      "open");
        } else if (page == u"list") {
            // The list belongs to the field as its popup property, so it is reached through that
            // and opened directly, without a press.
            auto* grade = top->findChild<QObject*>(QStringLiteral("grade"));
            QMetaObject::invokeMethod(grade->property("popup").value<QObject*>(), "open");
        } else if (page == u"date") {
            // A function written in QML takes its arguments as QVariant, so the strings are
            // wrapped to match. The second date is the day the household's clock was set to.
            QMetaObject::invokeMethod(top->findChild<QObject*>(QStringLiteral("date-picker")),
                                      "openAt", Q_ARG(QVariant, QStringLiteral("2026-03-20")),
                                      Q_ARG(QVariant, QStringLiteral("2026-03-07")),
                                      Q_ARG(QVariant, QStringLiteral("2028-01-01")));
        }
    }
    if (parser.isSet(scrollOption)) {
        // Lets the layout settle, since both the choice of page and the limit of the scrolling
        // depend on measured sizes.
        wait(300);
        QQuickItem* page = nullptr;
        QList<QQuickItem*> queue{view.contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            // The class is tested by name because QQuickFlickable is not part of Qt's public
            // headers; list and grid views derive from it and match too. The greatest area wins,
            // which prefers the page over small lists inside it, and of equal areas the first
            // found is kept.
            if (item->isVisible() && item->inherits("QQuickFlickable") &&
                (!page || item->width() * item->height() > page->width() * page->height())) {
                page = item;
            }
            queue.append(item->childItems());
        }
        if (page) {
            // The furthest scroll is the content height less the visible height: 1500 high in a
            // page of 700 gives 800, so a request for 2000 stops at 800. Content shorter than the
            // page gives 0, and nothing moves.
            const double most =
                std::max(0.0, page->property("contentHeight").toDouble() - page->height());
            page->setProperty("contentY", std::min(most, parser.value(scrollOption).toDouble()));
        }
    }
    // The real start-up takes its time, so boot has a fixed wait and ignores --wait. The other
    // screens use the option, which has to cover any animation that a press or a dialog has just
    // begun.
    wait(screen == u"boot" ? 2600 : parser.value(wait_).toInt());
    const QImage image = view.grabWindow();
    // An empty grab is treated like a failed save. No format is named, so Qt picks it from the
    // file's extension.
    if (image.isNull() || !image.save(outFile)) {
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(outFile));
        return 1;
    }
    // The path goes to stdout and the errors to stderr, so a script can read where the picture was
    // written.
    std::printf("%s\n", qPrintable(outFile));
    return 0;
}
