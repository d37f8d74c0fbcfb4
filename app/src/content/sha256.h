#pragma once

#include <QByteArrayView>
#include <QString>

namespace mindwick {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits, the form the catalogue
// gives, so the two can be compared as text.
QString sha256Hex(QByteArrayView bytes);

}  // namespace mindwick
