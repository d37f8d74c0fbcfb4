// Progress files chosen by a parent for import: any text is either refused with
// BackupFormatException, leaving the household as it was, or merged; and what an import
// stored, exported and imported into an empty household, exports the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "backup.h"
#include "fuzz_support.h"
#include "store.h"

using namespace mindwick;

namespace {

std::unique_ptr<LocalStore> openStore(const QString& name) {
    return LocalStore::open(PrefsStore::open(fuzzing::scratchFolder() + u'/' + name), std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<LocalStore> first = openStore(QStringLiteral("first.sqlite"));
    static const std::unique_ptr<LocalStore> second = openStore(QStringLiteral("second.sqlite"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        importHousehold(*first, text);
    } catch (const BackupFormatException&) {
        if (!first->prefs().keys().isEmpty()) {
            std::abort();  // a refused file changed the household
        }
        return 0;
    }
    const Timestamp when = Timestamp::fromMicros(1'700'000'000'000'000);
    const QString exported = exportHousehold(*first, when);
    try {
        importHousehold(*second, exported);
    } catch (const BackupFormatException&) {
        std::abort();  // the program cannot read back its own progress file
    }
    if (exportHousehold(*second, when) != exported) {
        std::abort();  // an export, imported into an empty household, changed
    }
    first->deleteAll();
    second->deleteAll();
    return 0;
}
