#include "ActionLogSources.h"

#include "ProjInfoMng.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjMng.h"
#include "SLBDDXMng.h"

namespace {

class CActionLogSources : public IActionLogSources {
public:
    bool FindUnitModel(int nProxyId, int& nDeptId, CString& strModelType) override
    {
        const NORQ_WSNS::SLUnitModel* model = GetSLBDDXMng()->FindUnitModel(nProxyId);
        if (!model) return false;
        nDeptId = model->nDeptID;
        strModelType = model->strModelCode;
        return true;
    }

    bool FindProcessedUnitProj(int nProxyId, CString& strName, CString& strProjType) override
    {
        const ProjectRecord* project = GetProjMngObj()->FindProcessedUnitProj(nProxyId);
        if (!project) return false;
        strName = project->ProjName;
        strProjType = project->ProjType;
        return true;
    }

    CString ModelTypeName(const CString& strModelType) override { return CSLBDDXMng::ModelTypeName(strModelType); }

    CString AttrNickName(const CString& strAttrKey) override
    {
        return GetPropertyModule()->GetAttrNickName(strAttrKey);
    }

    CString ProjectName(int nProjId) override
    {
        const ProjectRecord* project = GetProjInfoMng()->FindById(nProjId);
        return project ? project->ProjName : CString();
    }

    CString ProjFileName(int nProxyId) override
    {
        CString strName;
        GetProjFileDataObj()->GetModelKindName(strName, nProxyId);
        return strName;
    }
};

}  // namespace

std::shared_ptr<IActionLogSources> MakeActionLogSources() { return std::make_shared<CActionLogSources>(); }
