#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app_updates.h"
#include "distribution.h"

namespace mindwick {

class AppState;

// The words that name where updates come from: "the Microsoft Store" for a store copy, the
// product website's domain for a website copy.
QString updateSource(Distribution distribution, const QString& siteDomain);

// What the update banner shows. `newerPacks`: a pack on this computer needs a newer program.
struct BannerView {
    bool shown = false;
    QString message;
    QString button;         // "Update", "Restart" or none
    bool spinning = false;  // a download runs
    bool closable = false;  // the "Not now" button
    bool operator==(const BannerView&) const = default;
};
BannerView bannerView(UpdateState state, bool dismissed, bool newerPacks, const QString& source);

// The update banner at the top of the home and profile screens: what the checker and the pack
// library say, rebuilt whenever the app state changes.
class UpdateBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString button READ button NOTIFY changed)
    Q_PROPERTY(bool spinning READ spinning NOTIFY changed)
    Q_PROPERTY(bool closable READ closable NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);

    bool shown() const { return m_view.shown; }
    const QString& message() const { return m_view.message; }
    const QString& button() const { return m_view.button; }
    bool spinning() const { return m_view.spinning; }
    bool closable() const { return m_view.closable; }

    // The button: "Update" downloads, "Restart" installs.
    Q_INVOKABLE void act();
    // "Not now": the offer is put away for the rest of the run.
    Q_INVOKABLE void dismiss();

  signals:
    void changed();

  private:
    void rebuild();

    QPointer<AppState> m_state;
    BannerView m_view;
};

// The version tile of the parent area: the program's version, and a check for updates by hand.
class VersionTileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(mindwick::AppState* state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)

  public:
    using QObject::QObject;

    AppState* state() const { return m_state; }
    void setState(AppState* state);

    QString title() const;
    QString subtitle() const;
    bool checking() const { return m_checking; }

    // A tap: nothing while a check runs; "restart" when a new version waits; else a check, whose
    // outcome comes as `checked`.
    Q_INVOKABLE void tap();
    // The action of the notice after a check that found a newer version.
    Q_INVOKABLE void update();

  signals:
    void changed();
    // After a check by hand: the notice to show and, when a newer version was found, the label
    // of its action ("Update"); such a notice stays until it is used or closed.
    void checked(const QString& notice, const QString& action);

  private:
    QCoro::Task<void> check();
    void readVersion();

    QPointer<AppState> m_state;
    QString m_version;
    QString m_build;
    bool m_versionRead = false;
    bool m_checking = false;
};

}  // namespace mindwick
