/*
 * Finds out whether a newer build is on offer and tracks how far the update has got. AppUpdates
 * owns an Updater and turns its yes or no answers into an UpdateState, emitting changed() as it
 * goes. WebsiteUpdater fetches the feed, lets offeredDownload() judge it and keeps the resulting
 * address, so available() has to find one before download() has anything to open.
 */
#include "app_updates.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkReply>
#include <QTimer>

#include "json_read.h"

namespace mindwick {

std::optional<QUrl> acceptDownloadAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

int buildNumber(const QString& text) {
    bool ok = false;
    // Without a plus sign the section is the whole text: "41" gives 41, while "1.4.2" is no
    // integer and gives 0.
    const int build = text.section(u'+', -1).toInt(&ok);
    return ok ? build : 0;
}

std::optional<QUrl> offeredDownload(QByteArrayView feed, int build) {
    const QString where = QStringLiteral("update feed");
    try {
        const Json text =
            json::parse(std::string_view(feed.data(), std::size_t(feed.size())), where);
        const Json* entry = text.is_object() ? json::find(text, "windows") : nullptr;
        if (!entry || !entry->is_object()) {
            return std::nullopt;
        }
        const int newest = json::numberOr(*entry, "build", 0, where);
        const QString address = json::stringOr(*entry, "url", QString(), where);
        // With build 41 running, a feed build of 41 offers nothing and 42 goes on to the address
        // check.
        if (build >= newest) {
            return std::nullopt;
        }
        return acceptDownloadAddress(address);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// A feed that is not a JSON object was damaged on the way or on the website: the check could not
// find out. An object without an entry for this program simply offers nothing.
bool feedReadable(QByteArrayView feed) {
    try {
        return json::parse(std::string_view(feed.data(), std::size_t(feed.size())),
                           QStringLiteral("update feed"))
            .is_object();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

WebsiteUpdater::WebsiteUpdater(QNetworkAccessManager& client, QUrl site, int build, Opener open)
    : m_client(client), m_build(build), m_open(std::move(open)) {
    m_feed = site;
    m_feed.setPath(QStringLiteral("/downloads/desktop.json"));
}

QCoro::Task<bool> WebsiteUpdater::available() {
    QNetworkReply* reply = m_client.get(QNetworkRequest(m_feed));
    // The reply is the timer's context, so the timer dies with it. After ten seconds the abort
    // finishes the reply with an error, which ends the wait below.
    QTimer::singleShot(10000, reply, &QNetworkReply::abort);
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    // Set before the early return, so a failed request counts as a failed check.
    m_failed = true;
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        co_return false;
    }
    const QByteArray feed = reply->readAll();
    m_url = offeredDownload(feed, m_build);
    // No offer from a readable feed is a real answer, not a failure.
    m_failed = !m_url && !feedReadable(feed);
    co_return m_url.has_value();
}

QCoro::Task<bool> WebsiteUpdater::download() {
    if (m_url) {
        // A copy is handed over, so m_url stays and the page can be opened again.
        QUrl address = *m_url;
        co_await m_open(std::move(address));
    }
    // Opening the page installs nothing, so AppUpdates::download() returns to available.
    co_return false;
}

AppUpdates::AppUpdates(std::unique_ptr<Updater> updater, QObject* parent)
    : QObject(parent), m_updater(std::move(updater)) {}

void AppUpdates::setState(UpdateState state) {
    m_state = state;
    emit changed();
}

QCoro::Task<bool> AppUpdates::check() {
    // Asking again here would overwrite the progress of an update already under way.
    if (m_state == UpdateState::downloading || m_state == UpdateState::ready) {
        co_return true;
    }
    const bool found = co_await m_updater->available();
    if (found) {
        m_dismissed = false;  // a newer version found by a check shows the banner again
    }
    // A failed check ends as none too; lastCheckFailed() tells the two apart.
    setState(found ? UpdateState::available : UpdateState::none);
    co_return found;
}

QCoro::Task<void> AppUpdates::download() {
    setState(UpdateState::downloading);
    // Stays false if the updater throws, which leads back to available.
    bool ready = false;
    try {
        ready = co_await m_updater->download();
    } catch (const std::exception&) {
        // The browser could not be opened: the update stays on offer.
    }
    setState(ready ? UpdateState::ready : UpdateState::available);
}

void AppUpdates::dismiss() {
    m_dismissed = true;
    emit changed();
}

}  // namespace mindwick
