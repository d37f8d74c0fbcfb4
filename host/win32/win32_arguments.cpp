/*
 * Splits a UTF-16 command line and passes the pieces to applicationArguments, which calls back
 * into wideToUtf8 for each one after the program name. A command line that cannot be split yields
 * an empty list.
 */
#include "win32_arguments.h"

#include "host_decisions.h"
#include "win32_api.h"

#include <shellapi.h>

#include <cassert>
#include <climits>

namespace mindwick::win32 {

std::optional<std::string> wideToUtf8(std::u16string_view text) {
    // WideCharToMultiByte rejects a zero length rather than returning an empty string.
    if (text.empty()) {
        return std::string();
    }
    // The API takes its length as an int, so longer text is refused before the cast could truncate
    // it.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int wideLength = static_cast<int>(text.size());
    // The first call only measures; the second must write exactly that many bytes, with no
    // terminator because the input length is explicit.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, nullptr,
                                           0, nullptr, nullptr);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, utf8.data(), length,
                            nullptr, nullptr) != length) {
        return std::nullopt;
    }
    assert(utf16ToUtf8(text) == utf8);  // the portable converter follows the same rules
    return utf8;
}

std::vector<std::string> argumentsOf(const wchar_t* commandLine) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(commandLine, &count);
    if (split == nullptr) {
        return {};
    }
    std::vector<std::u16string_view> parts;
    parts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        parts.emplace_back(reinterpret_cast<const char16_t*>(split[i]));
    }
    std::vector<std::string> arguments = applicationArguments(parts, wideToUtf8);
    // The views in parts point into this block, so it is freed only once the arguments hold their
    // own copies.
    LocalFree(split);
    return arguments;
}

std::vector<std::string> commandLineArguments() {
    return argumentsOf(GetCommandLineW());
}

}  // namespace mindwick::win32
