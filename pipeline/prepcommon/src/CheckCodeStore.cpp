/*
 * Keeps one process-wide set of check codes and fills it from the extract web service. Fetch reads
 * the data version on the calling thread, empties both lists, then collects the codes from a call
 * already under way or makes the call itself. The two getters only search what the last Fetch
 * left.
 */
#include "PrepCommon/CheckCodeStore.h"

#include <memory>

#include "PrepCommon/CheckCodesCaller.h"
#include "os/TextCodec.h"

namespace PrepCommon {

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
    // The first entry whose type matches, ignoring case, wins; no match gives an empty text.
    for (const SvcExtract_Serv::StDimCheckCode& code : dimCodes) {
        if (os::text::CompareNoCase(code.dimType, dimType) == 0) return code.checkSum;
    }
    return CString();
}

bool CCheckCodeStore::Fetch(int projectId, const CString& projectKey, int& dataVersion, CheckCodesCaller* asked)
{
    SvcExtract_Serv::IExtractWebServ* serv = SvcExtract_Serv::GetExtractWebInterface();
    dataVersion = 0;
    if (serv) serv->getExtractDataVersion(projectId, projectKey, dataVersion);
    blockCodes.clear();
    dimCodes.clear();
    // Take comes before the test of serv, so the answer asked for is collected even when there is
    // no service.
    if (asked) return asked->Take(blockCodes, dimCodes) && serv;
    return serv && serv->getCheckCodeInfo(projectId, projectKey, blockCodes, dimCodes);
}

CCheckCodeStore& CCheckCodeStore::Get()
{
    if (!g_store) g_store = std::make_unique<CCheckCodeStore>();
    return *g_store;
}

void CCheckCodeStore::Destroy() { g_store.reset(); }

}  // namespace PrepCommon
