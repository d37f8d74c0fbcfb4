#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <stdexcept>

#include "platform_services.h"

namespace mindwick {

class BackupFileError : public std::runtime_error {
  public:
    explicit BackupFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Lets the user choose a progress file and gives its text (malformed UTF-8 replaced), or none
// when they cancel.
QCoro::Task<std::optional<QString>> pickBackupFile(platform::FileChooser& chooser);

// Lets the user choose where to save and writes the text there; false when they cancel. The
// file is written beside its destination and renamed over it, so a failed save never destroys
// an earlier backup. Throws BackupFileError when writing fails.
QCoro::Task<bool> saveBackupFile(platform::FileChooser& chooser, QString text,
                                 QString suggestedName);

}  // namespace mindwick
