#pragma once

#include <QString>
#include <functional>

namespace mindwick::host {

// Where the program finds its data (packaged assets, shipped packs) and the folder that holds
// its application module (the engine's import path for "Mindwick").
struct DataPlaces {
    QString dataFolder;
    QString moduleFolder;

    bool operator==(const DataPlaces&) const = default;
};

// Installed on Linux, the program lives in {prefix}/bin with its data in {prefix}/share/mindwick
// and its module, which is machine code, in {prefix}/lib/mindwick. The install rules use the
// same folders.
inline constexpr char kInstalledDataFolder[] = "../share/mindwick";
inline constexpr char kInstalledModuleFolder[] = "../lib/mindwick";

// Chooses the layout from the folder that holds the executable. A "data" folder beside the
// program with the module in it (the build tree, and Windows) wins; otherwise the installed
// layout when its module is there. When neither is found the answer is the folder beside the
// program, so the failure to load names the usual place. `isFile` says whether a path is a file.
DataPlaces findDataPlaces(const QString& executableFolder,
                          const std::function<bool(const QString&)>& isFile);

}  // namespace mindwick::host
