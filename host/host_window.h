#pragma once

#include <QObject>
#include <QPoint>
#include <QQuickView>
#include <QSize>
#include <QStringList>
#include <memory>

#include "platform_services.h"

namespace mindwick::host {

// Where the engine finds the application module and what it is handed.
struct EngineProject {
    // Packaged assets and shipped packs: the "data" folder beside the executable, or the
    // installed data folder.
    QString dataFolder;
    // The engine's import path, holding the module (Mindwick/): the data folder itself beside
    // the executable, a library folder when installed.
    QString moduleFolder;
    // Command-line arguments after the program name, passed on unused.
    QStringList arguments;

    // Everything in the "data" folder beside the executable, as the build lays it out.
    static EngineProject beside(const QString& executableFolder, QStringList arguments);
    // Beside the executable when the module is there, else the installed layout.
    static EngineProject find(const QString& executableFolder, QStringList arguments);
};

// The program's one window: an engine view that loads the application module. It stays hidden
// until the first frame is drawn and is then shown maximised, so the family never sees an empty
// window.
class HostWindow : public QObject {
    Q_OBJECT

  public:
    static inline const QString kTitle = QStringLiteral("Mindwick Gifted Test Prep");
    static constexpr QPoint kOrigin{10, 10};
    static constexpr QSize kSize{1280, 720};

    explicit HostWindow(EngineProject project, QObject* parent = nullptr);
    ~HostWindow() override;

    // Creates the engine view, registers the platform services and loads the module. On
    // failure writes "Failed to create view controller." to standard error and returns false.
    bool create();

    QQuickView* view() const { return m_view.get(); }
    const platform::PlatformServices& services() const { return m_services; }

  signals:
    // After the first frame, once the window is shown maximised.
    void shown();

  private:
    EngineProject m_project;
    platform::PlatformServices m_services;
    std::unique_ptr<QQuickView> m_view;
};

}  // namespace mindwick::host
