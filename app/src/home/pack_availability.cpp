/*
 * Turns what the pack library knows into ready-made text and flags for two screens: one that
 * stands in for a missing pack, and a card with a row for each pack the children share. packState
 * takes a snapshot of one pack, and missingPackView and offlineView work from such snapshots
 * without touching the library. Both models rebuild their whole view on AppState::changed and then
 * emit their own changed for QML. Error text is kept beside the view, so a rebuild during a
 * download does not wipe it. The downloads are coroutines that may outlast the screen, so they
 * check a QPointer before they write to the model again.
 */
#include "pack_availability.h"

#include <QHash>
#include <QVariantMap>
#include <cmath>
#include <stdexcept>

#include "app_state.h"
#include "background.h"
#include "pack_library.h"

namespace mindwick {

PackState packState(const PackLibrary& library, const QString& slug) {
    PackState state;
    // A lookup that can miss keeps two cases apart: a download that has just begun has progress
    // 0.0, while a pack with no download has no value at all. The views test for the value, not
    // for a number above 0.
    if (const auto found = library.progress().constFind(slug); found != library.progress().cend()) {
        state.progress = *found;
    }
    state.info = library.info(slug);
    state.present = library.has(slug);
    state.canDownload = library.canDownload(slug);
    state.heldBack = library.heldBack().contains(slug);
    state.catalogueEmpty = library.catalogue().isEmpty();
    state.reached = library.reached();
    return state;
}

// The order of the cases decides the result. A running download wins over everything, so the
// button disappears while it runs. An empty catalogue means "not ready yet" once the website has
// answered, but "connect to the internet" when it never has. A catalogue with entries but no
// download for this pack gives "coming soon", without an action.
MissingPackView missingPackView(const PackState& pack) {
    const QString title = pack.info ? pack.info->title : QStringLiteral("your practice");
    MissingPackView view;
    if (pack.progress) {
        view.icon = QStringLiteral("download");
        view.message = QStringLiteral("Getting %1 ready\u2026").arg(title);
        view.downloading = true;
        view.progress = *pack.progress;
        // Without a catalogue entry the size is unknown and goes in as 0 bytes.
        view.progressLabel =
            downloadProgressLabel(pack.info ? pack.info->bytes : 0, *pack.progress);
    } else if (pack.canDownload) {
        view.icon = QStringLiteral("download");
        view.message = QStringLiteral("%1 needs a quick download (%2).")
                           .arg(title, pack.info ? pack.info->size() : QString());
        // The button text doubles as the command: MissingPackModel::act compares it with the same
        // literals, so a changed wording here must be changed there too.
        view.action = QStringLiteral("Download");
    } else if (pack.catalogueEmpty && pack.reached) {
        view.icon = QStringLiteral("hourglass_empty");
        view.message = QStringLiteral(
            "Practice for this test and grade isn't ready to download yet. Please try again "
            "later.");
        view.action = QStringLiteral("Try again");
    } else if (!pack.catalogueEmpty) {
        view.icon = QStringLiteral("hourglass_empty");
        view.message = QStringLiteral("Practice for this test and grade is coming soon.");
    } else {
        view.icon = QStringLiteral("wifi_off");
        view.message =
            QStringLiteral("Connect to the internet to get practice for this test and grade.");
        view.action = QStringLiteral("Try again");
    }
    return view;
}

OfflineView offlineView(const std::vector<ChildProfile>& children,
                        const std::function<PackState(const QString&)>& states) {
    // The list keeps the order in which packs first turn up among the children, which the hash
    // would lose. With Ana and Ben on one pack and Cy on another, the rows read "Ana, Ben" and
    // then "Cy".
    QStringList slugs;
    QHash<QString, QStringList> names;
    for (const ChildProfile& child : children) {
        QString slug;
        try {
            slug = PackLibrary::slugFor(child.test, child.grade);
        } catch (const std::invalid_argument&) {
            continue;  // a test or grade this program has no pack for
        }
        // This test has to come before names[slug], which inserts the key. The other way round, no
        // slug would ever be listed.
        if (!names.contains(slug)) {
            slugs.append(slug);
        }
        names[slug].append(child.nickname);
    }
    OfflineView view;
    for (const QString& slug : slugs) {
        const PackState pack = states(slug);
        OfflineRow row;
        row.slug = slug;
        row.children = names.value(slug).join(QStringLiteral(", "));
        row.present = pack.present;
        if (pack.present) {
            row.subtitle = pack.heldBack ? QStringLiteral(
                                               "Ready without internet \u00B7 an update is "
                                               "waiting for Wi-Fi")
                                         : QStringLiteral("Ready without internet");
        } else {
            row.progress = pack.progress;
            row.subtitle = QStringLiteral("Downloads when first opened");
            // Every absent pack goes into this list, even one without a known size, so the byte
            // total may cover fewer packs than the list names.
            view.missing.append(slug);
            // Only what the website's catalogue lists counts; the others have no size yet.
            if (pack.info && pack.canDownload) {
                view.missingBytes += pack.info->bytes;
            }
        }
        view.rows.push_back(std::move(row));
    }
    return view;
}

QString downloadAllLabel(qint64 missingBytes, bool downloading) {
    if (downloading) {
        return QStringLiteral("Downloading\u2026");
    }
    if (missingBytes > 0) {
        // Megabytes are decimal and rounded to whole numbers: 12,600,000 bytes shows as "13 MB". A
        // total of 0 leaves the size out instead of showing a false one.
        return QStringLiteral("Download all for offline (%1 MB)")
            .arg(QString::number(double(missingBytes) / 1'000'000.0, 'f', 0));
    }
    return QStringLiteral("Download all for offline");
}

// The missing-pack screen ---------------------------------------------------------------------

void MissingPackModel::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    // Without this, the old state would go on triggering rebuilds of a model that now shows
    // another one.
    if (m_state) {
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        connect(m_state, &AppState::changed, this, &MissingPackModel::rebuild);
    }
    // Runs for a null state as well, which empties the view.
    rebuild();
}

