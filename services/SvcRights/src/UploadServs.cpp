#include "UploadServs.h"

namespace svcrights {

bool CWSOutGetSLUpdateModel::GetResult(SLUpdateModelRecord& record)
{
    if (!return_) return false;
    record.bIsUpdate = return_->BIsUpdate;
    record.nDeptID = return_->NDeptId;
    record.nUnitID = return_->NUnitId;
    record.strUnitName = TKVX_TOOLBOX::FromReplyUtf8(return_->SUnitName);
    AddinKit::ForEachEntry(return_->projProxyList, [&](const rs::ns1__projProxyInfo& p) {
        IdNameItem item;
        item.nId = p.NProxyId;
        item.strName = TKVX_TOOLBOX::FromReplyUtf8(p.SModelCode);
        record.vecProxyModels.push_back(item);
    });
    return true;
}

bool CWSOutGetZJUpdateInfo::GetResult(ZJUpdateInfoRecord& record)
{
    if (!return_) return false;
    record.bUpdate = return_->update;
    record.nDeptID = return_->deptId;
    record.nProxyID = return_->proxyId;
    record.strModelAttr = TKVX_TOOLBOX::FromReplyUtf8(return_->modelAttr);
    return true;
}

}  // namespace svcrights
