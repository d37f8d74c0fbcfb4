/*
 * Runs AppState on a complete household: temporary folders, a loopback website, recording voices
 * and a scripted connectivity service, with the clock standing at kNow unless a test sets another.
 * A test stores children or settings, calls the state through Household, waits for the returned
 * tasks and then compares memory, store and the count of changed() signals. Household::open()
 * builds a new AppState over the same folders, which shows what a restart would find. Work set off
 * by library signals returns no task to the test, so such results are polled with the QTRY macros.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

#include "app_state.h"
#include "clip_read_aloud.h"
#include "fake_voice_parts.h"
#include "household_fixture.h"
#include "http_server.h"
#include "json_edit.h"
#include "pack_fixture.h"
#include "site_fixture.h"
#include "wait.h"
#include "zip_builder.h"

using namespace mindwick;
using namespace mindwick::testing;
using namespace std::chrono_literals;

namespace {

using platform::ConnectionType;

// 2026-12-15T15:00:00Z: 10:00 in New York.
const Timestamp kNow = Timestamp::fromMicros(1'797'346'800'000'000);

// A negative count gives a time before kNow. The widening to 64 bits matters: one day is 1,440
// minutes or 86,400,000,000 microseconds, which does not fit a 32-bit int.
Timestamp minutesAfterNow(int minutes) {
    return Timestamp::fromMicros(kNow.micros() + qint64(minutes) * 60'000'000);
}

// The test name is free text, so a child with an unknown test such as "iq" can be built. Each call
// gets a new id unless one is passed; passing an existing id makes an edited version of that
// child.
ChildProfile kid(const QString& nickname, const QString& test, const QString& grade,
                 const QString& id = newId()) {
    return ChildProfile{.id = id,
                        .nickname = nickname,
                        .avatar = QStringLiteral("owl"),
                        .photo = std::nullopt,
                        .grade = grade,
                        .test = test,
                        .testDate = std::nullopt,
                        .createdAt = kNow};
}

// Whether the answer counts as right comes from the flag alone; the chosen letter stays "A" either
// way. A negative minute places the answer before kNow.
Attempt answer(const QString& childId, const QString& pack, const QString& itemId, bool correct,
               int minute, const QString& section = QStringLiteral("verbal_analogies")) {
    return Attempt{.id = newId(),
                   .childId = childId,
                   .pack = pack,
                   .itemId = itemId,
                   .section = section,
                   .chosen = QStringLiteral("A"),
                   .correct = correct,
                   .ms = 3000,
                   .answeredAt = minutesAfterNow(minute)};
}

// A voice that records what is asked of it.
class FakeVoice final : public ReadAloud {
  public:
    // say() and stop() never suspend, so the calls are recorded by the time they return, even when
    // the caller does not wait for the task.
    FakeVoice(QString locale, double rate) : locale(std::move(locale)), rate(rate) {}
    std::optional<QString> saying() const override { return std::nullopt; }
    double progress() const override { return 0.0; }
    QCoro::Task<void> say(QString text) override {
        said.append(text);
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }

    // Locale and rate cannot change after construction, so a new rate has to show up as another
    // voice in Household::voices.
    const QString locale;
    const double rate;
    QStringList said;
    int stops = 0;
};

// A connectivity service with three switches. `available` answers whether there is a service at
// all, `fails` makes the question itself throw, and `types` is the answer otherwise.
class FakeConnectivity final : public platform::Connectivity {
  public:
    bool isAvailable() const override { return available; }
    std::vector<ConnectionType> current() const override {
        if (fails) {
            throw std::runtime_error("no answer");
        }
        return types;
    }
    bool available = true;
    bool fails = false;
    std::vector<ConnectionType> types{ConnectionType::wifi};
};

// A disk that takes no write (full, or failing).
class RefusingPrefs final : public PrefsStore {
  public:
    explicit RefusingPrefs(const QString& path) : PrefsStore(path) {}
    // Reading is not overridden, so a store on top of this opens and reads normally and meets the
    // StoreError at its first write or removal.
    void set(const QString&, const QByteArray&, std::optional<qint64>) override { refuse(); }
    void remove(const QString&) override { refuse(); }

  private:
    [[noreturn]] static void refuse() {
        throw StoreError(QStringLiteral("preferences step failed: database or disk is full"));
    }
};

// Packaged cogat-l7 and cogat-l8, a damaged shipped nnat-b, an installed-packs folder, a
// loopback website whose catalogue offers olsat-b, and an application-support folder.
struct Household {
    // Members are destroyed in reverse order, so the declaration order matters: the state goes
    // first, while the voices, connectivity, website and folders it works with still exist, and
    // the folder is deleted last.
    QTemporaryDir dir;
    HttpServer site;
    std::shared_ptr<FakeConnectivity> connectivity = std::make_shared<FakeConnectivity>();
    QList<std::shared_ptr<FakeVoice>> voices;
    std::unique_ptr<AppState> state;

    Household() {
        writeFile(path("data/assets/packs/index.json"),
                  catalogueOf({catalogueEntry("cogat-l7", "1"), catalogueEntry("cogat-l8", "1")}));
        writePack(path("data/assets/packs/cogat-l7"), "cogat-l7", "CogAT 7");
        writePack(path("data/assets/packs/cogat-l8"), "cogat-l8", "CogAT 8");
        writeFile(path("data/packs/index.json"), catalogueOf({catalogueEntry("nnat-b", "1")}));
        writePack(path("data/packs/nnat-b"), "nnat-b", "NNAT B");
        // Overwrites the good file from writePack with JSON that breaks off. The pack is still
        // listed in the shipped catalogue, so the damage shows when the pack is read and not
        // before.
        writeFile(path("data/packs/nnat-b/items.json"), "[{\"id\": ");
        QDir().mkpath(path("installed"));
        QDir().mkpath(path("support"));
        // The server has to run before open(), which asks it for its address, and publish() comes
        // before open() so that the first refresh already finds olsat-b.
        site.start();
        publish("olsat-b", "1", "OLSAT B");
        open();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Offers a pack on the website, with a catalogue listing only it.
    void publish(const QString& slug, const QString& version, const QString& title) {
        // The same bytes are served and given to catalogueEntry, so the entry is made for exactly
        // this zip. Publishing again replaces the whole catalogue, so an earlier slug is no longer
        // offered.
        const QByteArray zip = makeZip(packFiles(slug, title));
        site.set("/packs/" + slug + ".zip", okRoute(zip));
        site.set("/packs/index.json", okRoute(catalogueOf({catalogueEntry(slug, version, zip)})));
    }

    // A fresh app state over the same folders, as after a restart; `prefs` replaces the
    // preferences database.
    void open(std::unique_ptr<PrefsStore> prefs = nullptr) {
        // The old state is destroyed before the new store is opened, so two stores are not open on
        // the same preferences file at once.
        state.reset();
        auto library = PackLibrary::open(AssetReader(path("data")), path("data/packs"),
                                         path("installed"), site.url());
        library->setInactivityTimeout(2000);
        state = std::make_unique<AppState>(
            std::move(library),
            prefs ? LocalStore::open(std::move(prefs), path("support/") + LocalStore::kSafeCopyFile)
                  : LocalStore::openIn(path("support")),
            std::make_unique<AppUpdates>(std::make_unique<NoUpdater>()),
            std::make_unique<NoReminders>(),
            [this](QString locale, double rate) {
                // Shared with the state, so a test can still read what was said to a voice, and
                // how often it was stopped, after the state has replaced it. The list is not
                // emptied by open(), so counts run on across restarts.
                auto voice = std::make_shared<FakeVoice>(locale, rate);
                voices.append(voice);
                return voice;
            },
            connectivity);
        // The clock is replaced before any household is loaded, because the load may record the
        // current time as the first opening. Waiting for the refresh means a test does not begin
        // with the catalogue half read.
        state->setClock([] { return kNow; });
        testing::wait(state->library().refresh());
    }

    AppState& operator*() { return *state; }
    AppState* operator->() { return state.get(); }

    // Stores a child and loads the household.
    ChildProfile add(const ChildProfile& profile) {
        // Writes to the store directly instead of through AppState::saveChild, which would also
        // start downloading the child's pack. The load that follows emits changed(), so tests
        // create their signal spy after this call or clear it.
        state->store().saveChild(profile);
        testing::wait(state->loadHousehold());
        return profile;
    }

    void choose(const std::optional<ChildProfile>& child) { testing::wait(state->choose(child)); }
};

// One row of answers for the mistakes table: pack, item, right or wrong, minute after now.
struct Answer {
    QString pack;
    QString item;
    bool correct = false;
    int minute = 0;
};

// Keeps the order of the keys in the object, which lets settingsWriting check the order as well as
// the names.
QStringList keyList(const Json& object) {
    QStringList keys;
    for (const std::string& key : keysOf(object)) {
        keys.append(QString::fromStdString(key));
    }
    return keys;
}

QStringList idsOf(const std::vector<const Item*>& items) {
    QStringList ids;
    for (const Item* item : items) {
        ids.append(item->id);
    }
    return ids;
}

}  // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace that holds Answer.
Q_DECLARE_METATYPE(QList<Answer>)

class TestAppState : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Settings keep times in local form without a zone, so the expected strings hold only in a
        // fixed zone. tzset() makes the C library take up the changed variable before the first
        // test converts a time.
        qputenv("TZ", "America/New_York");
        tzset();
    }

    // The settings map --------------------------------------------------------------------

    void settingsReading_data() {
        // A known picture style wins. Otherwise the old blackAndWhite key gives testDay, but just
        // for a literal true, and drawings is the fallback. Unknown names and wrong types are
        // tolerated for pictures, appearance and palette, and rateAsks loses its fraction toward
        // zero: 2.9 gives 2 and -1.5 gives -1.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<QString>("palette");
        QTest::addColumn<int>("rateAsks");

        QTest::newRow("empty") << QByteArray("{}") << "drawings"
                               << "system"
                               << "forest" << 0;
        QTest::newRow("legacy black and white")
            << QByteArray(R"({"blackAndWhite": true})") << "testDay"
            << "system"
            << "forest" << 0;
        QTest::newRow("legacy needs the literal true")
            << QByteArray(R"({"blackAndWhite": "true"})") << "drawings"
            << "system"
            << "forest" << 0;
        QTest::newRow("style wins over legacy")
            << QByteArray(R"({"pictures": "realistic", "blackAndWhite": true})") << "realistic"
            << "system"
            << "forest" << 0;
        QTest::newRow("unknown style falls to legacy")
            << QByteArray(R"({"pictures": "sepia", "blackAndWhite": true})") << "testDay"
            << "system"
            << "forest" << 0;
        QTest::newRow("unknown names are absent")
            << QByteArray(R"({"appearance": "dim", "palette": 7, "pictures": [1]})") << "drawings"
            << "system"
            << "forest" << 0;
        QTest::newRow("known names")
            << QByteArray(R"({"appearance": "dark", "palette": "ocean", "pictures": "testDay"})")
            << "testDay"
            << "dark"
            << "ocean" << 0;
        QTest::newRow("asks truncated") << QByteArray(R"({"rateAsks": 2.9})") << "drawings"
                                        << "system"
                                        << "forest" << 2;
        QTest::newRow("negative asks truncated toward zero")
            << QByteArray(R"({"rateAsks": -1.5})") << "drawings"
            << "system"
            << "forest" << -1;
        QTest::newRow("nulls are absent")
            << QByteArray(R"({"readAloud": null, "rate": null, "rateAsks": null})") << "drawings"
            << "system"
            << "forest" << 0;
    }

    void settingsReading() {
        QFETCH(QByteArray, json);
        QFETCH(QString, pictures);
        QFETCH(QString, appearance);
        QFETCH(QString, palette);
        QFETCH(int, rateAsks);
        const Settings s = Settings::fromJson(Json::parse(json.toStdString()), 0.7);
        QCOMPARE(nameOf(s.pictures), pictures);
        QCOMPARE(nameOf(s.appearance), appearance);
        QCOMPARE(nameOf(s.palette), palette);
        QCOMPARE(s.rateAsks, rateAsks);
        // No row stores false, and the null in the last row counts as absent, so the default of on
        // has to come back each time.
        QVERIFY(s.readAloud);
        QCOMPARE(s.rate, 0.7);  // no stored rate keeps the current one
    }

    void settingsValues() {
        const Settings s = Settings::fromJson(Json::parse(R"({
            "readAloud": false, "autoPlay": false, "rate": 0.6, "introSeen": true,
            "firstOpened": "2025-03-03T08:15:00.000", "rateAskedAt": "not a time",
            "rateNever": true, "reminder": "7:05", "updateOnMobile": true})"));
        QVERIFY(!s.readAloud);
        QVERIFY(!s.autoPlay);
        QCOMPARE(s.rate, 0.6);
        QVERIFY(s.introSeen);
        QVERIFY(s.firstOpened.has_value());
        // The stored 08:15 carries no zone and is taken as New York time. On 3 March that is five
        // hours behind UTC, which gives 13:15.
        QCOMPARE(s.firstOpened->toIso(), QStringLiteral("2025-03-03T13:15:00.000Z"));
        // Text that is not a time reads as no time, while a number in a time field makes the whole
        // reading fail, as the wrong-type table shows for firstOpened.
        QVERIFY(!s.rateAskedAt.has_value());
        QVERIFY(s.rateNever);
        QVERIFY(s.reminder == (ReminderTime{7, 5}));
        QVERIFY(s.updateOnMobile);
    }

    void settingsOfTheWrongType_data() {
        // These keys are strict, unlike pictures, appearance and palette: a value of another type
        // throws. Even 0 for rateNever is refused and not read as false.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("read aloud as text") << QByteArray(R"({"readAloud": "yes"})");
        QTest::newRow("auto play as number") << QByteArray(R"({"autoPlay": 1})");
        QTest::newRow("rate as text") << QByteArray(R"({"rate": "fast"})");
        QTest::newRow("intro seen as text") << QByteArray(R"({"introSeen": "x"})");
        QTest::newRow("first opened as number") << QByteArray(R"({"firstOpened": 5})");
        QTest::newRow("asks as text") << QByteArray(R"({"rateAsks": "3"})");
        QTest::newRow("never as number") << QByteArray(R"({"rateNever": 0})");
        QTest::newRow("mobile as text") << QByteArray(R"({"updateOnMobile": "no"})");
        QTest::newRow("not an object") << QByteArray("[true]");
    }

    void settingsOfTheWrongType() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, Settings::fromJson(Json::parse(json.toStdString())));
    }

    void settingsWriting() {
        Settings s;
        s.pictures = PictureStyle::testDay;
        // The two times and the reminder are unset here and left out of the object, not written as
        // null. Once set, they take fixed places among the others instead of being appended.
        QCOMPARE(keyList(s.toJson()),
                 QStringList({"readAloud", "autoPlay", "rate", "pictures", "introSeen",
                              "appearance", "palette", "rateAsks", "rateNever", "updateOnMobile"}));
        QVERIFY(s.toJson()["pictures"] == "testDay");

        s.firstOpened = Timestamp::parseIso(u"2025-03-03T13:15:00Z");
        s.rateAskedAt = Timestamp::parseIso(u"2025-07-04T16:00:00.123456Z");
        s.reminder = ReminderTime{7, 5};
        const Json written = s.toJson();
        QCOMPARE(keyList(written),
                 QStringList({"readAloud", "autoPlay", "rate", "pictures", "introSeen",
                              "appearance", "palette", "firstOpened", "rateAsks", "rateAskedAt",
                              "rateNever", "reminder", "updateOnMobile"}));
        // Local time without a zone; microseconds only when there are some.
        QVERIFY(written["firstOpened"] == "2025-03-03T08:15:00.000");
        // In July New York is four hours behind UTC, so 16:00 becomes 12:00, whereas the March
        // time above moved by five hours.
        QVERIFY(written["rateAskedAt"] == "2025-07-04T12:00:00.123456");
        // Written with two digits for the hour, although reading also accepts "7:05".
        QVERIFY(written["reminder"] == "07:05");
        QVERIFY(Settings::fromJson(written) == s);
    }

    // Loading the household ----------------------------------------------------------------

    void firstLoadRecordsFirstOpened() {
        Household h;
        // Nothing is stored yet, so the load has to fill in firstOpened itself. It then saves the
        // complete settings, which is why the default picture style turns up in the store too.
        QVERIFY(h->store().settings().empty());
        QSignalSpy changed(h.state.get(), &AppState::changed);
        testing::wait(h->loadHousehold());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(h->settings().firstOpened, std::optional<Timestamp>(kNow));
        const Json stored = h->store().settings();
        QVERIFY(stored["firstOpened"] == kNow.toLocalIso().toStdString());
        QVERIFY(stored["pictures"] == "drawings");

        // A later run keeps the first time.
        h.open();
        // The clock moves one day on, so a second recording of the first opening would give a
        // different time and be noticed.
        h->setClock([] { return minutesAfterNow(60 * 24); });
        testing::wait(h->loadHousehold());
        QCOMPARE(h->settings().firstOpened, std::optional<Timestamp>(kNow));
        QVERIFY(h->store().settings()["firstOpened"] == kNow.toLocalIso().toStdString());
    }

    void legacyKeyIsReplacedOnSave() {
        Household h;
        // No firstOpened is stored, so loading leads to a save without any setter being called.
        // That save writes the settings under their present keys, and the old one disappears after
        // its meaning has been carried over to pictures.
        h->store().saveSettings(Json::parse(R"({"blackAndWhite": true})"));
        testing::wait(h->loadHousehold());
        QCOMPARE(h->pictures(), PictureStyle::testDay);
        const Json stored = h->store().settings();
        QVERIFY(!stored.contains("blackAndWhite"));
        QVERIFY(stored["pictures"] == "testDay");
    }

    void untouchedSettingsAreWrittenBack() {
        Household h;
        h->store().saveSettings(Json::parse(R"({"rateAsks": 3, "rateNever": true,
            "rateAskedAt": "2025-07-04T12:00:00.000", "reminder": "19:30",
            "updateOnMobile": true, "firstOpened": "2025-01-01T09:00:00.000"})"));
        testing::wait(h->loadHousehold());
        // One setter writes the whole map, so each value read at loading has to be part of what is
        // written. A field missing from either direction would be lost when a parent merely picks
        // a colour.
        h->setPalette(AppPalette::berry);
        const Json stored = h->store().settings();
        QVERIFY(stored["rateAsks"] == 3);
        QVERIFY(stored["rateNever"] == true);
        QVERIFY(stored["rateAskedAt"] == "2025-07-04T12:00:00.000");
        QVERIFY(stored["reminder"] == "19:30");
        QVERIFY(stored["updateOnMobile"] == true);
        QVERIFY(stored["firstOpened"] == "2025-01-01T09:00:00.000");
        QVERIFY(stored["palette"] == "berry");
    }

    void storedRateRemakesTheVoiceOnlyWhenItDiffers_data() {
        // A new state already has the rate 0.45, so storing that same number must not make a
        // voice. The stored 0.6 differs and makes one while the household loads.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("made");
        QTest::newRow("no rate") << QByteArray("{}") << 0;
        QTest::newRow("the current rate") << QByteArray(R"({"rate": 0.45})") << 0;
        QTest::newRow("another rate") << QByteArray(R"({"rate": 0.6})") << 1;
    }

    void storedRateRemakesTheVoiceOnlyWhenItDiffers() {
        QFETCH(QByteArray, json);
        QFETCH(int, made);
        Household h;
        h->store().saveSettings(Json::parse(json.toStdString()));
        testing::wait(h->loadHousehold());
        QCOMPARE(h.voices.size(), made);
        if (made) {
            QCOMPARE(h.voices.last()->rate, 0.6);
            QCOMPARE(h.voices.last()->locale, QStringLiteral("en-US"));
        }
    }

    void damagedSettingsFailTheLoadAndChangeNothing() {
        Household h;
        h->store().saveSettings(Json::parse(R"({"readAloud": "yes", "palette": "ocean"})"));
        QSignalSpy changed(h.state.get(), &AppState::changed);
        // The palette in the same object is valid, yet it must not be taken over: the settings are
        // read completely before any of them replaces the current ones. The first opening is not
        // recorded either, and no signal goes out.
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::wait(h->loadHousehold()));
        QCOMPARE(h->palette(), AppPalette::forest);
        QVERIFY(!h->settings().firstOpened.has_value());
        QCOMPARE(changed.count(), 0);
    }

    void childrenAreReadInStoredOrder() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        const ChildProfile ben = h.add(kid("Ben", "olsat", "K"));
        QCOMPARE(h->children().size(), std::size_t(2));
        QCOMPARE(h->children()[0].id, ada.id);
        QCOMPARE(h->children()[1].id, ben.id);
        // The same list as the screens get it through the property system: a list of maps with the
        // profile's fields by name.
        const QVariantList list = h->property("children").toList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].toMap()["nickname"].toString(), QStringLiteral("Ben"));
    }

    // Choosing a child ---------------------------------------------------------------------

    void choosingLoadsThePackAnswersAndSavedSet() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        // Both go straight into the store while no child is chosen, so choosing has to read them
        // from there. The saved ids are deliberately not in alphabetical order, to show that their
        // stored order is kept.
        h->store().addAttempt(answer(ada.id, "cogat-l7", "q1", true, -5));
        h->store().setSaved(ada.id, {"q2", "q1"});
        QSignalSpy changed(h.state.get(), &AppState::changed);

        h.choose(ada);
        // Child, pack, answers and saved ids arrive under a single signal, so a screen does not
        // redraw with half of the new child's data.
        QCOMPARE(changed.count(), 1);
        QVERIFY(h->child().has_value());
        QCOMPARE(h->child()->id, ada.id);
        QVERIFY(h->pack() != nullptr);
        QCOMPARE(h->pack()->slug(), QStringLiteral("cogat-l7"));
        QCOMPARE(h->attempts()->size(), std::size_t(1));
        QCOMPARE(h->saved(), QStringList({"q2", "q1"}));
        QCOMPARE(h->currentSlug().value_or(QString()), QStringLiteral("cogat-l7"));
        QVERIFY(h->property("hasPack").toBool());
        QCOMPARE(h->property("child").toMap()["id"].toString(), ada.id);

        h.choose(std::nullopt);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!h->child().has_value());
        QVERIFY(h->pack() == nullptr);
        QVERIFY(h->attempts()->empty());
        QVERIFY(h->saved().isEmpty());
        QVERIFY(!h->currentSlug().has_value());
    }

    void aPackNotOnTheDeviceIsNotDownloadedByChoosing() {
        Household h;
        // An olsat child in grade 1 is at level B, so the pack is olsat-b. It is on the website
        // but in no local folder, so the choice succeeds with a null pack and sends no request for
        // the zip.
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        QSignalSpy changed(h.state.get(), &AppState::changed);
        h.choose(ben);
        QCOMPARE(changed.count(), 1);
        QVERIFY(h->child().has_value());
        QVERIFY(h->pack() == nullptr);
        QCOMPARE(h.site.requests("/packs/olsat-b.zip"), 0);
    }

    void aFailedChoiceKeepsNoPack_data() {
        // Each row fails at another step: nnat in grade 1 leads to nnat-b, whose items are cut
        // off; "iq" names no test; and "12" is not among the grades, so no level can be found.
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("grade");
        QTest::newRow("damaged pack") << "nnat"
                                      << "1";
        QTest::newRow("unknown test") << "iq"
                                      << "1";
        QTest::newRow("unknown grade") << "cogat"
                                       << "12";
    }

    void aFailedChoiceKeepsNoPack() {
        QFETCH(QString, test);
        QFETCH(QString, grade);
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        const ChildProfile cleo = h.add(kid("Cleo", test, grade));
        // Ada's pack is loaded first so that a pack left over from her would be seen after the
        // failed choice.
        h.choose(ada);
        QVERIFY(h->pack() != nullptr);

        QSignalSpy changed(h.state.get(), &AppState::changed);
        // The exception reaches the caller, but the child has been switched by then and changed()
        // has gone out once, so the screens follow to Cleo without a pack.
        QVERIFY_THROWS_EXCEPTION(std::exception, h.choose(cleo));
        // Never the previous child's pack, so no answer is recorded under it.
        QCOMPARE(h->child()->id, cleo.id);
        QVERIFY(h->pack() == nullptr);
        QCOMPARE(changed.count(), 1);
        testing::wait(h->record("A", true, "q1", "verbal_analogies", 2s));
        QVERIFY(h->store().attempts(cleo.id).empty());
        QVERIFY(h->store().attempts(ada.id).empty());
    }

    void aChoiceOvertakenWhileItsPackLoadsIsDropped() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        // Ada's pack loads on a worker thread; Ben is chosen before it arrives.
        QCoro::Task<void> first = h->choose(ada);
        h.choose(ben);
        // By the end of this wait Ada's choice has run to its end as well. Ben's pack is not on
        // the device, so a pack present now could come only from the overtaken choice.
        testing::wait(std::move(first));
        QCOMPARE(h->child()->id, ben.id);
        QVERIFY(h->pack() == nullptr);
    }

    void theVoiceIsRemadeWhenThePackChanges() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        const ChildProfile ava = h.add(kid("Ava", "cogat", "1"));
        const ChildProfile ben = h.add(kid("Ben", "cogat", "2"));
        // Loading the household three times with no stored rate has made no voice, so the counts
        // below come from the choices alone.
        QCOMPARE(h.voices.size(), 0);
        h.choose(ada);
        QCOMPARE(h.voices.size(), 1);  // from none to cogat-l7
        h.choose(ava);
        QCOMPARE(h.voices.size(), 1);  // the same slug
        h.choose(ben);
        QCOMPARE(h.voices.size(), 2);
        QCOMPARE(h.voices[0]->stops, 1);  // the replaced voice was stopped
        QCOMPARE(h.voices[1]->locale, QStringLiteral("en-US"));
        h.choose(std::nullopt);
        // Going back to no child is a change of slug too. The sequence none, cogat-l7, cogat-l8,
        // none makes three voices, while the second child on cogat-l7 made none.
        QCOMPARE(h.voices.size(), 3);
    }

    // What the screens read ----------------------------------------------------------------

    void roundLength_data() {
        // The length depends on the grade: 6 for K, 8 for grades 1 and 2, and 10 from grade 3 up
        // or with no child. The olsat packs of these children are not on the device, so the length
        // cannot come from a pack.
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("length");
        QTest::newRow("no child") << QString() << 10;
        QTest::newRow("K") << "K" << 6;
        QTest::newRow("1") << "1" << 8;
        QTest::newRow("2") << "2" << 8;
        QTest::newRow("3") << "3" << 10;
        QTest::newRow("8") << "8" << 10;
    }

    void roundLength() {
        QFETCH(QString, grade);
        QFETCH(int, length);
        Household h;
        if (!grade.isEmpty()) {
            const ChildProfile c = h.add(kid("Ada", "olsat", grade));
            h.choose(c);
        }
        QCOMPARE(h->roundLength(), length);
        QCOMPARE(h->property("roundLength").toInt(), length);
    }

    void mistakes_data() {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("expected");
        const QString l7 = QStringLiteral("cogat-l7");
        const QString l8 = QStringLiteral("cogat-l8");
        // For each item of the current pack the latest answer decides, and the item is listed if
        // that answer was wrong, newest first. With q1 wrong at minutes 1 and 4, q2 at 2 and q3 at
        // 3, the latest times are 4, 2 and 3, which gives q1, q3, q2.
        QTest::newRow("none") << QList<Answer>{} << QStringList{};
        QTest::newRow("wrong then right")
            << QList<Answer>{{l7, "q1", false, 1}, {l7, "q1", true, 2}} << QStringList{};
        QTest::newRow("wrong twice is listed once")
            << QList<Answer>{{l7, "q1", false, 1}, {l7, "q1", false, 2}} << QStringList{"q1"};
        QTest::newRow("newest wrong first") << QList<Answer>{{l7, "q1", false, 1},
                                                             {l7, "q2", false, 2},
                                                             {l7, "q3", false, 3},
                                                             {l7, "q1", false, 4}}
                                            << QStringList{"q1", "q3", "q2"};
        QTest::newRow("right then wrong")
            << QList<Answer>{{l7, "q2", true, 1}, {l7, "q2", false, 2}} << QStringList{"q2"};
        // The right answer comes first in the list but was given at minute 5, after the wrong one
        // at minute 1. Time decides here; the place in the list matters just for equal times, as
        // the next row shows.
        QTest::newRow("listed out of time order")
            << QList<Answer>{{l7, "q1", true, 5}, {l7, "q1", false, 1}} << QStringList{};
        QTest::newRow("same time, later in the list wins") << QList<Answer>{{l7, "q1", false, 3},
                                                                            {l7, "q1", true, 3},
                                                                            {l7, "q2", true, 3},
                                                                            {l7, "q2", false, 3}}
                                                           << QStringList{"q2"};
        // Item ids repeat between packs, so the pack has to be compared as well: the right answer
        // to q2 in cogat-l8 must not clear the mistake made in cogat-l7.
        QTest::newRow("other packs are not considered")
            << QList<Answer>{{l8, "q1", false, 1}, {l7, "q2", false, 2}, {l8, "q2", true, 3}}
            << QStringList{"q2"};
        QTest::newRow("items the pack lacks are skipped")
            << QList<Answer>{{l7, "gone", false, 1}, {l7, "q3", false, 2}} << QStringList{"q3"};
    }

    void mistakes() {
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, expected);
        Household h;
        const ChildProfile c = h.add(kid("Ada", "cogat", "1"));
        std::vector<Attempt> theirs;
        for (const Answer& a : answers) {
            theirs.push_back(answer(c.id, a.pack, a.item, a.correct, a.minute));
        }
        // Stored in the order of the table row, which the row with equal times relies on.
        h->store().addAttempts(theirs);
        h.choose(c);
        QCOMPARE(idsOf(h->mistakes()), expected);
    }

    void statisticsReadOnlyTheCurrentPack() {
        Household h;
        const ChildProfile c = h.add(kid("Ada", "cogat", "1"));
        h->store().addAttempts({answer(c.id, "cogat-l7", "q1", true, -60),
                                answer(c.id, "cogat-l8", "q9", true, -50),
                                answer(c.id, "cogat-l7", "q3", false, -40, "number_series"),
                                answer(c.id, "cogat-l7", "q1", false, -30)});
        h.choose(c);
        // The cogat-l8 answer to q9 is left out. In cogat-l7, q1 was answered right and later
        // wrong, which gives verbal_analogies two answers with one right, and q3 gives
        // number_series one answer with none right.
        QCOMPARE(h->answeredIds(), QSet<QString>({"q1", "q3"}));
        const auto stats = h->currentStats();
        QCOMPARE(stats.size(), 2);
        QCOMPARE(stats[0].first, QStringLiteral("verbal_analogies"));
        QCOMPARE(stats[0].second, (SectionStats{2, 1}));
        QCOMPARE(stats[1].second, (SectionStats{1, 0}));
        // Streak and today's count look at every answer of the child.
        QCOMPARE(h->answeredToday(), 4);
        QCOMPARE(h->streak(), 1);
    }

    void withoutAPackTheScreensReadNothing() {
        Household h;
        const ChildProfile c = h.add(kid("Ben", "olsat", "1"));
        h->store().addAttempt(answer(c.id, "olsat-b", "q1", false, -1));
        h->store().setSaved(c.id, {"q1"});
        h.choose(c);
        // The answers and saved ids of the child are loaded even without a pack. What needs the
        // pack's items or its slug is empty, while today's count and isSaved() work on the ids and
        // answers alone.
        QVERIFY(h->currentStats().isEmpty());
        QVERIFY(h->answeredIds().isEmpty());
        QVERIFY(h->mistakes().empty());
        QVERIFY(h->savedItems().empty());
        QCOMPARE(h->answeredToday(), 1);
        QVERIFY(h->isSaved("q1"));
    }

    // Recording answers --------------------------------------------------------------------

    void recordingStoresAndAppends() {
        Household h;
        const ChildProfile c = h.add(kid("Ada", "cogat", "1"));
        h.choose(c);
        // Holds the list as it was, to compare after recording. A screen may keep such a list
        // while answers arrive, so recording has to put a new list in place of the old one.
        const AppState::AttemptList before = h->attempts();
        QSignalSpy changed(h.state.get(), &AppState::changed);

        // The time is cut to whole milliseconds, not rounded: 4,321,999 microseconds are stored as
        // 4321.
        testing::wait(h->record("C", false, "q2", "verbal_analogies", 4'321'999us));
        QCOMPARE(changed.count(), 1);
        QVERIFY(before->empty());  // the old list is never changed
        QCOMPARE(h->attempts()->size(), std::size_t(1));
        const Attempt& a = h->attempts()->back();
        QVERIFY(looksLikeId(a.id));
        QCOMPARE(a.childId, c.id);
        QCOMPARE(a.pack, QStringLiteral("cogat-l7"));
        QCOMPARE(a.itemId, QStringLiteral("q2"));
        QCOMPARE(a.section, QStringLiteral("verbal_analogies"));
        QCOMPARE(a.chosen, QStringLiteral("C"));
        QVERIFY(!a.correct);
        QCOMPARE(a.ms, qint64(4321));
        QCOMPARE(a.answeredAt, kNow);
        QVERIFY(h->store().attempts(c.id) == *h->attempts());
        QCOMPARE(idsOf(h->mistakes()), QStringList{"q2"});
    }

    void answersSurviveARestartInOrder() {
        Household h;
        const ChildProfile c = h.add(kid("Ada", "cogat", "1"));
        h.choose(c);
        testing::wait(h->record("A", true, "q1", "verbal_analogies", 1s));
        // A list someone keeps stays as it was while later answers are added.
        const AppState::AttemptList kept = h->attempts();
        // The clock stands still, so all 30 answers carry the same time and a sort by time could
        // not restore their order. The final comparison therefore shows that the store keeps the
        // order of recording.
        for (int i = 2; i <= 30; ++i) {
            testing::wait(h->record("B", i % 3 == 0, QStringLiteral("q%1").arg(i % 3 + 1),
                                    "verbal_analogies", std::chrono::milliseconds(i)));
        }
        QCOMPARE(kept->size(), std::size_t(1));
        QCOMPARE(h->attempts()->size(), std::size_t(30));
        QVERIFY(h->attempts()->front() == kept->front());
        // A copy of the values, taken before open() destroys the state whose list this was.
        const std::vector<Attempt> recorded = *h->attempts();

        h.open();  // the store written so far is closed with the old state
        testing::wait(h->loadHousehold());
        h.choose(c);
        QVERIFY(*h->attempts() == recorded);
    }

    // A disk that takes nothing: operations that wait for the store fail once the state has
    // changed in memory; answers never wait, stay in memory, and a restart finds nothing.
    void aDiskThatTakesNoWrite() {
        Household h;
        // The refusing store sits on the household's own preferences file. The plain open() at the
        // end reads that same file and can show that nothing was kept.
        h.open(std::make_unique<RefusingPrefs>(h.path("support/") + LocalStore::kPrefsFile));
        const ChildProfile ada = kid("Ada", "cogat", "1");
        QVERIFY_THROWS_EXCEPTION(StoreError, testing::wait(h->saveChild(ada)));
        QCOMPARE(h->children().size(), std::size_t(1));
        // Ada's save failed, but the state holds her in memory, so she can be chosen and play
        // while the disk is full.
        h.choose(ada);
        QSignalSpy changed(h.state.get(), &AppState::changed);
        // Unlike saving or deleting a child, recording must not throw here: a child in the middle
        // of a round would otherwise lose the answer for a fault that lies with the disk.
        testing::wait(h->record("A", true, "q1", "verbal_analogies", 1s));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(h->attempts()->size(), std::size_t(1));
        QCOMPARE(h->store().attempts(ada.id).size(), std::size_t(1));
        QVERIFY_THROWS_EXCEPTION(StoreError, testing::wait(h->deleteChild(ada.id)));
        QVERIFY(h->children().empty());

        h.open();
        QVERIFY(h->store().children().empty());
        QVERIFY(h->store().attempts(ada.id).empty());
    }

    void recordingWithoutAPackDoesNothing() {
        Household h;
        QSignalSpy changed(h.state.get(), &AppState::changed);
        // Covers the case of no child at all; the second call below covers a child whose pack is
        // not on the device.
        testing::wait(h->record("A", true, "q1", "verbal_analogies", 1s));
        const ChildProfile c = h.add(kid("Ben", "olsat", "1"));
        h.choose(c);
        // Adding and choosing the child have sent signals of their own, which must not count
        // against the recording.
        changed.clear();
        testing::wait(h->record("A", true, "q1", "verbal_analogies", 1s));
        QCOMPARE(changed.count(), 0);
        QVERIFY(h->store().attempts(c.id).empty());
        QVERIFY(h->attempts()->empty());
    }

    // Saved questions ----------------------------------------------------------------------

    void togglingSavedQuestions() {
        Household h;
        QSignalSpy changed(h.state.get(), &AppState::changed);
        testing::wait(h->toggleSaved("q1"));  // no child: nothing happens
        QCOMPARE(changed.count(), 0);

        const ChildProfile c = h.add(kid("Ada", "cogat", "1"));
        h.choose(c);
        changed.clear();
        // Ids are saved in the order of toggling, without checking them against the pack. "gone"
        // therefore stays in saved() and in the store, while savedItems() passes over it because
        // there is no item to return.
        for (const char* id : {"q3", "gone", "q1"}) {
            testing::wait(h->toggleSaved(id));
        }
        QCOMPARE(changed.count(), 3);
        QCOMPARE(h->saved(), QStringList({"q3", "gone", "q1"}));
        QCOMPARE(idsOf(h->savedItems()), QStringList({"q3", "q1"}));
        QVERIFY(h->isSaved("q3"));

        // A second toggle takes the id out and leaves the order of the others alone.
        testing::wait(h->toggleSaved("q3"));
        QVERIFY(!h->isSaved("q3"));
        QCOMPARE(h->store().saved(c.id), QStringList({"gone", "q1"}));
    }

    // Settings -----------------------------------------------------------------------------

    void settersSaveAndNotify_data() {
        // The property names used by the screens and the stored keys can differ: autoPlayOn is
        // kept as autoPlay and readAloudOn as readAloud. The stored column is JSON text, so it
        // also checks that a switch is kept as a boolean and not as a string.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("palette") << "palette" << QVariant("sunrise") << "palette"
                                 << QByteArray("\"sunrise\"");
        QTest::newRow("appearance")
            << "appearance" << QVariant("dark") << "appearance" << QByteArray("\"dark\"");
        QTest::newRow("pictures") << "pictures" << QVariant("realistic") << "pictures"
                                  << QByteArray("\"realistic\"");
        QTest::newRow("rate") << "rate" << QVariant(0.7) << "rate" << QByteArray("0.7");
        QTest::newRow("auto play")
            << "autoPlayOn" << QVariant(false) << "autoPlay" << QByteArray("false");
        QTest::newRow("read aloud")
            << "readAloudOn" << QVariant(false) << "readAloud" << QByteArray("false");
    }

    void settersSaveAndNotify() {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        const QByteArray name = property.toUtf8();
        Household h;
        // Loading comes before the spy, because it records the first opening and emits changed()
        // itself.
        testing::wait(h->loadHousehold());
        QSignalSpy changed(h.state.get(), &AppState::changed);
        QVERIFY(h->setProperty(name.constData(), value));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(h->property(name.constData()), value);
        // The new value is visible in the store right after the setter returns; there is no task
        // to wait for.
        QCOMPARE(QByteArray::fromStdString(h->store().settings()[key.toStdString()].dump()),
                 stored);

        // The stored settings read back to the same value after a restart.
        h.open();
        testing::wait(h->loadHousehold());
        QCOMPARE(h->property(name.constData()), value);
    }

    void unknownNamesFromScreensAreIgnored() {
        Household h;
        QSignalSpy changed(h.state.get(), &AppState::changed);
        // True here means only that the property exists and took a string. The setter itself turns
        // the unknown name away, so no signal follows and the palette stays.
        QVERIFY(h->setProperty("palette", "teal"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(h->palette(), AppPalette::forest);
    }

    void rateRemakesTheVoice() {
        Household h;
        // A new rate makes a voice at once, even though none has been asked for yet. The second
        // change then finds that voice, stops it and makes another, so that speech at the old rate
        // does not run on.
        h->setRate(0.6);
        QCOMPARE(h.voices.size(), 1);
        QCOMPARE(h.voices[0]->rate, 0.6);
        h->setRate(0.5);
        QCOMPARE(h.voices.size(), 2);
        QCOMPARE(h.voices[0]->stops, 1);
    }

    void switchingReadingOffStopsTheVoice_data() {
        QTest::addColumn<QString>("property");
        QTest::newRow("read aloud") << "readAloudOn";
        QTest::newRow("auto play") << "autoPlayOn";
    }

    void switchingReadingOffStopsTheVoice() {
        QFETCH(QString, property);
        Household h;
        const QByteArray name = property.toUtf8();
        // Switching on needs no voice, so none is made.
        h->setProperty(name.constData(), true);
        QCOMPARE(h.voices.size(), 0);
        h->setProperty(name.constData(), false);
        QCOMPARE(h.voices.size(), 1);  // made first, then stopped
        QCOMPARE(h.voices[0]->stops, 1);
    }

    void readingAloudOffGivesTheSilentVoice() {
        Household h;
        // The first call makes the voice, which is then kept: what autoSay() says below lands in
        // the same object.
        ReadAloud* current = h->voice();
        QCOMPARE(current, h.voices[0].get());
        testing::wait(h->autoSay("Hello"));
        QCOMPARE(h.voices[0]->said, QStringList{"Hello"});

        h->setAutoPlayOn(false);
        testing::wait(h->autoSay("Again"));
        QCOMPARE(h.voices[0]->said, QStringList{"Hello"});
        // Turned on again so that just the read aloud switch can be what silences the last call.
        h->setAutoPlayOn(true);

        h->setReadAloudOn(false);
        // With reading off, voice() still gives an object, so callers need no null check. This one
        // is a different object that says nothing yet accepts any text in canSay().
        QVERIFY(h->voice() != current);
        QVERIFY(!h->voice()->saying().has_value());
        QVERIFY(h->canSay("Anything"));
        testing::wait(h->autoSay("Quiet"));
        QCOMPARE(h.voices[0]->said, QStringList{"Hello"});
    }

    void packsWithClipsGetAClipVoice() {
        Household h;
        // The packaged cogat-l7 records its directions.
        writeFile(h.path("data/assets/packs/cogat-l7/audio.json"),
                  "{\"clips\": {\"Look at the pictures.\": \"audio/directions.mp3\"}}");
        writeFile(h.path("data/assets/packs/cogat-l7/audio/directions.mp3"), "not really audio");
        // The clip list is written after the household was first opened, so the library is opened
        // again to find it.
        h.open();
        // Replaces the real player, so the test needs neither sound output nor a playable file. It
        // is set before the choice, which makes the voice.
        h->setClipPlayerFactory([] { return std::make_unique<FakeClipPlayer>(); });
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        h.choose(ada);
        auto* clips = qobject_cast<ClipReadAloud*>(h->voice());
        QVERIFY(clips);
        QCOMPARE(h.voices.size(), 1);  // the device voice under it
        // The extra spaces do not matter: clips are looked up by the speakable form, in which a
        // run of whitespace becomes one space.
        QVERIFY(h->canSay("Look at the   pictures."));
        // With a clip voice, canSay() depends on there being a clip. The device voice used alone
        // for Ben further down accepts the very same text.
        QVERIFY(!h->canSay("Something without a clip."));
        // The clip list names files relative to its pack; the path that comes out is relative to
        // the assets folder and so includes the pack's own folder.
        QCOMPARE(clips->sourceOf("audio/directions.mp3").path,
                 QStringLiteral("packs/cogat-l7/audio/directions.mp3"));

        // A pack without clips gets the device voice alone.
        const ChildProfile ben = h.add(kid("Ben", "cogat", "2"));
        h.choose(ben);
        QVERIFY(!qobject_cast<ClipReadAloud*>(h->voice()));
        QVERIFY(h->canSay("Something without a clip."));
    }

    void markIntroSeen() {
        Household h;
        // Loaded first, so the single signal counted below belongs to markIntroSeen() and not to
        // the recording of the first opening.
        testing::wait(h->loadHousehold());
        QSignalSpy changed(h.state.get(), &AppState::changed);
        h->markIntroSeen();
        QCOMPARE(changed.count(), 1);
        QVERIFY(h->introSeen());
        QVERIFY(h->store().settings()["introSeen"] == true);
    }

    // The update policy --------------------------------------------------------------------

    void updatePolicy_data() {
        // An update waits only if it has at least 5,000,000 bytes, mobile data is not allowed for
        // it, and mobile is the sole connection reported. Ethernet beside mobile lets it through,
        // and so do being offline, an error while asking and a missing service: when in doubt, the
        // update is allowed.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("onMobile");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("allowed");
        const QList<int> mobile{int(ConnectionType::mobile)};
        QTest::newRow("small") << qint64(4'999'999) << false << mobile << "ok" << true;
        QTest::newRow("large on mobile") << qint64(5'000'000) << false << mobile << "ok" << false;
        QTest::newRow("large, mobile allowed")
            << qint64(6'000'000) << true << mobile << "ok" << true;
        QTest::newRow("wifi") << qint64(6'000'000) << false << QList<int>{int(ConnectionType::wifi)}
                              << "ok" << true;
        QTest::newRow("mobile and ethernet")
            << qint64(6'000'000) << false
            << QList<int>{int(ConnectionType::mobile), int(ConnectionType::ethernet)} << "ok"
            << true;
        QTest::newRow("offline") << qint64(6'000'000) << false
                                 << QList<int>{int(ConnectionType::none)} << "ok" << true;
        QTest::newRow("asking fails") << qint64(6'000'000) << false << mobile << "fails" << true;
        QTest::newRow("no service")
            << qint64(6'000'000) << false << mobile << "unavailable" << true;
    }

    void updatePolicy() {
        QFETCH(qint64, bytes);
        QFETCH(bool, onMobile);
        QFETCH(QList<int>, types);
        QFETCH(QString, service);
        QFETCH(bool, allowed);
        Household h;
        h->store().saveSettings(Json{{"updateOnMobile", onMobile}});
        testing::wait(h->loadHousehold());
        // The fake starts with wifi, which would allow every update, so the list is emptied before
        // the row's connections go in.
        h.connectivity->types.clear();
        for (int t : types) {
            h.connectivity->types.push_back(ConnectionType(t));
        }
        h.connectivity->fails = service == u"fails";
        h.connectivity->available = service != u"unavailable";
        PackInfo info;
        info.slug = QStringLiteral("olsat-b");
        info.bytes = bytes;
        QCOMPARE(testing::wait(h->mayUpdate(info)), allowed);
    }

    void theLibraryAsksTheUpdatePolicy() {
        Household h;
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        testing::wait(h->library().download("olsat-b"));
        // A large new version while only a mobile connection is up waits.
        const QByteArray zip = makeZip(packFiles("olsat-b", "OLSAT B, second edition"));
        Json big = Json::parse(catalogueEntry("olsat-b", "2", zip).toStdString());
        // Only the catalogue claims six million bytes; the zip itself is small. The policy goes by
        // the announced size, so a large update can be tested without making a large file.
        big["bytes"] = 6'000'000;
        h.site.set("/packs/index.json",
                   okRoute(catalogueOf({QByteArray::fromStdString(big.dump())})));
        h.connectivity->types = {ConnectionType::mobile};
        testing::wait(h->library().refresh());
        // The new version is marked as held back and the installed version 1 stays in use, so the
        // child can go on playing in the meantime.
        QVERIFY(h->library().heldBack().contains("olsat-b"));
        QCOMPARE(h->library().installed().value("olsat-b"), QStringLiteral("1"));
        Q_UNUSED(ben);
    }

    // Packs that arrive, change or go ------------------------------------------------------

    void aPackArrivingForTheWaitingChildOpens() {
        Household h;
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        h.choose(ben);
        QVERIFY(h->pack() == nullptr);
        testing::wait(h->library().download("olsat-b"));
        // The download task ends with the library's work. The state opens the pack afterwards, in
        // reaction to the library's signal, so the test has to poll for it.
        QTRY_VERIFY(h->pack() != nullptr);
        QCOMPARE(h->pack()->slug(), QStringLiteral("olsat-b"));
        QCOMPARE(h->child()->id, ben.id);
    }

    void otherLibraryChangesJustNotify() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        h.choose(ada);
        const PackPtr before = h->pack();
        QSignalSpy changed(h.state.get(), &AppState::changed);
        testing::wait(h->library().download("olsat-b"));
        // One download may announce itself more than once, so the test asks for at least one
        // signal and not for an exact count.
        QVERIFY(changed.count() >= 1);
        // Compares the pointers and not the contents: Ada's pack must not have been read again for
        // a change to another pack.
        QCOMPARE(h->pack(), before);
    }

    void aPackUpdatedWhileChosenIsReadAgain() {
        Household h;
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        testing::wait(h->library().download("olsat-b"));
        h.choose(ben);
        QCOMPARE(h->pack()->title(), QStringLiteral("OLSAT B"));

        // The slug stays the same, so comparing slugs would not reveal the change. The title
        // differs between the versions and shows which one is open.
        h.publish("olsat-b", "2", "OLSAT B, second edition");
        testing::wait(h->library().refresh());
        QTRY_COMPARE(h->pack()->title(), QStringLiteral("OLSAT B, second edition"));
    }

    void aPackRemovedWhileChosenIsDropped() {
        Household h;
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        testing::wait(h->library().download("olsat-b"));
        h.choose(ben);
        QVERIFY(h->pack() != nullptr);
        // After the removal the child stays chosen and just the pack goes, which is the same
        // condition as choosing a child whose pack was not yet downloaded.
        testing::wait(h->library().remove("olsat-b"));
        QTRY_VERIFY(h->pack() == nullptr);
        QCOMPARE(h->child()->id, ben.id);
    }

    void updateCheckerChangesAreAnnounced() {
        Household h;
        QSignalSpy changed(h.state.get(), &AppState::changed);
        // The update checker has a signal of its own. The state passes it on as changed(), so
        // screens need to watch one object only.
        h->updates().dismiss();
        QCOMPARE(changed.count(), 1);
    }

    void aFailureAfterALibraryChangeIsLoggedNotThrown() {
        Household h;
        const ChildProfile odd = h.add(kid("Odd", "iq", "1"));
        QVERIFY_THROWS_EXCEPTION(std::exception, h.choose(odd));
        // Has to be registered before the signal is sent. It also makes the test fail if the
        // warning does not come, so it checks the logging as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Updating the packs failed")));
        // Sent by hand to make the state deal with its chosen child again. The unknown test "iq"
        // fails just as it did in choose(), but here no caller is waiting who could catch the
        // exception.
        emit h->library().changed();
        QTest::qWait(0);
        QVERIFY(h->child().has_value());
    }

    // Saving and deleting ------------------------------------------------------------------

    void savingAChildStartsItsDownload() {
        Household h;
        QSignalSpy changed(h.state.get(), &AppState::changed);
        const ChildProfile ben = kid("Ben", "olsat", "1");
        // This wait covers storing the child and not the download, which runs on in the
        // background; hence the polling for the pack below.
        testing::wait(h->saveChild(ben));
        QCOMPARE(h->children().size(), std::size_t(1));
        QVERIFY(changed.count() >= 1);
        QTRY_VERIFY(h->library().has("olsat-b"));
        QVERIFY(!h->child().has_value());  // saving does not choose
    }

    void aFailedBackgroundDownloadIsIgnored() {
        Household h;
        Route broken;
        broken.status = 500;
        h.site.set("/packs/olsat-b.zip", broken);
        // The background download has no caller to report to, so its failure ends as a warning,
        // expected here before the save starts it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("olsat-b failed")));
        testing::wait(h->saveChild(kid("Ben", "olsat", "1")));
        QCOMPARE(h->children().size(), std::size_t(1));
        // Joins the download started in the background and sees it fail.
        QVERIFY_THROWS_EXCEPTION(PackDownloadException,
                                 testing::wait(h->library().download("olsat-b")));
        // Gives the background task time to log its failure before the test ends; otherwise the
        // expected warning might be missing.
        QTest::qWait(50);
        QVERIFY(!h->library().has("olsat-b"));
    }

    void editingTheChosenChildTakesEffect() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        h.choose(ada);
        QCOMPARE(h->pack()->slug(), QStringLiteral("cogat-l7"));
        // The same id makes this an edit, so the list keeps one child. Grade 2 moves the cogat
        // level from 7 to 8, and because the child is chosen, the matching pack has to be open
        // when the save is done.
        const ChildProfile older = kid("Ada", "cogat", "2", ada.id);
        testing::wait(h->saveChild(older));
        QCOMPARE(h->child()->grade, QStringLiteral("2"));
        QCOMPARE(h->pack()->slug(), QStringLiteral("cogat-l8"));
        QCOMPARE(h->children().size(), std::size_t(1));
    }

    void savingAChildWithAnUnknownTestStoresItThenFails() {
        Household h;
        // The child is stored before the pack name is worked out, and the unknown test makes only
        // that later step throw. The entry therefore survives the exception.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 testing::wait(h->saveChild(kid("Odd", "iq", "1"))));
        QCOMPARE(h->store().children().size(), std::size_t(1));
    }

    void deletingTheChosenChild() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        h->store().addAttempt(answer(ada.id, "cogat-l7", "q1", true, -1));
        h.choose(ada);
        QSignalSpy changed(h.state.get(), &AppState::changed);
        testing::wait(h->deleteChild(ada.id));
        QVERIFY(!h->child().has_value());
        QVERIFY(h->pack() == nullptr);
        QCOMPARE(h->children().size(), std::size_t(1));
        QCOMPARE(h->children()[0].id, ben.id);
        // Deleting a child removes the answers too, so none are left behind under an id that no
        // longer belongs to anyone.
        QVERIFY(h->store().attempts(ada.id).empty());
        QCOMPARE(changed.count(), 2);  // the choice of none, then the household
    }

    void deletingAnotherChildKeepsTheChoice() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        const ChildProfile ben = h.add(kid("Ben", "olsat", "1"));
        h.choose(ada);
        // Ben is not the chosen child, so neither Ada nor her open pack may be touched, although
        // the list of children is changed.
        testing::wait(h->deleteChild(ben.id));
        QCOMPARE(h->child()->id, ada.id);
        QVERIFY(h->pack() != nullptr);
    }

    void deletingEverythingStartsAfresh() {
        Household h;
        h->store().saveSettings(Json::parse(R"({"palette": "berry", "introSeen": true})"));
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        h.choose(ada);
        // Moves the clock by 90 minutes, so the new first opening can be told apart from the one
        // recorded when Ada was added. Deleting everything resets the settings to their defaults
        // and then records the time as a first start would.
        h->setClock([] { return minutesAfterNow(90); });
        testing::wait(h->deleteAll());
        QVERIFY(!h->child().has_value());
        QVERIFY(h->children().empty());
        QCOMPARE(h->palette(), AppPalette::forest);
        QVERIFY(!h->introSeen());
        QCOMPARE(h->settings().firstOpened, std::optional<Timestamp>(minutesAfterNow(90)));
        QVERIFY(h->store().settings()["firstOpened"] ==
                minutesAfterNow(90).toLocalIso().toStdString());
    }

    // Backups ------------------------------------------------------------------------------

    void importingRereadsTheChosenChild() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        h->store().addAttempt(answer(ada.id, "cogat-l7", "q1", true, -10));
        h.choose(ada);
        const QString backup = testing::wait(h->exportProgress());
        QVERIFY(backup.contains(QStringLiteral("mindwick-progress")));

        // The backup of another device: the same child, renamed, with one more answer.
        Json file = Json::parse(backup.toStdString());
        file["children"][0]["nickname"] = "Ada L.";
        // The file now holds two answers. The first has the id of the one already stored and is
        // not added again, so the import counts one; the second has a new id.
        file["attempts"].push_back(answer(ada.id, "cogat-l7", "q2", false, -5).toJson());
        const ImportResult result =
            testing::wait(h->importProgress(QString::fromStdString(file.dump())));
        QCOMPARE(result.updated, 1);
        QCOMPARE(result.attempts, 1);
        // Importing writes to the store, so the chosen child's profile and answers have to be read
        // again. Without that, the old name and a list of one answer would remain on the screen.
        QCOMPARE(h->child()->nickname, QStringLiteral("Ada L."));
        QCOMPARE(h->attempts()->size(), std::size_t(2));
        QCOMPARE(idsOf(h->mistakes()), QStringList{"q2"});
    }

    void aDamagedBackupChangesNothing() {
        Household h;
        const ChildProfile ada = h.add(kid("Ada", "cogat", "1"));
        h.choose(ada);
        // The text is valid JSON but of another kind, so it is refused for what it contains and
        // not for its syntax, with the children and the choice left as they were.
        QVERIFY_THROWS_EXCEPTION(BackupFormatException,
                                 testing::wait(h->importProgress("{\"kind\": \"other\"}")));
        QCOMPARE(h->children().size(), std::size_t(1));
        QCOMPARE(h->child()->id, ada.id);
    }
};

QTEST_MAIN(TestAppState)
#include "test_app_state.moc"
