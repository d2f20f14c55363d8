#include "RoleServs.h"

#include <memory>

namespace svcrights {

void ParseUpconfig(const std::wstring& text, std::vector<RoleConfigItem*>& config)
{
    if (text.find(L"NOTDEF") != std::wstring::npos) return;
    auto add = [&](const std::wstring& code, const std::wstring& value) {
        auto entry = std::make_unique<RoleConfigItem>();
        entry->strCode = code;
        entry->strValue = value;
        config.push_back(entry.release());
    };
    std::vector<std::wstring> items;
    std::wstring rest = text;
    for (size_t at; (at = rest.find(L'@')) != std::wstring::npos;) {
        items.push_back(rest.substr(0, at));
        rest.erase(0, at + 1);
    }
    if (!rest.empty()) items.push_back(rest);
    for (const std::wstring& item : items) {
        std::wstring code;
        std::wstring values = item;
        const size_t colon = item.find(L':');
        if (colon != std::wstring::npos) {
            code = item.substr(0, colon);
            values = item.substr(colon + 1);
        }
        for (size_t at; (at = values.find(L';')) != std::wstring::npos;) {
            add(code, values.substr(0, at));
            values.erase(0, at + 1);
        }
        // A lone tab after the last ";" is the end of the text, not a value.
        if (!values.empty() && values != L"\t") add(code, values);
    }
}

namespace {

void DeleteRoles(std::vector<RoleRecord*>& roles)
{
    for (RoleRecord*& role : roles) {
        if (!role) continue;
        for (RoleConfigItem* entry : role->vecConfig) delete entry;
        delete role;
        role = nullptr;
    }
    roles.clear();
}

}  // namespace

int CBatchOutGetRoleMsg::GetResult(std::vector<RoleRecord*>& roles)
{
    DeleteRoles(roles);
    AddinKit::ForEachEntry(return_, [&](const rs::ns1__roleInfo& r) {
        auto role = std::make_unique<RoleRecord>();
        if (r.roleid) role->nRoleId = *r.roleid;
        role->strRoleName = TKVX_TOOLBOX::FromReplyUtf8(r.rolename);
        // A role without permissions reads as 0, like any absent number of a reply.
        role->strPermissions = std::to_wstring(r.permissions ? *r.permissions : 0);
        ParseUpconfig(TKVX_TOOLBOX::FromReplyUtf8(r.upconfig), role->vecConfig);
        role->strRemarks = TKVX_TOOLBOX::FromReplyUtf8(r.remarks);
        roles.push_back(role.release());
    });
    return 1;
}

bool CWSOutBatchDelRole::GetResult(CString& strIds)
{
    strIds = return_ ? TKVX_TOOLBOX::FromReplyAnsi(return_->ids) : CString();
    return return_ && return_->operateStatus;
}

bool CWSOutAddRole::GetResult(CString& strResult)
{
    strResult = TKVX_TOOLBOX::FromReplyAnsi(return_);
    return !(strResult.empty() || strResult == L"SAMENAME" || strResult == L"NOTDEF");
}

bool CWSOutModfRole::GetResult(CString& strResult)
{
    strResult = TKVX_TOOLBOX::FromReplyAnsi(return_);
    return strResult == L"TRUE";
}

}  // namespace svcrights
