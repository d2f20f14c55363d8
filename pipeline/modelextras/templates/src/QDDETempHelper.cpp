/*
 * Turns the template named in a folder's QDDE.conf into flat bill and norm rows. Loading runs
 * under a named lock: it resolves the template path, opens the template, copies the library
 * details into members and then builds the rows, which repeat those details. A missing config or
 * an unusable template name counts as success with empty lists, whereas a missing template file or
 * unreadable library details fail the load.
 */
#include "QDDETempHelper.h"

#include "ItemTemplates/TemplateXml.h"
#include "ModelExtrasSupport/PubModuleTool.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/NamedLock.h"
#include "os/Profile.h"

namespace modelextras {

namespace {
// A template name must stay inside the folder that names it.
bool StaysInside(const CString& relative)
{
    if (relative.IsEmpty() || relative[0] == L'/' || relative[0] == L'\\') return false;
    CString parts = relative;
    parts.Replace(L'\\', L'/');
    int at = 0;
    // Compares whole path parts, so "a/../b" is refused while "a..b/c" passes.
    for (CString part = parts.Tokenize(L"/", at); at >= 0; part = parts.Tokenize(L"/", at))
        if (part == L"..") return false;
    return true;
}
}  // namespace

CQDDETempHelper::CQDDETempHelper(const CString& folder, const CString& projectGuid)
    : m_folder(folder), m_projectGuid(projectGuid)
{}

// Defined here because destroying the unique_ptr needs the full CTemplateXml type, which the
// header only declares.
CQDDETempHelper::~CQDDETempHelper() = default;

bool CQDDETempHelper::Load()
{
    // Template loads are serialised across every process of the user; a holder that dies lets go.
    os::NamedLock lock(L"KVX_QDDETempHelper");
    lock.Acquire();
    return LoadHeld();
}

bool CQDDETempHelper::LoadHeld()
{
    const CString folder = AbsoluteFolder(m_folder);
    const CString config = folder + L"/QDDE.conf";
    if (!os::PathExists(config)) {
        WriteLog(CString::Formatted(L"清单定额主配置文件不存在,%s", config));
        return true;
    }
    // The empty default makes a missing key look the same as an unset one.
    const CString current = os::GetPrivateProfileString(L"Info", L"CurrentTemplate", L"", config, 260);
    if (current.IsEmpty() || !StaysInside(current)) {
        WriteLog(L"读取QDDE.conf文件，没有配置清单定额");
        return true;
    }
    CString path = folder + L"/" + current;
    path.Replace(L'\\', L'/');
    if (!os::PathExists(path)) {
        WriteLog(CString::Formatted(L"当前清单定额模板不存在,%s!", path));
        return false;
    }
    m_template = std::make_unique<CTemplateXml>(false);
    m_template->SetGUID(m_projectGuid);
    m_template->SetLibUpdatePath(os::GetProgramFolder() + L"config/QVIMUpgrade/QddeLibmap.xml");
    m_template->SetTemplateName(path, false, true);
    if (!ReadLibInfo()) {
        WriteLog(L"从清单定额模板中获取清单库定额信息失败。");
        return false;
    }
    // Must follow ReadLibInfo, since each row copies the library fields it fills.
    BuildItemLists();
    return true;
}

bool CQDDETempHelper::ReadLibInfo()
{
    tagXmlInfo info;
    if (!m_template->GetXMLInfo(info)) {
        WriteLog(L"调用GetXMLInfo方法失败");
        return false;
    }
    // Each row refers to a member and its source, so the loop below both fills the member and logs
    // the value.
    const struct {
        CString& field;
        const CString& value;
        const wchar_t* message;
    } texts[] = {
        {m_billLibName, info.strInventoryName, L"获取到QDLibName:%s"},
        {m_normLibName, info.strQuotaName, L"获取到DELibName:%s"},
        {m_billLibIssuer, info.strInventoryLocation, L"获取到LibCorp:%s"},
        {m_normLibRegion, info.strQuotaLocation, L"获取到DeLibRegion:%s"},
        {m_normLibYear, info.strQuotaYear, L"获取到DeYear:%s"},
        {m_normLibGuid, info.strQuotaGUID, L"获取到DeLibGuid:%s"},
        {m_billLibGuid, info.strInventoryGUID, L"获取到QdLibGuid:%s"},
    };
    for (const auto& t : texts) {
        t.field = t.value;
        WriteLog(CString::Formatted(t.message, t.value));
    }
    return true;
}

void CQDDETempHelper::BuildItemLists()
{
    std::vector<RCIPtr<TagList>> bills;
    std::vector<RCIPtr<TagQuota>> norms;
    m_template->GetListVector(bills);
    m_template->GetQuotaVector(norms);
    for (const auto& bill : bills) {
        if (!bill->bIsValid) continue;
        // The rows are positional: index 6 is strQdXMTZ in a bill but the library name in a norm,
        // so the two lists cannot be read alike.
        m_billList.push_back({{bill->strFactors, bill->strComponent1, bill->strComponent2, bill->strCode, bill->strName,
                               bill->strUnits, bill->strQdXMTZ, m_billLibName, m_billLibIssuer, m_billLibGuid}});
        // Norms nested under a valid bill follow those from GetQuotaVector; those of an invalid
        // bill are skipped with it.
        norms.insert(norms.end(), bill->vecQuota.begin(), bill->vecQuota.end());
    }
    for (const auto& norm : norms) {
        if (!norm->bIsValid) continue;
        m_normList.push_back({{norm->strFactors, norm->strComponent1, norm->strComponent2, norm->strCode, norm->strName,
                               norm->strUnits, m_normLibName, m_normLibGuid, m_normLibYear, m_normLibRegion}});
    }
}

}  // namespace modelextras
