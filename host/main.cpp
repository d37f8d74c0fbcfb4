#include <QGuiApplication>

#include "allocator.h"
#include "host_window.h"

int main(int argc, char** argv) {
    mindwick::host::keepFreedMemory();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Mindwick"));
    QGuiApplication::setOrganizationName(QStringLiteral("Mindwick"));
    // Desktops match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(MINDWICK_APP_ID));

    using mindwick::host::EngineProject;
    using mindwick::host::HostWindow;
    HostWindow window(
        EngineProject::find(QCoreApplication::applicationDirPath(), app.arguments().mid(1)));
    if (!window.create()) {
        return 1;
    }
    return QGuiApplication::exec();
}
