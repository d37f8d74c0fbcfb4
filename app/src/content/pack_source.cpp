/*
 * Turns pack-relative names into bytes or pictures; every read first goes through pathOf(), and so
 * through resolvePackPath().
 */
#include "pack_source.h"

#include <QFile>
#include <QImageReader>

#include "pack_path.h"

namespace mindwick {

namespace {

// A refused name and a missing file both arrive as an empty path and give the same error.
// `described` serves the messages only.
QByteArray readFile(const std::optional<QString>& path, const QString& described) {
    if (!path) {
        throw PackFileError(QStringLiteral("%1: file not found").arg(described));
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PackFileError(QStringLiteral("%1: %2").arg(described, file.errorString()));
    }
    return file.readAll();
}

}  // namespace

// Does not throw: failure is a null image, and `error` is left untouched on success.
QImage PackSource::image(const QString& name, QString* error) const {
    const std::optional<QString> path = pathOf(name);
    if (!path) {
        if (error) {
            *error = QStringLiteral("file not found");
        }
        return {};
    }
    QImageReader reader(*path);
    // Applies the orientation stored in the picture, so it must be set before read().
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() && error) {
        *error = reader.errorString();
    }
    return image;
}

AssetReader AssetReader::beside(const QString& executableFolder) {
    return AssetReader(executableFolder + QStringLiteral("/data"));
}

QByteArray AssetReader::bytes(const QString& name) const {
    return readFile(pathOf(name), name);
}

std::optional<QString> AssetReader::pathOf(const QString& name) const {
    return resolvePackPath(m_root, name);
}

QByteArray AssetPackSource::bytes(const QString& name) const {
    return readFile(pathOf(name), describe(name));
}

std::optional<QString> AssetPackSource::pathOf(const QString& name) const {
    // The prefix is ours; only the pack's own name needs checking, and the result must stay
    // inside the pack's folder.
    const std::optional<QString> folder = m_assets.pathOf(m_prefix);
    if (!folder) {
        return std::nullopt;
    }
    return resolvePackPath(*folder, name);
}

QByteArray FilePackSource::bytes(const QString& name) const {
    return readFile(pathOf(name), describe(name));
}

std::optional<QString> FilePackSource::pathOf(const QString& name) const {
    return resolvePackPath(m_folder, name);
}

}  // namespace mindwick
