#include "InnerTool.h"

#include <memory>

namespace PrepAZ {

const CString kErrData = L"数据错误";
const CString kErrCodeDefault = L"03050004";
const CString kKeyAxisPos = L"$$axispos";
const CString kKeyFloorDim = L"$$floordim";
const CString kDimQDDE = L"qddedim";
const CString kDimSys = L"sysdim";
const CString kDimRegion = L"regiondim";

namespace {
std::unique_ptr<CCheckCodeStore> g_store;
}  // namespace

CString CCheckCodeStore::GetBlockCode(const CString& floor, const CString& comIndex) const
{
    auto it = blockCodes.find({floor, comIndex});
    return it == blockCodes.end() ? CString() : it->second.checkSum;
}

CString CCheckCodeStore::GetDimCode(const CString& dimType) const
{
    for (const SvcExtract_Serv::StDimCheckCode& code : dimCodes) {
        if (os::text::CompareNoCase(code.dimType, dimType) == 0) return code.checkSum;
    }
    return CString();
}

CCheckCodeStore& CCheckCodeStore::Get()
{
    if (!g_store) g_store = std::make_unique<CCheckCodeStore>();
    return *g_store;
}

void CCheckCodeStore::Destroy() { g_store.reset(); }

}  // namespace PrepAZ
