// Texts from packs made ready for the speech engine: any UTF-8, valid or not, gives a result
// without a crash, a sanitizer report or a hang.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "speakable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)mindwick::speakable(text);
    return 0;
}
