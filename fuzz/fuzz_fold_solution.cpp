// Worked paper-folding solutions: any JSON either reads or fails with FormatError, and once
// written out (numbers rounded as stored) a solution reads and writes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fold_solution.h"
#include "format_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const mindwick::Json json = mindwick::Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    try {
        const mindwick::Json once = mindwick::FoldSolution::fromJson(json).toJson();
        if (mindwick::FoldSolution::fromJson(once).toJson() != once) {
            std::abort();
        }
    } catch (const mindwick::FormatError&) {
    }
    return 0;
}
