#include <QGuiApplication>
#include <cstdio>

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
    // The start-up benchmark (bench/bench_startup) waits for this line.
    if (qEnvironmentVariableIsSet("MINDWICK_REPORT_FIRST_FRAME")) {
        QObject::connect(&window, &HostWindow::shown, [] {
            std::puts("first-frame");
            std::fflush(stdout);
        });
    }
    if (!window.create()) {
        return 1;
    }
    return QGuiApplication::exec();
}
