/*
 * Turns the update state into what the banner and the version tile show, and their clicks into
 * calls on AppUpdates. Both models hold a guarded pointer to the AppState and listen to its
 * changed() signal. The banner stores a view computed by bannerView() and rebuilds it on each
 * signal, while the tile works out its texts when they are read. Downloads and checks are
 * coroutines started through runInBackground(), so their results arrive later.
 */
#include "update_views.h"

#include <QQmlEngine>

#include "app_state.h"
#include "background.h"
#include "platform_services.h"
#include "site_address.h"

namespace mindwick {

namespace {

QString currentSource() {
    return updateSource(currentDistribution(), defaultSiteAddress().host());
}

// A pack on this computer whose catalogue entry needs a newer program.
bool newerPacksHere(const PackLibrary& library) {
    // The library may list packs that are not on this computer; those don't count.
    for (const QString& slug : library.needsNewer()) {
        if (library.has(slug)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString updateSource(Distribution distribution, const QString& siteDomain) {
    return distribution == Distribution::microsoftStore ? QStringLiteral("the Microsoft Store")
                                                        : siteDomain;
}

BannerView bannerView(UpdateState state, bool dismissed, bool newerPacks, const QString& source) {
    const bool offered = state == UpdateState::available || state == UpdateState::downloading ||
                         state == UpdateState::ready;
    BannerView view;
    // Dismissing hides an offer but not the need of a pack: with newerPacks set, the banner shows
    // even when dismissed is true.
    view.shown = newerPacks || (offered && !dismissed);
    if (!view.shown) {
        return view;
    }
    switch (state) {
        case UpdateState::downloading:
            view.message = QStringLiteral("Downloading the new version\u2026");
            view.spinning = true;
            break;
        case UpdateState::ready:
            view.message = QStringLiteral("The new version is ready.");
            view.button = QStringLiteral("Restart");
            break;
        case UpdateState::available:
            view.message = newerPacks ? QStringLiteral("New practice is waiting: update Mindwick.")
                                      : QStringLiteral("A new version of Mindwick is ready.");
            view.button = QStringLiteral("Update");
            view.closable = true;
            break;
        // Reached only when newerPacks is true, since neither state counts as an offer. There is
        // no update to act on, so the text names the source and no button is set.
        case UpdateState::none:
        case UpdateState::unknown:
            view.message =
                QStringLiteral("New practice is waiting: update Mindwick from %1.").arg(source);
            break;
    }
    return view;
}

void UpdateBannerModel::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    if (m_state) {
        // Drops every connection from the old state to this model, so its later changes can't
        // rebuild the banner.
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        connect(m_state, &AppState::changed, this, &UpdateBannerModel::rebuild);
    }
    rebuild();
}

void UpdateBannerModel::rebuild() {
    // Without a state the default view applies, which is hidden.
    m_view = m_state ? bannerView(m_state->updates().state(), m_state->updates().dismissed(),
                                  newerPacksHere(m_state->library()), currentSource())
                     : BannerView{};
    emit changed();
}

void UpdateBannerModel::act() {
    if (!m_state) {
        return;
    }
    AppUpdates& updates = m_state->updates();
    // The state is read again at the click, not taken from the button's label. A click during a
    // download matches neither branch, so no second download starts.
    if (updates.state() == UpdateState::ready) {
        updates.install();
    } else if (updates.state() == UpdateState::available) {
        runInBackground(updates.download(), QStringLiteral("The update download"));
    }
}

void UpdateBannerModel::dismiss() {
    if (m_state) {
        m_state->updates().dismiss();
    }
}

void VersionTileModel::setState(AppState* state) {
    if (state == m_state) {
        return;
    }
    if (m_state) {
        disconnect(m_state, nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        // Signal to signal is enough here, because title() and subtitle() read their values
        // afresh.
        connect(m_state, &AppState::changed, this, &VersionTileModel::changed);
    }
    readVersion();
    emit changed();
}

void VersionTileModel::readVersion() {
    if (m_versionRead) {
        return;
    }
    // The services are looked up through the QML engine this object belongs to. If they are not
    // there yet, m_versionRead stays false and the next change of state tries again.
    const auto* services = platform::PlatformServices::of(qmlEngine(this));
    if (!services || !services->packageInformation) {
        return;
    }
    // Set before the read, so a read that gives nothing is not repeated and the title stays the
    // bare name.
    m_versionRead = true;
    if (const auto info = services->packageInformation->read()) {
        m_version = info->version;
        m_build = info->buildNumber;
    }
}

QString VersionTileModel::title() const {
    const QString name = QStringLiteral("Mindwick Gifted Test Prep");
    if (m_version.isEmpty()) {
        return name;
    }
    // Version "1.4.2" and build "41" give "Mindwick Gifted Test Prep 1.4.2 (build 41)".
    return QStringLiteral("%1 %2 (build %3)").arg(name, m_version, m_build);
}

QString VersionTileModel::subtitle() const {
    if (m_state && m_state->updates().state() == UpdateState::ready) {
        return QStringLiteral("A new version is downloaded: restart to finish");
    }
    return QStringLiteral("Tap to check for updates (from %1)").arg(currentSource());
}

void VersionTileModel::tap() {
    // m_checking stops a second tap from starting a parallel check.
    if (m_checking || !m_state) {
        return;
    }
    if (m_state->updates().state() == UpdateState::ready) {
        m_state->updates().install();
        return;
    }
    runInBackground(check(), QStringLiteral("The update check"));
}

QCoro::Task<void> VersionTileModel::check() {
    m_checking = true;
    emit changed();
    // The tile or the state may be destroyed while the check waits for its answer. The guarded
    // pointers turn null then, and the test after the wait leaves before any member is touched.
    QPointer<VersionTileModel> self(this);
    QPointer<AppState> state(m_state);
    const bool newer = co_await state->updates().check();
    if (!self || !state) {
        co_return;
    }
    // Cleared and announced before the notice goes out, so a handler of checked() finds the tile
    // idle again.
    m_checking = false;
    emit changed();
    if (newer) {
        emit checked(QStringLiteral("A new version is ready."), QStringLiteral("Update"));
    } else if (state->updates().lastCheckFailed()) {
        // This has to be asked before the last branch: a failed check also returns false, and the
        // household would otherwise be told it has the latest version.
        emit checked(QStringLiteral("Couldn't check for updates. Check the internet connection "
                                    "and try again."),
                     QString());
    } else {
        emit checked(QStringLiteral("You have the latest version. Updates come from %1.")
                         .arg(currentSource()),
                     QString());
    }
}

void VersionTileModel::update() {
    // The notice can stay open for a while, so the offer is tested again; if a download has begun
    // meanwhile, nothing happens.
    if (m_state && m_state->updates().state() == UpdateState::available) {
        runInBackground(m_state->updates().download(), QStringLiteral("The update download"));
    }
}

}  // namespace mindwick
