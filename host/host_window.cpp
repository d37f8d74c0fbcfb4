/*
 * Brings up the QML view: the project's folders go to the engine, the platform services are
 * attached, the module's Main item is created, and the window is revealed by the first frame swap.
 * The steps in create() depend on their order, since Main is built against the import path and
 * services set up before it.
 */
#include "host_window.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <cstdio>

#include "data_places.h"
#include "desktop_look.h"
#include "platform_adapters.h"

namespace mindwick::host {

namespace {

// Where the program found its data; off unless asked for with
// QT_LOGGING_RULES="mindwick.start.info=true".
Q_LOGGING_CATEGORY(startLog, "mindwick.start", QtWarningMsg)

}  // namespace

// Takes the folder without checking that it exists; find() is the variant that looks on the disk.
EngineProject EngineProject::beside(const QString& executableFolder, QStringList arguments) {
    const QString data = executableFolder + QStringLiteral("/data");
    return EngineProject{data, data, std::move(arguments)};
}

EngineProject EngineProject::find(const QString& executableFolder, QStringList arguments) {
    const DataPlaces places = findDataPlaces(
        executableFolder, [](const QString& path) { return QFileInfo(path).isFile(); });
    return EngineProject{places.dataFolder, places.moduleFolder, std::move(arguments)};
}

HostWindow::HostWindow(EngineProject project, QObject* parent)
    : QObject(parent), m_project(std::move(project)) {}

HostWindow::~HostWindow() = default;

bool HostWindow::create() {
    m_view = std::make_unique<QQuickView>();
    m_view->setTitle(kTitle);
    // Logical pixels: Qt scales them for the monitor's DPI.
    m_view->setGeometry(QRect(kOrigin, kSize));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);

    qCInfo(startLog).noquote() << "Data folder" << m_project.dataFolder + u',' << "module folder"
                               << m_project.moduleFolder;
    QQmlEngine* engine = m_view->engine();
    // Must come before setData, which compiles the text and resolves "import Mindwick" through
    // this path.
    engine->addImportPath(m_project.moduleFolder);
    registerPlatformServices(m_services, HostParts{engine, m_view.get(), m_project.dataFolder});
    m_services.arguments = m_project.arguments;
    m_services.dataFolder = m_project.dataFolder;
    // Stores the function, not its result, so each call reads the desktop's settings again.
    m_services.desktopLook = currentDesktopLook;
    m_services.attachTo(engine);

    // The module is loaded by name; a file of the module imports Mindwick itself.
    auto* component = new QQmlComponent(engine, m_view.get());
    // The address ends in a slash so that relative addresses resolve inside the data folder;
    // without it they would resolve beside that folder.
    component->setData("import Mindwick\nMain {}\n",
                       QUrl::fromLocalFile(m_project.dataFolder + QStringLiteral("/")));
    QObject* root = component->isReady() ? component->create() : nullptr;
    // A root that is not an item is refused too; errors() may then be empty, leaving only the
    // general message.
    if (!root || !qobject_cast<QQuickItem*>(root)) {
        for (const QQmlError& error : component->errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        // The root goes before the view is reset, because the view owns the engine the root was
        // created in.
        delete root;
        std::fputs("Failed to create view controller.\n", stderr);
        m_view.reset();
        return false;
    }
    m_view->setContent(component->url(), component, root);

    // Present the window only once a frame exists: transparent until then, then maximised.
    m_view->setOpacity(0.0);
    // Connected before show() so the first swap cannot be missed, and only once, so later frames
    // do not maximise the window again.
    connect(
        m_view.get(), &QQuickWindow::frameSwapped, this,
        [this] {
            m_view->setOpacity(1.0);
            m_view->showMaximized();
            emit shown();
        },
        Qt::SingleShotConnection);
    // The window has to be shown, though transparent, because a hidden one draws no frames and the
    // swap would never come.
    m_view->show();
    m_view->update();
    return true;
}

}  // namespace mindwick::host
