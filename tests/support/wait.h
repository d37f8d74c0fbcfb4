#pragma once

#include "sync_wait.h"

namespace mindwick::testing {

// Tests wait for a task with testing::wait(task).
template <typename T>
T wait(QCoro::Task<T> task) {
    return syncWait(std::move(task));
}

}  // namespace mindwick::testing