QString MissingPackModel::slug() const {
    return m_state ? m_state->currentSlug().value_or(QString()) : QString();
}

QString MissingPackModel::nickname() const {
    return m_state && m_state->child() ? m_state->child()->nickname : QString();
}

void MissingPackModel::rebuild() {
    const QString current = slug();
    // An empty slug means there is no state or no current pack. The view then falls back to its
    // defaults, with no text and no action.
    m_view = m_state && !current.isEmpty() ? missingPackView(packState(m_state->library(), current))
                                           : MissingPackView{};
    emit changed();
}

void MissingPackModel::act() {
    // A second tap during a download must not start another one. The flag comes from the library's
    // progress through rebuild, not from this model.
    if (!m_state || m_view.downloading) {
        return;
    }
    m_error.clear();
    emit changed();
    if (m_view.action == u"Download") {
        // The slug is passed by value, so the download keeps its pack even if another child is
        // chosen while it runs.
        runInBackground(download(slug()), QStringLiteral("The pack download"));
    } else if (m_view.action == u"Try again") {
        runInBackground(tryAgain(), QStringLiteral("The catalogue refresh"));
    }
}

QCoro::Task<void> MissingPackModel::download(QString slug) {
    QPointer<MissingPackModel> self(this);
    QPointer<AppState> state(m_state);
    try {
        co_await state->library().download(slug);
    } catch (const PackDownloadException& e) {
        // Once the child is at home again, or another screen shows, nobody reads it.
        if (self) {
            m_error = e.message();
            emit changed();
        }
    }
}

QCoro::Task<void> MissingPackModel::tryAgain() {
    QPointer<AppState> state(m_state);
    try {
        co_await state->library().refresh();
    } catch (const std::exception&) {
        // The case the screen shows after the refresh says what went wrong.
    }
}

void MissingPackModel::back() {
    if (m_state) {
        m_state->chooseChild(QString());
    }
}

// The offline card ----------------------------------------------------------------------------

void OfflineCardModel::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    if (m_state) {
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        connect(m_state, &AppState::changed, this, &OfflineCardModel::rebuild);
    }
    rebuild();
}

void OfflineCardModel::rebuild() {
    if (!m_state) {
        m_view = {};
    } else {
        const PackLibrary& library = m_state->library();
        // The lambda may hold the library by reference because offlineView calls it before
        // returning and does not store it.
        m_view = offlineView(m_state->children(),
                             [&library](const QString& slug) { return packState(library, slug); });
    }
    emit changed();
}

QVariantList OfflineCardModel::rows() const {
    QVariantList list;
    for (const OfflineRow& row : m_view.rows) {
        const double progress = row.progress.value_or(0);
        list.append(QVariantMap{
            {QStringLiteral("slug"), row.slug},
            {QStringLiteral("title"), row.children},
            {QStringLiteral("present"), row.present},
            {QStringLiteral("downloading"), row.progress.has_value()},
            {QStringLiteral("progress"), progress},
            {QStringLiteral("percent"),
             QStringLiteral("%1%").arg(int(std::floor(std::min(100.0, 100.0 * progress))))},
            {QStringLiteral("subtitle"), row.subtitle},
        });
    }
    return list;
}

void OfflineCardModel::downloadAll() {
    if (!m_state || m_downloading || m_view.missing.isEmpty()) {
        return;
    }
    // fetchAll takes its own copy of the list. Each rebuild replaces m_view while the downloads
    // run, and a reference into it would not survive that.
    runInBackground(fetchAll(m_view.missing), QStringLiteral("Downloading every pack"));
}

QCoro::Task<void> OfflineCardModel::fetchAll(QStringList slugs) {
    QPointer<OfflineCardModel> self(this);
    QPointer<AppState> state(m_state);
    // A QCoro task runs at once up to its first wait, so the flag is set before downloadAll
    // returns and a second tap finds it.
    m_downloading = true;
    m_error.clear();
    emit changed();
    QString error;
    try {
        // With no catalogue loaded the packs may have no entry to download from, so one refresh is
        // tried first. Its failure does not end the run.
        if (state->library().catalogue().isEmpty()) {
            try {
                co_await state->library().refresh();
            } catch (const std::exception&) {
                // The downloads below say what is wrong.
            }
        }
        for (const QString& slug : slugs) {
            // Each wait gives the app state a chance to go away, so it is checked again before
            // every pack.
            if (!state) {
                co_return;
            }
            // The list was taken when the button was tapped; a pack may have arrived since then by
            // another way, such as the missing-pack screen.
            if (state->library().has(slug)) {
                continue;
            }
            co_await state->library().download(slug);
        }
    } catch (const PackDownloadException& e) {
        // The first failure leaves the loop, so later packs are not tried. Packs already fetched
        // stay, and the next tap starts from what is still missing.
        error = e.message();
    } catch (const std::exception&) {
        error = PackDownloadException::kNoConnection;
    }
    if (self) {
        m_downloading = false;
        m_error = error;
        emit changed();
    }
}

}  // namespace mindwick
