#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <memory>

#include "app_state.h"
#include "distribution.h"
#include "platform_services.h"

namespace mindwick {

// Where start-up finds and keeps things.
struct StartUpPlaces {
    QString dataFolder;     // packaged assets under "assets/", shipped packs under "packs/"
    QString supportFolder;  // installed packs, preferences and the safe copy
    QUrl site;              // the product website
    // Decides the update checker.
    Distribution distribution = Distribution::website;
};

// The places of the running program: the host's data folder (else "data" beside the program)
// and the application-support folder (throws when the platform has none).
StartUpPlaces currentPlaces(const platform::PlatformServices* services);

// Creates the services in their fixed order (pack library, local store, update checker for the
// distribution channel, reminder scheduler, app state), loads the household, then starts the
// update check and a pack refresh without waiting. Throws whatever stops start-up.
QCoro::Task<std::unique_ptr<AppState>> startUp(StartUpPlaces places,
                                               const platform::PlatformServices* services);

// The boot screen's state: the splash until start-up has ended and at least `minimumMs` have
// passed, then the application or the start-up error screen.
class Boot : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(mindwick::AppState* appState READ appState NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int minimumMs READ minimumMs WRITE setMinimumMs NOTIFY changed)

  public:
    static constexpr int kMinimumSplashMs = 1400;

    explicit Boot(QObject* parent = nullptr);
    ~Boot() override;

    // "splash", "app" or "error".
    QString phase() const { return m_phase; }
    AppState* appState() const { return m_state.get(); }
    QString errorText() const { return m_error; }
    int minimumMs() const { return m_minimumMs; }
    void setMinimumMs(int ms);

    void classBegin() override {}
    void componentComplete() override;

  signals:
    void changed();

  private:
    QCoro::Task<void> run();
    void finish();

    QString m_phase = QStringLiteral("splash");
    std::unique_ptr<AppState> m_state;
    QString m_error;
    int m_minimumMs = kMinimumSplashMs;
    bool m_started = false;
    bool m_ready = false;
    bool m_waited = false;
};

// The app-wide state scope: every screen reaches the app state as `AppScope.state`.
class AppScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY stateChanged)

  public:
    using QObject::QObject;
    AppState* state() const { return m_state; }
    void setState(AppState* state) {
        if (state != m_state) {
            m_state = state;
            emit stateChanged();
        }
    }

  signals:
    void stateChanged();

  private:
    QPointer<AppState> m_state;
};

}  // namespace mindwick
