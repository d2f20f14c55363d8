/*
 * Answers the model tree queries from public lists that a test fills, with one flag that makes all
 * of them fail together. The key is ignored, so every unit project gets the same trees, and the
 * organisation and structure queries return empty results.
 */
#pragma once

#include <vector>

#include "Reservoir/IProjTreeData.h"

// The model trees of one unit project, or a failed fetch.
class FakeTreeData : public TavrelQX_Tree::IProjTreeData {
public:
    bool ok = true;
    std::vector<ModelLevelItem> levels;
    std::vector<ModelSysItem> systems;
    std::vector<CString> floors;

    TavrelQX_Tree::NodeTree GetOrgTree(int, int) override { return {}; }
    TavrelQX_Tree::NodeTree GetOrgTreeById(int, int) override { return {}; }
    TavrelQX_Tree::NodeTree GetStructTree(int, int) override { return {}; }
    void ClearTrees() override {}
    int GetTreeFilter() override { return 0; }
    // The rebar, civil and profession queries share one list, so a test cannot give them different
    // trees at the same time.
    bool GetUnitProjModelTreeGJ(const CString&, std::vector<ModelLevelItem>& l) override { return Give(levels, l); }
    bool GetUnitProjModelTreeTJ(const CString&, std::vector<ModelLevelItem>& l) override { return Give(levels, l); }
    bool GetUnitProjModelTreeAZFloor(const CString&, std::vector<CString>& l) override { return Give(floors, l); }
    bool GetUnitProjModelTreeAZProf(const CString&, std::vector<ModelLevelItem>& l) override { return Give(levels, l); }
    bool GetUnitProjModelTreeAZSys(const CString&, std::vector<ModelSysItem>& l) override { return Give(systems, l); }
    int GetTreeMode() override { return 0; }
    void SetTreeMode(int) override {}
    void GetUnitProjsByOrg(int, std::vector<ProjectRecord*>&) override {}
    TavrelQX_Tree::NodeTree GetDeptProxyProjects(int) override { return {}; }

private:
    template <typename T>
    bool Give(const std::vector<T>& from, std::vector<T>& to)
    {
        // Copies the list, so the caller may change its own. On failure the caller's list stays
        // untouched.
        if (ok) to = from;
        return ok;
    }
};
