// Children's photos, stored as Base64 JPEG text: the input is the JPEG file, and also, as it is,
// the stored text. Decoding gives a picture no larger than the limit or none, never a crash.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "painted_items.h"

using namespace mindwick;

namespace {

void expectWithinLimits(const QImage& image) {
    if (!image.isNull() &&
        (image.width() > AvatarPhoto::kMaxSide || image.height() > AvatarPhoto::kMaxSide)) {
        std::abort();  // a photo over the size limit was decoded
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    expectWithinLimits(AvatarPhoto::read(QString::fromLatin1(bytes.toBase64())));
    expectWithinLimits(AvatarPhoto::read(QString::fromUtf8(bytes)));
    return 0;
}
