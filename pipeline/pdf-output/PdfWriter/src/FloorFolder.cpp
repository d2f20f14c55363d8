/*
 * Lists one folder, not its subfolders, converting each UTF-8 file name to the GBK key and path
 * that the batch conversions look up and open.
 */
#include "FloorFolder.h"

#include <filesystem>

#include "NarrowPath.h"
#include "SceneKit/Scene.h"

namespace pdf_writer {

std::map<std::string, std::string> ScanFloorDrawings(const std::string& folder)
{
    std::map<std::string, std::string> floors;
    std::error_code ec;
    // An error while opening or advancing ends the loop without throwing, keeping the floors found
    // so far.
    for (std::filesystem::directory_iterator it(Native(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string lower = scene::LowerAscii(name);
        // The length test comes first: size() - 4 would wrap on a shorter name.
        if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".hsf") != 0) continue;
        if (lower == "engexp.hsf" || lower == "region.hsf") continue;
        const std::string narrow = Narrow(name);
        floors[narrow] = folder.empty() || folder.back() == '/' ? folder + narrow : folder + "/" + narrow;
    }
    return floors;
}

}  // namespace pdf_writer
