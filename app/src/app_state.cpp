#include "app_state.h"

#include <qcoro/qcorofuture.h>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "background.h"
#include "clip_read_aloud.h"
#include "streak.h"

namespace mindwick {

namespace {

const QString kDefaultLocale = QStringLiteral("en-US");

template <typename T>
void assign(std::optional<T>& slot, const std::optional<T>& value) {
    // The records have const members, so they are rebuilt rather than assigned.
    slot.reset();
    if (value) {
        slot.emplace(*value);
    }
}

// Waits until the store has written every change made so far to the disk; a change it could not
// write fails the wait. Operations that wait for the store do this last, once memory is settled,
// so nothing else runs in between on a state that is half changed.
QCoro::Task<void> written(LocalStore& store) {
    QFuture<void> done = store.written();
    co_await done;
    done.waitForFinished();  // raises the store's failure, if any
}

// A history of this many bytes of stored text or more is read on a worker thread (about
// 2,000 answers; 50,000 take a quarter of a second to decode and a fiftieth to copy).
constexpr qsizetype kLongHistoryBytes = 256 * 1024;

// The child's answers, oldest first. A long history is decoded (or, when the store has it
// decoded already, copied) on a worker thread, so choosing a child never holds up the interface;
// the store keeps what was decoded for the answers to come.
QCoro::Task<AppState::AttemptList> historyOf(LocalStore& store, QString childId) {
    const QString key = LocalStore::attemptsKey(childId);
    const QByteArray text = store.prefs().get(key).value_or(QByteArrayLiteral("[]"));
    if (text.size() < kLongHistoryBytes) {
        co_return std::make_shared<std::vector<Attempt>>(store.attempts(childId));
    }
    if (store.hasAttemptsInMemory(childId)) {
        const std::shared_ptr<const std::vector<Attempt>> snapshot =
            store.attemptsSnapshot(childId);
        QFuture<AppState::AttemptList> copying =
            QtConcurrent::run([snapshot]() -> AppState::AttemptList {
                return std::make_shared<std::vector<Attempt>>(*snapshot);
            });
        co_await copying;
        co_return copying.result();
    }
    struct Decoded {
        std::vector<Attempt> forStore;
        std::shared_ptr<std::vector<Attempt>> forState;
    };
    QFuture<Decoded> decoding = QtConcurrent::run([text, key] {
        std::vector<Attempt> attempts = decodeAttemptHistory(text, key);
        return Decoded{attempts, std::make_shared<std::vector<Attempt>>(std::move(attempts))};
    });
    co_await decoding;
    Decoded decoded = decoding.takeResult();  // raises the decoding's failure, if any
    const bool kept = store.keepAttempts(childId, text, decoded.forStore);
    if (kept || store.prefs().get(key).value_or(QByteArrayLiteral("[]")) == text) {
        co_return decoded.forState;  // what is stored (the store may have read it meanwhile)
    }
    // An answer arrived meanwhile: the store's own list has it.
    co_return std::make_shared<std::vector<Attempt>>(store.attempts(childId));
}

// Keeps a replaced voice alive until it has stopped.
QCoro::Task<void> stopAndRelease(std::shared_ptr<ReadAloud> voice) {
    co_await voice->stop();
}

}  // namespace

AppState::AppState(std::unique_ptr<PackLibrary> library, std::unique_ptr<LocalStore> store,
                   std::unique_ptr<AppUpdates> updates, std::unique_ptr<Reminders> reminders,
                   VoiceFactory voiceFactory, std::shared_ptr<platform::Connectivity> connectivity,
                   QObject* parent)
    : QObject(parent),
      m_library(std::move(library)),
      m_store(std::move(store)),
      m_updates(std::move(updates)),
      m_reminders(std::move(reminders)),
      m_voiceFactory(std::move(voiceFactory)),
      m_connectivity(std::move(connectivity)),
      m_clock(&Timestamp::now),
      m_attempts(std::make_shared<std::vector<Attempt>>()),
      m_silent(std::make_shared<SilentReadAloud>()) {
    m_library->setUpdatePolicy([this](PackInfo entry) { return mayUpdate(std::move(entry)); });
    connect(m_library.get(), &PackLibrary::changed, this,
            [this] { runInBackground(packsChanged(), QStringLiteral("Updating the packs")); });
    connect(m_updates.get(), &AppUpdates::changed, this, &AppState::changed);
}

AppState::~AppState() {
    // The library outlives nothing that calls back into this object.
    m_library->setUpdatePolicy({});
    disconnect(m_library.get(), nullptr, this, nullptr);
}

// Household and choice --------------------------------------------------------------------

QCoro::Task<void> AppState::loadHousehold() {
    // Read everything first, so a damaged settings map or child list changes nothing.
    const Settings read = Settings::fromJson(m_store->settings(), m_settings.rate);
    std::vector<ChildProfile> children = m_store->children();

    const bool rateChanged = read.rate != m_settings.rate;
    m_settings = read;
    if (rateChanged) {
        setVoice();
    }
    if (!m_settings.firstOpened) {
        m_settings.firstOpened = now();
        saveSettings();
    }
    m_children.swap(children);

    if (m_child) {
        const QString id = m_child->id;
        const bool stillThere = std::any_of(m_children.begin(), m_children.end(),
                                            [&](const ChildProfile& c) { return c.id == id; });
        if (!stillThere) {
            const std::optional<ChildProfile> none;
            co_await choose(none);
        }
    }
    emit changed();
}

QCoro::Task<void> AppState::choose(std::optional<ChildProfile> child) {
    const quint64 choice = ++m_choice;
    PackPtr pack;
    QString version;
    try {
        AttemptList history = std::make_shared<std::vector<Attempt>>();
        if (child) {
            history = co_await historyOf(*m_store, child->id);
            if (choice != m_choice) {
                co_return;  // a later choice has taken over
            }
        }
        assign(m_child, child);
        m_attempts = std::move(history);
        m_saved = child ? m_store->saved(child->id) : QStringList();
        if (child) {
            const QString slug = PackLibrary::slugFor(child->test, child->grade);
            if (m_library->has(slug)) {
                version = m_library->installed().value(slug);
                PackPtr loaded = co_await m_library->load(slug);
                pack = loaded;
            }
        }
    } catch (...) {
        // Keep no pack rather than the previous child's, so nothing is recorded under it, and
        // none of the previous child's answers.
        if (choice == m_choice) {
            if (!m_child || !child || m_child->id != child->id) {
                assign(m_child, child);
                m_attempts = std::make_shared<std::vector<Attempt>>();
                m_saved.clear();
            }
            setPack(nullptr, QString());
            emit changed();
        }
        throw;
    }
    if (choice != m_choice) {
        co_return;  // a later choice has taken over
    }
    setPack(pack, version);
    emit changed();
}

void AppState::setPack(PackPtr pack, QString version) {
    const QString oldSlug = m_pack ? m_pack->slug() : QString();
    const QString newSlug = pack ? pack->slug() : QString();
    const bool slugChanged = (m_pack == nullptr) != (pack == nullptr) || oldSlug != newSlug;
    m_pack = std::move(pack);
    m_packVersion = std::move(version);
    if (slugChanged) {
        setVoice();
    }
}

QCoro::Task<void> AppState::packsChanged() {
    if (m_child) {
        const QString slug = PackLibrary::slugFor(m_child->test, m_child->grade);
        // A pack that arrived for the waiting child opens; a pack in use that was updated or
        // removed is read again (or dropped), so no screen reads files that were replaced.
        const bool arrived = !m_pack && m_library->has(slug);
        const bool replaced =
            m_pack && (!m_library->has(m_pack->slug()) ||
                       m_library->installed().value(m_pack->slug()) != m_packVersion);
        if (arrived || replaced) {
            const std::optional<ChildProfile> again = m_child;
            co_await choose(again);
            co_return;
        }
    }
    emit changed();
}

QCoro::Task<void> AppState::saveChild(ChildProfile profile) {
    m_store->saveChild(profile);
    const QString slug = PackLibrary::slugFor(profile.test, profile.grade);
    if (m_library->canDownload(slug)) {
        runInBackground(m_library->download(slug), QStringLiteral("Downloading ") + slug);
    }
    co_await loadHousehold();
    if (m_child && m_child->id == profile.id) {
        const std::optional<ChildProfile> edited = profile;
        co_await choose(edited);
    }
    co_await written(*m_store);
}

QCoro::Task<void> AppState::deleteChild(QString id) {
    m_store->deleteChild(id);
    if (m_child && m_child->id == id) {
        const std::optional<ChildProfile> none;
        co_await choose(none);
    }
    co_await loadHousehold();
    co_await written(*m_store);
}

QCoro::Task<void> AppState::deleteAll() {
    m_store->deleteAll();
    const std::optional<ChildProfile> none;
    co_await choose(none);
    co_await loadHousehold();
    co_await written(*m_store);
}

QCoro::Task<QString> AppState::exportProgress() {
    const QString text = exportHousehold(*m_store, now());
    co_return text;
}

QCoro::Task<ImportResult> AppState::importProgress(QString text) {
    const ImportResult result = importHousehold(*m_store, text);
    co_await loadHousehold();
    if (m_child) {
        const QString id = m_child->id;
        const auto found = std::find_if(m_children.begin(), m_children.end(),
                                        [&](const ChildProfile& c) { return c.id == id; });
        const std::optional<ChildProfile> again =
            found != m_children.end() ? std::optional<ChildProfile>(*found) : m_child;
        co_await choose(again);
    }
    co_await written(*m_store);
    co_return result;
}

std::optional<QString> AppState::currentSlug() const {
    if (!m_child) {
        return std::nullopt;
    }
    return PackLibrary::slugFor(m_child->test, m_child->grade);
}

// Answers -------------------------------------------------------------------------------------

QCoro::Task<void> AppState::record(QString chosen, bool correct, QString itemId, QString section,
                                   std::chrono::microseconds took) {
    if (!m_child || !m_pack) {
        co_return;
    }
    const Attempt attempt{.id = newId(),
                          .childId = m_child->id,
                          .pack = m_pack->slug(),
                          .itemId = itemId,
                          .section = section,
                          .chosen = chosen,
                          .correct = correct,
                          .ms = took.count() / 1000,
                          .answeredAt = now()};
    // In memory at once; the store's writer puts it on the disk while the child reads the
    // feedback. A damaged history fails here, and the list is then unchanged.
    m_store->addAttempt(attempt);
    if (m_attempts.use_count() == 1) {
        // Nobody else holds the list (it is always made non-const): the answer is added in place
        // instead of copying the whole history.
        std::const_pointer_cast<std::vector<Attempt>>(m_attempts)->push_back(attempt);
    } else {
        // Someone keeps the list as it was: it is replaced, never changed under them.
        auto appended = std::make_shared<std::vector<Attempt>>();
        appended->reserve(m_attempts->size() + 1);
        for (const Attempt& earlier : *m_attempts) {
            appended->push_back(earlier);
        }
        appended->push_back(attempt);
        m_attempts = std::move(appended);
    }
    emit changed();
}

QList<std::pair<QString, SectionStats>> AppState::currentStats() const {
    if (!m_pack) {
        return {};
    }
    return SectionStats::of(*m_attempts, m_pack->slug());
}

int AppState::streak() const {
    return practiceStreak(*m_attempts, now());
}

int AppState::answeredToday() const {
    return countToday(*m_attempts, now());
}

int AppState::roundLength() const {
    const QString grade = m_child ? m_child->grade : QString();
    if (grade == u"K") {
        return 6;
    }
    if (grade == u"1" || grade == u"2") {
        return 8;
    }
    return 10;
}

QSet<QString> AppState::answeredIds() const {
    QSet<QString> ids;
    if (!m_pack) {
        return ids;
    }
    for (const Attempt& attempt : *m_attempts) {
        if (attempt.pack == m_pack->slug()) {
            ids.insert(attempt.itemId);
        }
    }
    return ids;
}

std::vector<const Item*> AppState::mistakes() const {
    return m_pack ? mistakesOf(*m_attempts, *m_pack) : std::vector<const Item*>();
}

std::vector<const Item*> AppState::savedItems() const {
    std::vector<const Item*> out;
    if (!m_pack) {
        return out;
    }
    for (const QString& id : m_saved) {
        if (const Item* item = m_pack->item(id)) {
            out.push_back(item);
        }
    }
    return out;
}

QCoro::Task<void> AppState::toggleSaved(QString itemId) {
    if (!m_child) {
        co_return;
    }
    QStringList ids = m_saved;
    if (!ids.removeOne(itemId)) {
        ids.append(itemId);
    }
    // Stored first (in the store's memory; its writer puts it on the disk).
    m_store->setSaved(m_child->id, ids);
    m_saved = ids;
    emit changed();
}

// Settings ------------------------------------------------------------------------------------

void AppState::saveSettings() {
    // A failed save only disturbs: the settings stay in force for this run.
    try {
        m_store->saveSettings(m_settings.toJson());
    } catch (const std::exception& e) {
        qWarning().noquote() << "Saving the settings failed:" << QString::fromUtf8(e.what());
    }
}

void AppState::setReadAloudOn(bool on) {
    if (!on) {
        runInBackground(currentVoice()->stop(), QStringLiteral("Stopping the voice"));
    }
    m_settings.readAloud = on;
    saveSettings();
    emit changed();
}

void AppState::setAutoPlayOn(bool on) {
    if (!on) {
        runInBackground(currentVoice()->stop(), QStringLiteral("Stopping the voice"));
    }
    m_settings.autoPlay = on;
    saveSettings();
    emit changed();
}

void AppState::setRate(double rate) {
    m_settings.rate = rate;
    setVoice();
    saveSettings();
    emit changed();
}

void AppState::setPictures(PictureStyle style) {
    m_settings.pictures = style;
    saveSettings();
    emit changed();
}

void AppState::setAppearance(ThemeMode mode) {
    m_settings.appearance = mode;
    saveSettings();
    emit changed();
}

void AppState::setPalette(AppPalette palette) {
    m_settings.palette = palette;
    saveSettings();
    emit changed();
}

void AppState::markIntroSeen() {
    m_settings.introSeen = true;
    saveSettings();
    emit changed();
}

void AppState::setPicturesName(const QString& name) {
    if (const auto style = pictureStyleNamed(name)) {
        setPictures(*style);
    }
}

void AppState::setAppearanceName(const QString& name) {
    if (const auto mode = themeModeNamed(name)) {
        setAppearance(*mode);
    }
}

void AppState::setPaletteName(const QString& name) {
    if (const auto palette = paletteNamed(name)) {
        setPalette(*palette);
    }
}

QCoro::Task<bool> AppState::mayUpdate(PackInfo entry) {
    if (entry.bytes < kLargeUpdateBytes || m_settings.updateOnMobile) {
        co_return true;
    }
    using platform::ConnectionType;
    std::vector<ConnectionType> types;
    try {
        if (!m_connectivity || !m_connectivity->isAvailable()) {
            co_return true;
        }
        types = m_connectivity->current();
    } catch (...) {
        co_return true;  // when nobody can tell, the update goes ahead
    }
    const auto has = [&](ConnectionType type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    co_return has(ConnectionType::wifi) || has(ConnectionType::ethernet) ||
        !has(ConnectionType::mobile);
}

// Voices --------------------------------------------------------------------------------------

std::shared_ptr<ReadAloud> AppState::deviceVoice(const QString& locale) const {
    if (!m_voiceFactory) {
        return std::make_shared<SilentReadAloud>();
    }
    return m_voiceFactory(locale, m_settings.rate);
}

std::shared_ptr<ReadAloud>& AppState::currentVoice() const {
    if (!m_voice) {
        m_voice = deviceVoice(kDefaultLocale);
    }
    return m_voice;
}

void AppState::setVoice() {
    if (m_voice) {
        runInBackground(stopAndRelease(m_voice), QStringLiteral("Stopping the voice"));
    }
    // The device voice reads in the pack's language; a pack with recorded clips plays them
    // and leaves the rest to it.
    std::shared_ptr<ReadAloud> device = deviceVoice(m_pack ? m_pack->locale() : kDefaultLocale);
    if (m_pack && !m_pack->clips().isEmpty() && m_clipPlayers) {
        m_voice = std::make_shared<ClipReadAloud>(m_pack, std::move(device), m_settings.rate,
                                                  m_clipPlayers);
    } else {
        m_voice = std::move(device);
    }
}

namespace {

QCoro::Task<void> sayWith(std::shared_ptr<ReadAloud> voice, QString text) {
    co_await voice->say(text);
}

}  // namespace

void AppState::say(const QString& text) {
    ++m_readings;
    runInBackground(sayWith(voicePtr(), text), QStringLiteral("Reading aloud"));
}

void AppState::autoSayLater(const QString& text) {
    runInBackground(autoSay(text), QStringLiteral("Reading aloud"));
}

void AppState::autoSayThenLater(const QString& first, const QString& then) {
    runInBackground(autoSayThen(first, then), QStringLiteral("Reading aloud"));
}

void AppState::stopVoice() {
    ++m_readings;
    runInBackground(stopAndRelease(voicePtr()), QStringLiteral("Stopping the voice"));
}

std::shared_ptr<ReadAloud> AppState::voicePtr() const {
    return m_settings.readAloud ? currentVoice() : m_silent;
}

ReadAloud* AppState::voice() const {
    return voicePtr().get();
}

bool AppState::canSay(const QString& text) const {
    return currentVoice()->canSay(text);
}

QCoro::Task<void> AppState::autoSay(QString text) {
    if (!m_settings.readAloud || !m_settings.autoPlay || !canSay(text)) {
        co_return;
    }
    ++m_readings;
    const std::shared_ptr<ReadAloud> voice = voicePtr();
    co_await voice->say(text);
}

QCoro::Task<void> AppState::autoSayThen(QString first, QString then) {
    if (!m_settings.readAloud || !m_settings.autoPlay || !canSay(first)) {
        co_return;
    }
    const quint64 mine = ++m_readings;
    const std::shared_ptr<ReadAloud> voice = voicePtr();
    co_await voice->say(first);
    // Only when nothing else was read or stopped meanwhile.
    if (m_readings == mine && !then.isEmpty()) {
        co_await autoSay(then);
    }
}

// For QML ---------------------------------------------------------------------------------------

void AppState::chooseChild(const QString& id) {
    std::optional<ChildProfile> chosen;
    for (const ChildProfile& c : m_children) {
        if (c.id == id) {
            chosen.emplace(c);
        }
    }
    runInBackground(choose(chosen), QStringLiteral("Choosing a child"));
}

void AppState::toggleSavedLater(const QString& itemId) {
    runInBackground(toggleSaved(itemId), QStringLiteral("Saving a question"));
}

QString AppState::currentSlugText() const {
    try {
        return currentSlug().value_or(QString());
    } catch (const std::invalid_argument&) {
        return QString();
    }
}

QVariantList AppState::childrenList() const {
    QVariantList list;
    for (const ChildProfile& c : m_children) {
        list.append(toVariant(c));
    }
    return list;
}

QVariantMap AppState::childMap() const {
    return m_child ? toVariant(*m_child) : QVariantMap();
}

QVariantList AppState::sectionList() const {
    QVariantList list;
    if (!m_pack) {
        return list;
    }
    for (const PackSection& section : m_pack->sections()) {
        qsizetype questions = 0;
        try {
            questions = qsizetype(m_pack->itemsOf(section).size());
        } catch (const FormatError&) {
            // A section whose list is damaged has no questions to offer.
        }
        list.append(QVariantMap{{QStringLiteral("key"), section.key()},
                                {QStringLiteral("name"), section.name()},
                                {QStringLiteral("battery"), section.battery()},
                                {QStringLiteral("questions"), questions}});
    }
    return list;
}

QVariantMap toVariant(const ChildProfile& child) {
    return {
        {QStringLiteral("id"), child.id},
        {QStringLiteral("nickname"), child.nickname},
        {QStringLiteral("avatar"), child.avatar},
        {QStringLiteral("hasPhoto"), child.photo.has_value()},
        {QStringLiteral("photo"), child.photo.value_or(QString())},
        {QStringLiteral("grade"), child.grade},
        {QStringLiteral("test"), child.test},
        {QStringLiteral("testDate"), child.testDate ? isoDateText(*child.testDate) : QString()}};
}

}  // namespace mindwick
