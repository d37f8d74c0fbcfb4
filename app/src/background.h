#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

namespace mindwick {

// Lets a started task run on without anyone waiting for it (answers recorded while the child
// reads the feedback, a download started when a child is saved). Its failure is logged as
// "{what} failed: {error}" and goes no further, so it can never end the program.
void runInBackground(QCoro::Task<void> task, const QString& what);

}  // namespace mindwick
