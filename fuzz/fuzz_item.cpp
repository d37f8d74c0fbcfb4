// Question records from packs: any bytes either read as an item or fail with FormatError, and an
// item that reads writes back to JSON that reads to the same item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format_error.h"
#include "item.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const mindwick::Json json = mindwick::Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    try {
        const mindwick::Item item = mindwick::Item::fromJson(json);
        const mindwick::Json written = item.toJson();
        if (!(mindwick::Item::fromJson(written) == item)) {
            std::abort();  // what was written reads back differently
        }
    } catch (const mindwick::FormatError&) {
    }
    return 0;
}
