#pragma once

#include <QStringList>
#include <QTextStream>

namespace mindwick::tool {

// Runs one mwtool command (arguments after the program name). Writes results to `out`,
// "error: ..." lines to `err`, and returns the exit code.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace mindwick::tool
