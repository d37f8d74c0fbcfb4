// The update feed from the website: any bytes give no offer or an absolute https address with a
// host, never anything the browser would open as a file or a program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app_updates.h"

using namespace mindwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView feed(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int build : {0, 41}) {
        const std::optional<QUrl> offer = offeredDownload(feed, build);
        if (offer && (!offer->isValid() || offer->scheme() != QLatin1String("https") ||
                      offer->host().isEmpty() || offer->isLocalFile())) {
            std::abort();  // the feed offered an address the program must never open
        }
    }
    return 0;
}
