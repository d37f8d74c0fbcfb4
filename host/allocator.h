#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mindwick::host {

// Every answer builds a feedback panel whose painted layers are fresh images of a few hundred
// kilobytes, and every round frees them again. glibc hands large blocks back to the system
// and maps them anew, so each one comes back as page faults on the interface thread. Keeping
// up to a few tens of megabytes of freed memory for reuse costs little on a desktop and makes
// the first answer of a round as quick as the others.
inline void keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

}  // namespace mindwick::host
