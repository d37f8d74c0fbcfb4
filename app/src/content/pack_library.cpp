/*
 * Merges four lists of packs (packaged, shipped, installed, and the website's catalogue) to answer
 * which packs are present, which can be fetched and where their files are read. A download runs
 * from download() through downloadWithRetry() and attempt() to fetchZip(), and install() then
 * turns the checked bytes into a folder. The coroutines share the members and can change them
 * whenever one of them is suspended, so catalogue entries needed after a co_await are copied or
 * looked up again. m_loads and m_downloads hold futures by slug, which lets simultaneous callers
 * share one piece of work.
 */
#include "pack_library.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "pack_path.h"
#include "pack_unzip.h"
#include "sha256.h"
#include "site_address.h"
#include "specs.h"

namespace mindwick {

namespace {

// The received file did not have the catalogue's size or digest.
struct Mismatch : std::runtime_error {
    Mismatch() : std::runtime_error("pack file does not match the catalogue") {}
};

// Copies nothing: the view is valid only while the byte array lives unchanged, so callers pass a
// named array and not a temporary.
std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// Only folders named like packs are taken as packs: "cogat-l5-6", "olsat-a".
bool isSlugShaped(const QString& name) {
    // Compiled once. The anchored pattern must match the whole name, so "olsat-a.tmp" and
    // "olsat-a.old" fail on the dot; cleanUpInstalledFolder() cuts off those four characters
    // before it asks.
    static const QRegularExpression slug(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9]+(-[a-z0-9]+)*")));
    return slug.match(name).hasMatch();
}

// Returns none when the file cannot be opened, which makes open() pass over the folder. Text that
// is not UTF-8 throws instead.
std::optional<QString> readVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The bytes are decoded by this conversion to QString, so hasError() means something only
    // after it.
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("%1: not UTF-8 text").arg(path));
    }
    return text.trimmed();
}

}  // namespace

QString downloadProgressLabel(qint64 bytes, double fraction) {
    // Rounded down, so 0.999 shows 99% and 100% appears only when the fraction reaches 1.
    const int percent = int(std::floor(100.0 * fraction));
    QString label = QString::number(percent) + u'%';
    if (bytes >= 1) {
        // A megabyte is a million bytes here, and both figures are rounded separately: 2,600,000
        // bytes at 0.5 give 1.3 and 2.6, shown as "50% · 1 of 3 MB".
        const double done = std::round(fraction * double(bytes) / 1'000'000.0);
        const double total = std::round(double(bytes) / 1'000'000.0);
        label += QStringLiteral(" · %1 of %2 MB").arg(qint64(done)).arg(qint64(total));
    }
    return label;
}

