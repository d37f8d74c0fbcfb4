#pragma once

#include <QChar>
#include <QDir>
#include <QString>

namespace mindwick {

// How this copy of the program was installed; it decides where updates come from.
enum class Distribution { website, microsoftStore };

QString nameOf(Distribution distribution);

// Store copies live under "\WindowsApps\". The path is compared with the platform's separators
// (`separator`), in any mix of upper and lower case.
Distribution distributionOf(const QString& executablePath, QChar separator = QDir::separator());

// The distribution of the running program, from its resolved executable path; worked out anew
// at each call.
Distribution currentDistribution();

}  // namespace mindwick
