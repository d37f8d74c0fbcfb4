/*
 * Checks a pack's file name first as text and then by its real place on disk, and gives out a path
 * only when both checks pass.
 */
#include "pack_path.h"

#include <QDir>
#include <QFileInfo>

namespace mindwick {

bool isSafePackName(QStringView name) {
    if (name.isEmpty() || name.startsWith(u'/')) {
        return false;
    }
    for (QChar c : name) {
        if (c == u'\\' || c == u':' || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    // Only a whole segment counts: "a/../b" is refused, "a..b" is not.
    for (QStringView segment : name.tokenize(u'/')) {
        if (segment == u"..") {
            return false;
        }
    }
    return true;
}

std::optional<QString> resolvePackPath(const QString& folder, const QString& name) {
    if (!isSafePackName(name)) {
        return std::nullopt;
    }
    // Both paths must be free of links for the prefix test below, whose slash keeps "olsat-ab"
    // from passing as inside "olsat-a".
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) {
        return std::nullopt;
    }
    const QString resolved = QFileInfo(root + u'/' + name).canonicalFilePath();
    // canonicalFilePath follows links, so a link inside the pack that points elsewhere is caught.
    if (resolved.isEmpty() || !resolved.startsWith(root + u'/')) {
        return std::nullopt;
    }
    return resolved;
}

}  // namespace mindwick
