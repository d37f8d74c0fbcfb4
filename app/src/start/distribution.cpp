/*
 * Tells a store copy from a website copy by searching the executable's path for the store's
 * folder.
 */
#include "distribution.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mindwick {

QString nameOf(Distribution distribution) {
    return distribution == Distribution::microsoftStore ? QStringLiteral("microsoftStore")
                                                        : QStringLiteral("website");
}

Distribution distributionOf(const QString& executablePath, QChar separator) {
    QString path = executablePath;
    // With a backslash separator, "C:/Program Files/WindowsApps/a.exe" becomes "c:\program
    // files\windowsapps\a.exe" and matches.
    if (separator != u'/') {
        path.replace(u'/', separator);
    }
    return path.toLower().contains(QStringLiteral("\\windowsapps")) ? Distribution::microsoftStore
                                                                    : Distribution::website;
}

Distribution currentDistribution() {
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    // canonicalFilePath() follows links but is empty when the file cannot be found; the absolute
    // path then stands in.
    const QString resolved = executable.canonicalFilePath();
    return distributionOf(resolved.isEmpty() ? executable.absoluteFilePath() : resolved);
}

}  // namespace mindwick
