// The household as the program finds it on start-up: a safe copy whose text is the input
// restores an empty store, then everything is read the way the screens read it. A damaged
// record may fail with FormatError or StoreError, but nothing crashes or hangs.
#include <cstddef>
#include <cstdint>

#include "format_error.h"
#include "fuzz_support.h"
#include "settings.h"
#include "store.h"

using namespace mindwick;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString folder = fuzzing::scratchFolder() + QStringLiteral("/household");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    fuzzing::writeFile(folder + u'/' + LocalStore::kSafeCopyFile,
                       QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        const auto store = LocalStore::openIn(folder);
        (void)Settings::fromJson(store->settings());
        for (const ChildProfile& child : store->children()) {
            (void)store->attempts(child.id);
            (void)store->testResults(child.id);
            (void)store->saved(child.id);
        }
    } catch (const FormatError&) {
    } catch (const StoreError&) {
    }
    return 0;
}
