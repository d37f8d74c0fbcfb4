#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

#include "store.h"
#include "timestamp.h"

namespace mindwick {

// A backup file that cannot be used; the message is shown to the user unchanged.
class BackupFormatException : public std::runtime_error {
  public:
    static inline const QString kNotProgressFile =
        QStringLiteral("This file isn't a Mindwick progress file.");
    static inline const QString kNewerVersion = QStringLiteral(
        "This file was made by a newer version of Mindwick. Update the app, then try again.");
    static inline const QString kDamaged =
        QStringLiteral("This progress file is damaged and could not be read.");

    explicit BackupFormatException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

struct ImportResult {
    int added = 0;     // children new to this device
    int updated = 0;   // children replaced by the file's version
    int attempts = 0;  // answers added
    int tests = 0;     // test results added
    bool operator==(const ImportResult&) const = default;
};

// Everything in the store as backup text ("kind": "mindwick-progress").
QString exportHousehold(const LocalStore& store, Timestamp now = Timestamp::now());

// Checks the whole file first and writes nothing unless it is sound; then merges it: the file's
// children replace stored ones with the same id, answers, tests and saved questions are only
// added. Throws BackupFormatException.
ImportResult importHousehold(LocalStore& store, const QString& text);

// "mindwick-progress-{yyyy-MM-dd}.json"
QString backupFileName(const QDate& date);

}  // namespace mindwick
