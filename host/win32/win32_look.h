// What the Windows desktop asks of the program's look. Windows only.
#pragma once

namespace mindwick::win32 {

struct Win32Look {
    bool reduceMotion = false;  // "Show animations in Windows" is off
    bool prefersDark = false;   // apps use the dark mode
};

Win32Look readWin32Look();

}  // namespace mindwick::win32
