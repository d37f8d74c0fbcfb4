#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArrayView>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace mindwick {

enum class UpdateState { none, unknown, available, downloading, ready };

// Where updates of the program come from.
class Updater {
  public:
    virtual ~Updater() = default;
    virtual QCoro::Task<bool> available() = 0;
    // Whether the last available() could not find out (no connection, a broken feed); it then
    // said no. The household is told the check failed instead of that nothing is newer.
    virtual bool lastCheckFailed() const { return false; }
    // True when the new version is downloaded and ready to install.
    virtual QCoro::Task<bool> download() = 0;
    virtual void install() = 0;
};

// Store copies are updated by the store: nothing is ever offered here.
class NoUpdater final : public Updater {
  public:
    QCoro::Task<bool> available() override { co_return false; }
    QCoro::Task<bool> download() override { co_return false; }
    void install() override {}
};

// Website copies read the update feed "/downloads/desktop.json" and open the download page of
// a newer build in the browser.
class WebsiteUpdater final : public Updater {
  public:
    using Opener = std::function<QCoro::Task<void>(QUrl)>;

    WebsiteUpdater(QNetworkAccessManager& client, QUrl site, int build, Opener open);

    QCoro::Task<bool> available() override;
    bool lastCheckFailed() const override { return m_failed; }
    QCoro::Task<bool> download() override;
    void install() override {}

    const std::optional<QUrl>& url() const { return m_url; }

  private:
    QNetworkAccessManager& m_client;
    QUrl m_feed;
    int m_build;
    Opener m_open;
    std::optional<QUrl> m_url;
    bool m_failed = false;
};

// The feed's download address when it is an absolute https address; a feed can never make the
// program open a file or start another program.
std::optional<QUrl> acceptDownloadAddress(const QString& text);

// The download address a feed offers when its "windows" build is newer than `build`; none for
// an older or equal build, a feed that is not JSON or has values of the wrong type, or an
// address `acceptDownloadAddress` refuses.
std::optional<QUrl> offeredDownload(QByteArrayView feed, int build);

// The build number of a version text ("1.4.2+41" gives 41); 0 when it has none.
int buildNumber(const QString& text);

// The update state the banner and the version tile show.
class AppUpdates : public QObject {
    Q_OBJECT

  public:
    explicit AppUpdates(std::unique_ptr<Updater> updater, QObject* parent = nullptr);

    UpdateState state() const { return m_state; }
    bool dismissed() const { return m_dismissed; }

    QCoro::Task<bool> check();
    // Whether the last check could not find out; it counted as nothing newer.
    bool lastCheckFailed() const { return m_updater->lastCheckFailed(); }
    QCoro::Task<void> download();
    void install() { m_updater->install(); }
    void dismiss();

  signals:
    void changed();

  private:
    void setState(UpdateState state);

    std::unique_ptr<Updater> m_updater;
    UpdateState m_state = UpdateState::unknown;
    bool m_dismissed = false;
};

}  // namespace mindwick
