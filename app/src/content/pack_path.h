#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace mindwick {

// Every name that comes from a pack (pictures, photographs, clips) goes through here before it
// touches the file system. A name is refused when it is empty, absolute, carries a drive
// letter, a ".." segment, a backslash, a ":" or a control character. A refused name behaves as
// a missing file.
bool isSafePackName(QStringView name);

// The absolute path of `name` inside `folder`, or none when the name is refused or the resolved
// path (after following links) is not inside the folder or does not exist.
std::optional<QString> resolvePackPath(const QString& folder, const QString& name);

}  // namespace mindwick
