/*
 * Connects backup text to files the user picks, as coroutines that suspend while the chooser is
 * open. Cancelling is an ordinary result, while a file that cannot be opened or saved throws
 * BackupFileError with its path and the system's reason. The chooser is held by reference, so it
 * must outlive the task.
 */
#include "backup_files.h"

#include <QFile>
#include <QSaveFile>

namespace mindwick {

QCoro::Task<std::optional<QString>> pickBackupFile(platform::FileChooser& chooser) {
    platform::FileTypeGroup types{QStringLiteral("Mindwick progress"),
                                  {QStringLiteral("application/json")},
                                  {QStringLiteral("public.json")},
                                  {QStringLiteral("json")}};
    const std::optional<QString> path = co_await chooser.chooseFileToOpen(std::move(types));
    if (!path) {
        co_return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw BackupFileError(QStringLiteral("%1: %2").arg(*path, file.errorString()));
    }
    // Malformed sequences become replacement characters; the import then judges the text.
    std::optional<QString> text = QString::fromUtf8(file.readAll());
    co_return text;
}

QCoro::Task<bool> saveBackupFile(platform::FileChooser& chooser, QString text,
                                 QString suggestedName) {
    const QByteArray bytes = text.toUtf8();
    const std::optional<QString> path = co_await chooser.chooseFileToSave(std::move(suggestedName));
    if (!path) {
        co_return false;
    }
    QSaveFile file(*path);
    // The checks stop at the first failure, so commit runs only after a complete write; without
    // commit, QSaveFile leaves the destination as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw BackupFileError(QStringLiteral("%1: %2").arg(*path, file.errorString()));
    }
    co_return true;
}

}  // namespace mindwick
