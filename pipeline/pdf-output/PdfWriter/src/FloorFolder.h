#pragma once

#include <map>
#include <string>

namespace pdf_writer {

// The floor drawings of a folder: file name -> full path (GBK), names compared byte for byte. Files
// ending in ".hsf" in any case, as the folder search matches them, without the model and region
// files ("EngExp.hsf", "Region.hsf", in any case). A missing folder gives an empty map.
std::map<std::string, std::string> ScanFloorDrawings(const std::string& folder);

}  // namespace pdf_writer
