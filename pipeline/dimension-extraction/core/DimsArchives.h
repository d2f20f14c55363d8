#pragma once

#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "PrepTJ/TJ_V7_1.h"
#include "os/CString.h"

namespace TJ_V7_1 {

// One project bill item as the check code and the "projqddim" table see it. The library GUID is
// kept for the row keys but never archived.
class ProjQd {
public:
    int nProjId = 0;
    CString strQDLibGuid;
    CString strQDLibName;
    CString strCode, strName, strText3, strText4;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& nProjId& strQDLibName& strCode& strName& strText3& strText4;
    }
};

// The set archived for the bill and quota check code.
struct StQdDETrans {
    std::vector<ProjQd> vecProjQd;
    std::vector<DE> vecDE;

    template <class A>
    void serialize(A& ar, const unsigned int version)
    {
        detail::RefuseNewer(version);
        ar& vecProjQd& vecDE;
    }
};

}  // namespace TJ_V7_1

namespace DimsTJ {

// The public data from its archive text; false on an archive error (what was read stays).
bool ParsePublicData(const std::string& text, TJ_V7_1::TJPublicData& data);
// Archive texts without the closing line feed; false on an archive error (reported on the standard
// output, `text` left as it was).
bool QdDeTransToText(const std::vector<TJ_V7_1::ProjQd>& bills, const std::vector<TJ_V7_1::DE>& quotas,
                     std::string& text);
bool RegionListToText(const std::vector<TJ_V7_1::RegionRec>& regions, std::string& text);
void BlockOutputToText(std::string* text, const BlockOutput& output);
// MD5 of the bytes / of the text's GBK bytes, 32 lower-case digits; empty for an empty input.
CString Md5Hex(const std::string& bytes);
CString Md5OfText(const CString& text);

// A library's name from its file name: without ".mdb", and cut before a further ".mdb" that does
// not start the rest ("x.mdb.mdb" -> "x").
CString LibraryName(const CString& fileName);

// The orders of the check codes: by every archived field, UTF-16 code units.
void SortProjQd(std::vector<TJ_V7_1::ProjQd>& bills);
void SortDE(std::vector<TJ_V7_1::DE>& quotas);
void SortRegions(std::vector<TJ_V7_1::RegionRec>& regions);

}  // namespace DimsTJ
