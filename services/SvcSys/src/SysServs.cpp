#include "SysServs.h"

#include <memory>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "os/TextCodec.h"

namespace servicecoresys {

namespace {

using TKVX_TOOLBOX::FromReplyUtf8;

// One service object per key, in the order GetServ hands them out.
#define SYS_SERV(Class, key, In, Out, op)                                             \
    class Class : public CSysServT<In, Out, ns::ns1__##op, ns::ns1__##op##Response> { \
    public:                                                                           \
        Class() : CSysServT(key, &SysProxy::op) {}                                    \
    };

SYS_SERV(CCompareVersionServ, NORQ_WSNS::kServCompareVersion, CWSInCompareVersion, CWSOutCompareVersion, compareVersion)
SYS_SERV(CDownLoadServ, NORQ_WSNS::kServDownLoad, CWSInDownLoad, CWSOutDownLoad, downLoad)
SYS_SERV(CGetServUrlServ, NORQ_WSNS::kServGetServUrl, CWSInGetServUrl, CWSOutGetServUrl, getServUrl)
SYS_SERV(CGetErrInfoServ, NORQ_WSNS::kServGetErrInfo, CWSInGetErrInfo, CWSOutGetErrInfo, getErrInfo)
SYS_SERV(CStartPlanTaskTimeSynServ, NORQ_WSNS::kServStartPlanTaskTimeSyn, CWSInStartPlanTaskTimeSyn,
         CWSOutStartPlanTaskTimeSyn, startPlanTaskTimeSyn)
SYS_SERV(CGetConsumItemCountServ, NORQ_WSNS::kServGetConsumItemCount, CWSInConsumCount, CWSOutConsumCount,
         getConsumItemCount)
SYS_SERV(CGetAttachItemCountServ, NORQ_WSNS::kServGetAttachItemCount, CWSInAttachCount, CWSOutAttachCount,
         getAttachItemCount)
SYS_SERV(CGetConsumProfListServ, NORQ_WSNS::kServGetConsumProfList, CWSInConsumProf, CWSOutConsumProf,
         getConsumProfList)
SYS_SERV(CGetAttachProfListServ, NORQ_WSNS::kServGetAttachProfList, CWSInAttachProf, CWSOutAttachProf,
         getAttachProfList)
SYS_SERV(CGetConsumSubItemServ, NORQ_WSNS::kServGetConsumSubItem, CWSInConsumSub, CWSOutConsumSub, getConsumSubItem)
SYS_SERV(CGetAttachSubItemServ, NORQ_WSNS::kServGetAttachSubItem, CWSInAttachSub, CWSOutAttachSub, getAttachSubItem)

void ReadProfs(const std::vector<std::string>& list, std::vector<CString>& profs)
{
    for (const std::string& prof : list) profs.push_back(FromReplyUtf8(&prof));
}

}  // namespace

CServiceCoreSysMng::CServiceCoreSysMng()
{
    AddServ<CCompareVersionServ>();
    AddServ<CDownLoadServ>();
    AddServ<CGetServUrlServ>();
    AddServ<CGetErrInfoServ>();
    AddServ<CStartPlanTaskTimeSynServ>();
    AddServ<CGetConsumItemCountServ>();
    AddServ<CGetAttachItemCountServ>();
    AddServ<CGetConsumProfListServ>();
    AddServ<CGetAttachProfListServ>();
    AddServ<CGetConsumSubItemServ>();
    AddServ<CGetAttachSubItemServ>();
}

void KeepIds(const std::vector<int>& ids, std::vector<int>& member) { member = ids; }

void CWSInCompareVersion::SetVersion(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strVersion, version); }

int CWSOutCompareVersion::GetResult(CString* pText)
{
    if (pText) *pText = FromReplyUtf8(clientVersion);
    return result;
}

void CWSInDownLoad::SetText1(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strText1, text1); }
void CWSInDownLoad::SetText2(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strText2, text2); }
void CWSInDownLoad::SetText3(const std::wstring& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strText3, text3); }

void CWSInGetServUrl::SetServerNames(const std::vector<CString>& names)
{
    serverNames.clear();
    for (const CString& name : names) serverNames.push_back(os::text::ToUtf8(name));
}

bool CWSOutGetServUrl::GetResult(std::map<CString, CString>& urls)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__serverURL& entry) {
        if (entry.serverName) urls[FromReplyUtf8(entry.serverName)] = FromReplyUtf8(entry.serverURL);
    });
    return true;
}

bool CWSOutGetErrInfo::GetResult(std::map<CString, NORQ_WSNS::ErrInfoRecord>& table)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__errInfo& entry) {
        if (!entry.key) return;
        table[FromReplyUtf8(entry.key)] = NORQ_WSNS::ErrInfoRecord{
            FromReplyUtf8(entry.title), FromReplyUtf8(entry.description), FromReplyUtf8(entry.advice)};
    });
    return true;
}

void CWSInStartPlanTaskTimeSyn::SetExtractUrl(const std::wstring& s)
{
    TKVX_TOOLBOX::KeepUtf8(s, m_strUrl, extractUrl);
}

bool CWSOutConsumProf::GetResult(std::vector<CString>& profs)
{
    ReadProfs(return_, profs);
    return true;
}

bool CWSOutAttachProf::GetResult(std::vector<CString>& profs)
{
    ReadProfs(return_, profs);
    return true;
}

void CWSInConsumSub::SetItem(const CString& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strItem, item); }
void CWSInAttachSub::SetItem(const CString& s) { TKVX_TOOLBOX::KeepUtf8(s, m_strItem, item); }

bool CWSOutConsumSub::GetResult(std::vector<ConsumItemRecord*>& items)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__consumItem& e) {
        items.push_back(new ConsumItemRecord{FromReplyUtf8(e.prof), FromReplyUtf8(e.comClass),
                                             FromReplyUtf8(e.metaClass), FromReplyUtf8(e.name), FromReplyUtf8(e.unit)});
    });
    return true;
}

bool CWSOutAttachSub::GetResult(std::vector<AttachItemRecord*>& items)
{
    AddinKit::ForEachEntry(return_, [&](const ns::ns1__attachItem& e) {
        items.push_back(new AttachItemRecord{FromReplyUtf8(e.prof), FromReplyUtf8(e.type), FromReplyUtf8(e.name),
                                             FromReplyUtf8(e.unit)});
    });
    return true;
}

}  // namespace servicecoresys

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<servicecoresys::CServiceCoreSysMng> s_pMng(new servicecoresys::CServiceCoreSysMng);
    return s_pMng.get();
}
