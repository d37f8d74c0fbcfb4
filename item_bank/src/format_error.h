#pragma once

#include <QString>
#include <stdexcept>

namespace mindwick {

// Raised when JSON does not fit the record it should describe. The text says which record and
// which key, so a pack author can find the fault.
class FormatError : public std::runtime_error {
  public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace mindwick
