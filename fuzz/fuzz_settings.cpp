// The stored settings map: any JSON either reads or fails with FormatError, and settings that
// read write back to a map that reads to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format_error.h"
#include "settings.h"

using namespace mindwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    try {
        const Settings settings = Settings::fromJson(json);
        if (!(Settings::fromJson(settings.toJson()) == settings)) {
            std::abort();  // what was written reads back differently
        }
    } catch (const FormatError&) {
    }
    return 0;
}
