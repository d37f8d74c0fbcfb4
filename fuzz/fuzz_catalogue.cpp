// Catalogues ("index.json") from the website, the shipped folder or the cache: any text either
// reads or fails with FormatError, and what reads can be listed and sized.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format_error.h"
#include "pack_info.h"

using namespace mindwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Catalogue catalogue = Catalogue::parse(text, QStringLiteral("fuzz"));
        for (const PackInfo& entry : catalogue.entries()) {
            (void)entry.size();
            const PackInfo* found = catalogue.find(entry.slug);
            if (!found || !(*found == entry)) {
                std::abort();  // an entry the catalogue lists cannot be found by its slug
            }
        }
    } catch (const FormatError&) {
    }
    return 0;
}
