#pragma once

#include <map>
#include <vector>

#include "SvcExtract/ExtractServices.h"

namespace PDF_EXT {

// A drawing's discipline label -> the classification name the server uses.
std::map<CString, CString> DisciplineMap();

// The classification id of a label: the first classification of the mapped name with a nonzero id,
// else the last "其它" seen (0 without one).
int ClassifyId(const std::map<CString, CString>& disciplines,
               const std::vector<SvcExtract_Serv::StPdfClassifyInfo>& classes, const CString& label);

}  // namespace PDF_EXT
