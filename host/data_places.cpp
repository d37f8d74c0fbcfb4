/*
 * Picks between two folder layouts by testing for one file, the module's qmldir, through the
 * caller's `isFile`, so the choice itself never touches the disk.
 */
#include "data_places.h"

#include <QDir>

namespace mindwick::host {

namespace {

// The module's description, which the engine reads first when it imports "Mindwick".
QString moduleDescription(const QString& moduleFolder) {
    return moduleFolder + QStringLiteral("/Mindwick/qmldir");
}

}  // namespace

DataPlaces findDataPlaces(const QString& executableFolder,
                          const std::function<bool(const QString&)>& isFile) {
    const QString beside = QDir::cleanPath(executableFolder + QStringLiteral("/data"));
    if (isFile(moduleDescription(beside))) {
        return {beside, beside};
    }
    // The constant starts with "..", which cleanPath folds away purely as text: /usr/bin gives
    // /usr/lib/mindwick, whether or not that folder exists.
    const QString installedModules =
        QDir::cleanPath(executableFolder + u'/' + QLatin1String(kInstalledModuleFolder));
    if (isFile(moduleDescription(installedModules))) {
        return {QDir::cleanPath(executableFolder + u'/' + QLatin1String(kInstalledDataFolder)),
                installedModules};
    }
    return {beside, beside};
}

}  // namespace mindwick::host