// Stores the settings and reads no pack; open() does the reading. The qualified
// mindwick::packsAddress names the free function, since the plain name would find the getter
// inside the class.
PackLibrary::PackLibrary(AssetReader assets, std::optional<QString> shippedDir,
                         QString installedDir, QUrl site)
    : m_assets(std::move(assets)),
      m_packsAddress(mindwick::packsAddress(site)),
      m_installedDir(std::move(installedDir)),
      m_shippedDir(std::move(shippedDir)) {
    // Redirects are followed unless they lead from https to http. This holds for the catalogue and
    // the pack files alike, as both go through m_client.
    m_client.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

PackLibrary::~PackLibrary() = default;

std::unique_ptr<PackLibrary> PackLibrary::open(AssetReader assets,
                                               std::optional<QString> shippedDir,
                                               QString installedDir, QUrl site) {
    // Must come before the next statement, which moves `assets` away.
    const QByteArray packagedIndex = assets.bytes(QStringLiteral("assets/packs/index.json"));
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PackLibrary> library(
        new PackLibrary(std::move(assets), std::move(shippedDir), std::move(installedDir), site));
    // An error here leaves open(), while the shipped index below is optional and its errors are
    // swallowed.
    library->m_packaged =
        Catalogue::parse(view(packagedIndex), QStringLiteral("assets/packs/index.json"));

    if (library->m_shippedDir) {
        const QString folder = *library->m_shippedDir;
        try {
            QFile index(folder + QStringLiteral("/index.json"));
            if (index.open(QIODevice::ReadOnly)) {
                const QByteArray text = index.readAll();
                const Catalogue shipped = Catalogue::parse(view(text), index.fileName());
                for (const PackInfo& entry : shipped.entries()) {
                    // The slug becomes part of a path, so it is checked before the disk is
                    // touched. A listed pack without its pack.json is left out, and has() then
                    // does not report it.
                    if (isSafePackName(entry.slug) &&
                        QFileInfo::exists(folder + u'/' + entry.slug + "/pack.json")) {
                        library->m_shipped.insert(entry);
                    }
                }
            }
        } catch (const std::exception&) {
            // A damaged shipped index leaves the packs read before the fault.
        }
    }

    // Runs before the folder is listed, so a pack put back from its ".old" folder is found by the
    // loop below.
    library->cleanUpInstalledFolder();
    const QDir installed(library->m_installedDir);
    // Sorted by name, which gives m_installedOrder its first order; packs installed later are
    // appended.
    for (const QString& name : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = installed.filePath(name);
        if (!isSlugShaped(name) || !QFileInfo::exists(folder + "/pack.json")) {
            continue;
        }
        // install() writes .version before it moves a pack into place, so a finished install has
        // one. A folder whose version cannot be opened does not count as installed.
        if (const auto version = readVersion(folder + "/.version")) {
            library->m_installed.insert(name, *version);
            library->m_installedOrder.append(name);
        }
    }
    return library;
}

// A pack update moves the old folder to "{slug}.old" while the new one takes its place; a
// program stopped in between leaves it there. Put it back when the pack is missing, else drop
// it, and drop unfinished "{slug}.tmp" folders. A program stopped while caching the catalogue
// leaves the save's temporary file ("index.json.XXXXXX"), which nothing else would remove.
void PackLibrary::cleanUpInstalledFolder() {
    QDir installed(m_installedDir);
    if (!installed.exists()) {
        return;
    }
    for (const QString& name : installed.entryList(QDir::Files | QDir::Hidden)) {
        // The trailing dot spares the cached catalogue itself, "index.json".
        if (name.startsWith(QStringLiteral("index.json."))) {
            installed.remove(name);
        }
    }
    // The list is taken before the loop starts, so removing and renaming folders inside it does
    // not disturb the walk.
    for (const QString& name : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = installed.filePath(name);
        if (name.endsWith(QStringLiteral(".tmp")) && isSlugShaped(name.chopped(4))) {
            QDir(path).removeRecursively();
        } else if (name.endsWith(QStringLiteral(".old")) && isSlugShaped(name.chopped(4))) {
            const QString final = installed.filePath(name.chopped(4));
            // Stopped between the two renames of install(), "olsat-a" is absent while
            // "olsat-a.old" and "olsat-a.tmp" exist: the old copy gets its name back and the new
            // one is dropped. Stopped after the second rename, "olsat-a" exists and the old copy
            // goes.
            if (!QFileInfo::exists(final) && QDir().rename(path, final)) {
                continue;
            }
            QDir(path).removeRecursively();
        }
    }
}

// The website's catalogue is not asked: a pack listed only there is not present yet.
bool PackLibrary::has(const QString& slug) const {
    return m_installed.contains(slug) || m_shipped.contains(slug) || m_packaged.contains(slug);
}

QString PackLibrary::slugFor(const QString& test, const QString& grade) {
    // The text must equal the name of a known test exactly; a miss throws below.
    const auto found =
        std::find_if(kTestIds.begin(), kTestIds.end(), [&](TestId t) { return nameOf(t) == test; });
    if (found == kTestIds.end()) {
        throw std::invalid_argument(QStringLiteral("Unknown test \"%1\"").arg(test).toStdString());
    }
    return packSlug(*found, levelForGrade(*found, grade));
}

// The website's entry wins over the local ones, unlike in localVersion(). For a pack shipped as
// "1" and listed as "2", this returns the entry for "2" and localVersion() returns "1". The result
// is a copy, so it outlives a catalogue replacement.
std::optional<PackInfo> PackLibrary::info(const QString& slug) const {
    for (const Catalogue* list : {&m_catalogue, &m_shipped, &m_packaged}) {
        if (const PackInfo* entry = list->find(slug)) {
            return *entry;
        }
    }
    return std::nullopt;
}

QStringList PackLibrary::available() const {
    QStringList slugs;
    for (const Catalogue* list : {&m_packaged, &m_shipped}) {
        for (const PackInfo& entry : list->entries()) {
            if (!slugs.contains(entry.slug)) {
                slugs.append(entry.slug);
            }
        }
    }
    // Walks the list and not the m_installed hash, because a QHash has no stable order.
    for (const QString& slug : m_installedOrder) {
        if (m_installed.contains(slug) && !slugs.contains(slug)) {
            slugs.append(slug);
        }
    }
    return slugs;
}

// False for a pack that is present, even when the catalogue has another version. Updates go from
// refresh() straight to download().
bool PackLibrary::canDownload(const QString& slug) const {
    return !has(slug) && m_catalogue.contains(slug);
}

// Looks in the same order as sourceFor(): installed, shipped, packaged. The two must agree, or
// refresh() would compare the version of a copy that load() does not read.
std::optional<QString> PackLibrary::localVersion(const QString& slug) const {
    if (m_installed.contains(slug)) {
        return m_installed.value(slug);
    }
    for (const Catalogue* list : {&m_shipped, &m_packaged}) {
        if (const PackInfo* entry = list->find(slug)) {
            return entry->version;
        }
    }
    return std::nullopt;
}

// Returns null for a pack that is in none of the three places; load() turns that into a
// PackFileError.
std::shared_ptr<const PackSource> PackLibrary::sourceFor(const QString& slug) const {
    if (m_installed.contains(slug)) {
        return std::make_shared<const FilePackSource>(m_installedDir + u'/' + slug);
    }
    if (m_shippedDir && m_shipped.contains(slug)) {
        return std::make_shared<const FilePackSource>(*m_shippedDir + u'/' + slug);
    }
    if (m_packaged.contains(slug)) {
        return std::make_shared<const AssetPackSource>(m_assets,
                                                       QStringLiteral("assets/packs/") + slug);
    }
    return nullptr;
}

QCoro::Task<PackPtr> PackLibrary::load(QString slug) {
    QFuture<PackPtr> loading;
    // A failed load is remembered too: later callers get the same error until install() or
    // remove() drops the entry.
    if (const auto it = m_loads.constFind(slug); it != m_loads.cend()) {
        loading = *it;
    } else {
        // Read on a worker; the promise keeps the pack or the error for every later caller.
        auto promise = std::make_shared<QPromise<PackPtr>>();
        loading = promise->future();
        promise->start();
        // Stored before the work starts, so a second call for the slug joins this load.
        m_loads.insert(slug, loading);
        // Chosen here and not in the worker, since it reads members that belong to the calling
        // thread. The worker gets its own promise, source and slug, and does not touch the
        // library.
        std::shared_ptr<const PackSource> source = sourceFor(slug);
        auto work = [promise, source, slug]() {
            try {
                if (!source) {
                    throw PackFileError(QStringLiteral("%1: no such pack").arg(slug));
                }
                promise->addResult(ContentPack::read(source, slug));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            // Needed after success and failure alike: waiting callers resume when the future is
            // finished.
            promise->finish();
        };
        QFuture<void> started = QtConcurrent::run(std::move(work));
        Q_UNUSED(started);
    }
    // Waits on its own copy of the future, so dropping the m_loads entry meanwhile does not affect
    // this caller. A stored error is thrown again here.
    PackPtr pack = co_await loading;
    co_return pack;
}

// Removes the installed copy only. A shipped or packaged copy of the same slug becomes the current
// one again, which is why the remembered load must go too.
QCoro::Task<void> PackLibrary::remove(QString slug) {
    if (!m_installed.contains(slug)) {
        co_return;
    }
    QDir(m_installedDir + u'/' + slug).removeRecursively();
    m_installed.remove(slug);
    m_installedOrder.removeAll(slug);
    m_loads.remove(slug);
    emit changed();
}

// Text that does not parse throws before the assignment, so the previous catalogue stays. A
// successful call invalidates pointers obtained from m_catalogue.find().
void PackLibrary::setCatalogue(const QByteArray& text) {
    m_catalogue = Catalogue::parse(view(text), QStringLiteral("catalogue"));
}

// True means that the catalogue was fetched, parsed and saved to the cache.
QCoro::Task<bool> PackLibrary::fetchCatalogue() {
    QNetworkRequest request(m_packsAddress.resolved(QUrl(QStringLiteral("index.json"))));
    QNetworkReply* reply = m_client.get(request);
    // The reply is the timer's context, so the abort cannot fire once the reply is gone. An
    // aborted reply carries an error and ends in the false branch below.
    QTimer::singleShot(10000, reply, &QNetworkReply::abort);  // the whole answer
    co_await qCoro(reply).waitForFinished();
    // Deletion waits for the event loop, and nothing below suspends, so the reply can still be
    // read.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any HTTP status counts as reaching the site, a 404 included. Nothing sets the flag back.
    if (status.isValid()) {
        m_reached = true;
    }
    if (reply->error() != QNetworkReply::NoError || status.toInt() != 200) {
        co_return false;
    }
    const QByteArray text = reply->readAll();
    try {
        setCatalogue(text);
    } catch (const std::exception&) {
        co_return false;
    }
    // Written after the text has parsed. QSaveFile replaces the old cache only on commit(), so a
    // stop halfway leaves the old one whole.
    QSaveFile cache(m_installedDir + QStringLiteral("/index.json"));
    const bool written =
        cache.open(QIODevice::WriteOnly) && cache.write(text) == text.size() && cache.commit();
    co_return written;
}

// Updates packs that are already present and never adds new ones. Packs are handled one after
// another, in catalogue order.
QCoro::Task<void> PackLibrary::refresh() {
    const bool fetched = co_await fetchCatalogue();
    if (!fetched) {
        QFile cached(m_installedDir + QStringLiteral("/index.json"));
        // Without a cached file the catalogue already in memory stays in use.
        if (cached.exists()) {
            if (!cached.open(QIODevice::ReadOnly)) {
                throw PackFileError(cached.fileName() + QStringLiteral(": cannot be read"));
            }
            setCatalogue(cached.readAll());
        }
    }
    // Tells listeners about the new list before the downloads, which may take long.
    emit changed();
    m_needsNewer.clear();
    // A copy: downloads below may replace the catalogue.
    const std::vector<PackInfo> entries = m_catalogue.entries();
    for (const PackInfo& entry : entries) {
        const std::optional<QString> local = localVersion(entry.slug);
        // Versions are compared for equality only, so any difference counts as an update: local
        // "3" against listed "2" downloads "2". A shipped or packaged pack can be updated too; its
        // downloaded copy then comes first in sourceFor().
        if (!local || *local == entry.version) {
            m_heldBack.remove(entry.slug);
            continue;
        }
        // The same limit as in attempt(), applied early so that the update policy is not asked
        // about a pack this program cannot use.
        if (entry.format >= 2) {
            m_needsNewer.insert(entry.slug);
            continue;
        }
        bool allowed = true;
        // Without a policy each update is allowed.
        if (m_updatePolicy) {
            allowed = co_await m_updatePolicy(entry);
        }
        if (!allowed) {
            m_heldBack.insert(entry.slug);
            continue;
        }
        m_heldBack.remove(entry.slug);
        try {
            co_await download(entry.slug);
        } catch (const std::exception&) {
            // The installed pack stays; the next refresh tries again.
        }
    }
}

QCoro::Task<void> PackLibrary::download(QString slug) {
    QFuture<void> running;
    // A download already running for the slug is joined, and its outcome, failure included,
    // reaches all who wait.
    if (const auto it = m_downloads.constFind(slug); it != m_downloads.cend()) {
        running = *it;
    } else {
        auto promise = std::make_shared<QPromise<void>>();
        running = promise->future();
        promise->start();
        // Must precede the task, which runs at once up to its first suspension. A slug missing
        // from the catalogue fails without suspending, and an entry inserted afterwards would then
        // never be removed.
        m_downloads.insert(slug, running);
        // Passes everything as parameters, which are copied into the coroutine's frame. Captures
        // would live in the lambda object, which is gone when this block ends.
        auto task = [](PackLibrary* self, QString slug,
                       std::shared_ptr<QPromise<void>> promise) -> QCoro::Task<void> {
            try {
                co_await self->downloadWithRetry(slug);
            } catch (...) {
                promise->setException(std::current_exception());
            }
            // Removed before finish(), so a caller that resumes and asks again starts a new
            // download instead of finding the finished one.
            self->m_downloads.remove(slug);
            promise->finish();
        };
        QCoro::Task<void> started = task(this, slug, promise);
        // The outcome travels through the promise, so the callback has nothing to do.
        QCoro::connect(std::move(started), this, [] {});
    }
    co_await running;
    // Does not block, as the future is finished by now.
    running.waitForFinished();  // raises the download's failure, if any
}

// Makes at most two attempts. Only a Mismatch leads to the second; other failures pass straight to
// the caller.
QCoro::Task<void> PackLibrary::downloadWithRetry(QString slug) {
    try {
        co_await attempt(slug);
        co_return;
    } catch (const Mismatch&) {
    }
    const PackInfo* before = m_catalogue.find(slug);
    // The digest is copied because fetchCatalogue() may replace the catalogue that `before` points
    // into.
    const std::optional<QString> digest =
        before ? std::optional<QString>(before->sha256) : std::nullopt;
    const bool fetched = co_await fetchCatalogue();
    const PackInfo* now = m_catalogue.find(slug);
    // A mismatch may mean that the site has published a new file since the catalogue was read. A
    // changed digest is worth another attempt; with the same digest the download counts as
    // damaged.
    if (fetched && now && (!digest || now->sha256 != *digest)) {
        try {
            co_await attempt(slug);
            co_return;
        } catch (const Mismatch&) {
        }
    }
    throw PackDownloadException(PackDownloadException::kDamaged);
}

QCoro::Task<void> PackLibrary::attempt(QString slug) {
    const PackInfo* listed = m_catalogue.find(slug);
    if (!listed) {
        throw PackDownloadException(PackDownloadException::kNotAvailable);
    }
    // A copy, because the catalogue may be replaced while fetchZip() is suspended.
    const PackInfo entry = *listed;
    if (entry.format > 1) {
        throw PackDownloadException(PackDownloadException::kNeedsNewerApp);
    }
    // An entry in m_progress marks a running download, so it is there from the start, at zero.
    m_progress.insert(slug, 0.0);
    emit changed();
    const QString temporary = m_installedDir + u'/' + slug + QStringLiteral(".tmp");
    // Nothing of an attempt survives it: no temporary folder, no progress entry.
    auto finish = [&] {
        QDir(temporary).removeRecursively();
        m_progress.remove(slug);
        emit changed();
    };
    try {
        QByteArray zip = co_await fetchZip(slug, entry);
        // Runs without suspending, so no other coroutine sees a half-finished install.
        install(slug, entry, zip);
    } catch (const PackDownloadException&) {
        // The order of the handlers matters: PackDownloadException and Mismatch are both
        // std::exception too, and the last handler would otherwise replace their meaning. Mismatch
        // must reach downloadWithRetry() unchanged.
        finish();
        throw;
    } catch (const Mismatch&) {
        finish();
        throw;
    } catch (const std::exception&) {
        finish();
        throw PackDownloadException(PackDownloadException::kNoConnection);
    }
    // After a success the temporary folder has already been renamed, so this just ends the
    // progress entry and announces the installed pack.
    finish();
}

QCoro::Task<QByteArray> PackLibrary::fetchZip(QString slug, PackInfo entry) {
    // The file must live under the packs address: a catalogue cannot send the program
    // elsewhere.
    const QUrl url = m_packsAddress.resolved(QUrl(entry.file));
    // The catalogue's file may be a full URL, which replaces the whole packs address when
    // resolved, hence the comparison of scheme, host and port. ".." is looked for in the raw text
    // because resolving has already folded such segments away.
    const bool underPacks = url.isValid() && url.scheme() == m_packsAddress.scheme() &&
                            url.host() == m_packsAddress.host() &&
                            url.port() == m_packsAddress.port() &&
                            url.path().startsWith(QStringLiteral("/packs/")) && !url.hasQuery() &&
                            !url.hasFragment() && !entry.file.contains(QStringLiteral(".."));
    if (!underPacks) {
        throw PackDownloadException(PackDownloadException::kNotAvailable);
    }
    QNetworkReply* reply = m_client.get(QNetworkRequest(url));
    // Releases the reply on each way out, exceptions included.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    // 30 s for the status and headers, then 30 s at most without any data.
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(m_inactivityMs);
    bool timedOut = false;
    // Aborting alone would look like any other network error; the flag records that silence was
    // the cause.
    QObject::connect(&silence, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    // New data restarts the countdown, so a slow but steady download may take any length of time.
    // The empty qOverload picks the start() that keeps the interval set above.
    QObject::connect(reply, &QNetworkReply::readyRead, &silence, qOverload<>(&QTimer::start));
    silence.start();

    QByteArray body;
    // Reserving the listed size saves regrowing the buffer. The cap of 2,147,483,648 bytes bounds
    // what a catalogue entry can make the program reserve.
    body.reserve(qsizetype(std::min<qint64>(entry.bytes, 1LL << 31)));
    bool statusChecked = false;
    // Serves the progress display only and may be replaced by the Content-Length header. Whether
    // the file is accepted depends on entry.bytes.
    qint64 total = entry.bytes;
    while (true) {
        // Waits only when there is nothing to read and more may come. The -1 sets no limit, since
        // the silence timer does that.
        if (!reply->isFinished() && reply->bytesAvailable() == 0) {
            co_await qCoro(reply).waitForReadyRead(-1);
        }
        // The status is unknown until the headers arrive, so this is tried on each round until it
        // is. An answer other than 200 ends here, before its body is collected.
        if (!statusChecked) {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid()) {
                statusChecked = true;
                if (status.toInt() != 200) {
                    throw PackDownloadException(
                        PackDownloadException::failedWithStatus(status.toInt()));
                }
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid()) {
                    total = length.toLongLong();
                }
            }
        }
        // An aborted reply (gone silent) is closed: nothing more to read from it.
        const QByteArray chunk = reply->isOpen() ? reply->readAll() : QByteArray();
        if (!chunk.isEmpty()) {
            body += chunk;
            if (body.size() > entry.bytes) {
                throw Mismatch();  // more than the catalogue says: stop reading
            }
            // With 2,000,000 of 8,000,000 bytes this is 0.25. An unknown or zero total gives 0,
            // and the clamp holds when more arrives than the header announced.
            m_progress.insert(
                slug, total > 0 ? std::clamp(double(body.size()) / double(total), 0.0, 1.0) : 0.0);
            emit changed();
        }
        // Both conditions are needed: a finished reply may still hold unread bytes.
        if (reply->isFinished() && reply->bytesAvailable() == 0) {
            break;
        }
    }
    // Comes before the size check, so a broken transfer is reported as a connection failure and
    // does not set off the catalogue retry meant for a Mismatch.
    if (timedOut || reply->error() != QNetworkReply::NoError) {
        throw std::runtime_error("download failed");
    }
    // The size is compared first, which spares hashing a body of the wrong length.
    if (body.size() != entry.bytes || sha256Hex(body) != entry.sha256) {
        throw Mismatch();
    }
    co_return body;
}

// Everything is prepared in "{slug}.tmp", and the pack's own folder changes by renames alone.
// Members are updated last, so an exception at an earlier step leaves them describing the old
// pack.
void PackLibrary::install(const QString& slug, const PackInfo& entry, const QByteArray& zip) {
    const QString temporary = m_installedDir + u'/' + slug + QStringLiteral(".tmp");
    const QString final = m_installedDir + u'/' + slug;
    const QString aside = final + QStringLiteral(".old");
    auto stepDone = [this] {
        if (m_installStepHook) {
            m_installStepHook();
        }
    };
    // Leftovers of an earlier attempt would otherwise mix with the new files. mkpath() also
    // creates the installed folder itself when it does not exist yet.
    QDir(temporary).removeRecursively();
    if (!QDir().mkpath(temporary)) {
        throw std::runtime_error("cannot create the temporary folder");
    }
    try {
        unpackPackZip(zip, temporary, limitsFor(zip.size()));
    } catch (const UnsafeZipError&) {
        throw PackDownloadException(PackDownloadException::kDamaged);
    }
    // open() ignores a folder without pack.json, so such a pack would vanish at the next start.
    if (!QFileInfo(temporary + QStringLiteral("/pack.json")).isFile()) {
        throw PackDownloadException(PackDownloadException::kDamaged);
    }
    stepDone();
    QSaveFile version(temporary + QStringLiteral("/.version"));
    const QByteArray text = entry.version.toUtf8();
    if (!version.open(QIODevice::WriteOnly) || version.write(text) != text.size() ||
        !version.commit()) {
        throw std::runtime_error("cannot write the version");
    }
    stepDone();
    // The old copy stays until the new one is in place, so the household never goes without.
    QDir(aside).removeRecursively();
    const bool hadOld = QFileInfo::exists(final);
    if (hadOld && !QDir().rename(final, aside)) {
        throw std::runtime_error("cannot move the old pack aside");
    }
    stepDone();
    // If the new copy cannot take its place, the old one gets its name back before the error is
    // raised.
    if (!QDir().rename(temporary, final)) {
        if (hadOld) {
            QDir().rename(aside, final);
        }
        throw std::runtime_error("cannot move the new pack in place");
    }
    stepDone();
    QDir(aside).removeRecursively();
    // An update keeps the pack's position; appending again would list the slug twice.
    if (!m_installed.contains(slug)) {
        m_installedOrder.append(slug);
    }
    m_installed.insert(slug, entry.version);
    // The next load() then reads the new files instead of returning the pack read before.
    m_loads.remove(slug);
}

}  // namespace mindwick
