// The program's arguments as UTF-8, from the UTF-16 command line Windows keeps. Windows only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mindwick::win32 {

// UTF-16 to UTF-8 through WideCharToMultiByte, refusing text that is not valid UTF-16.
std::optional<std::string> wideToUtf8(std::u16string_view text);

// The arguments of a command line as CommandLineToArgvW splits it, the program name dropped;
// an argument that does not convert is kept as "" so the others keep their places.
std::vector<std::string> argumentsOf(const wchar_t* commandLine);

// The arguments this process was started with.
std::vector<std::string> commandLineArguments();

}  // namespace mindwick::win32
