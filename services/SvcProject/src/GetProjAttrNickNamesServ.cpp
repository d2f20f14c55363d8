#include "GetProjAttrNickNamesServ.h"

#include <memory>

#include "AddinKit/ReplyLists.h"
#include "CommonKit/SoapText.h"
#include "ProjText.h"

namespace svcproject {
namespace {

// The model attribute, which every list starts with whatever the server holds.
constexpr const wchar_t* kModelAttr = L"SLMD";
constexpr const wchar_t* kModelAttrName = L"模型";
// An attribute with this config shows its own name when it has no nickname.
constexpr int kAttrConfigShown = 1;

}  // namespace

bool CWSOutGetProjAttrNickNames::GetResult(std::vector<StProjAttrNickName*>& names)
{
    auto model = std::make_unique<StProjAttrNickName>();
    model->id = -1;
    model->attrConfig = kAttrConfigShown;
    model->projAttr = kModelAttr;
    model->projAttrName = kModelAttrName;
    model->nickName = kModelAttrName;
    names.push_back(model.release());
    AddinKit::ForEachEntry(return_, [&](const ProjectSoap::ns1__projAttrNickName& n) {
        auto name = std::make_unique<StProjAttrNickName>();
        name->id = n.IID;
        name->attrConfig = n.strAttrConfig;
        name->nickName = TKVX_TOOLBOX::FromReplyUtf8(n.strNickName);
        name->projAttr = TKVX_TOOLBOX::FromReplyAnsi(n.strProjAttr);
        name->projAttrName = TKVX_TOOLBOX::FromReplyUtf8(n.strProjAttrName);
        if (name->attrConfig == kAttrConfigShown && name->nickName.IsEmpty()) name->nickName = name->projAttrName;
        names.push_back(name.release());
    });
    return true;
}

}  // namespace svcproject
