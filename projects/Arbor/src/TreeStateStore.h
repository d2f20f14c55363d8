#pragma once

#include <functional>
#include <vector>

#include "Reservoir/TreeNodes.h"
#include "TreeStates.h"

// The five files in the user's data folder that remember, per user, which tree items were checked
// and expanded: the panel's organisation trees (OrgTree.xml), the cost sub-trees of cost unit
// projects (ZJTree.xml) and the condition trees of civil, rebar and installation models (TJTree.xml,
// GJTree.xml, AZTree.xml). Each file is copied from its template on first use; every writer
// rewrites the whole file. Build one for each use: nothing is kept between operations.
class CTreeStateStore {
public:
    // The signed-in user's name (OrgTree.xml keeps one entry per user).
    using UserName = std::function<CString()>;

    CTreeStateStore();  // the user of the data layer's sign-in object
    explicit CTreeStateStore(UserName userName);

    // Lists of organisation-tree nodes: id, name, type, check state and expanded flag.
    bool SaveOrgTree(const std::vector<TavrelQX_Tree::NodeInfo>& cost,
                     const std::vector<TavrelQX_Tree::NodeInfo>& quantity, int tab);
    bool LoadOrgTree(std::vector<TavrelQX_Tree::NodeInfo>& cost, std::vector<TavrelQX_Tree::NodeInfo>& quantity,
                     int& tab);

    // The cost sub-trees of the cost unit project with the key. Saving an empty list keeps what
    // was saved before.
    bool SaveZJTJ(const std::vector<TreePathState>& list, const CString& key) { return SaveZJ(kZJTJ, list, key); }
    bool SaveZJGJ(const std::vector<TreePathState>& list, const CString& key) { return SaveZJ(kZJGJ, list, key); }
    bool SaveZJAZFloor(const std::vector<TreePathState>& list, const CString& key)
    {
        return SaveZJ(kZJAZFloor, list, key);
    }
    bool SaveZJAZProf(const std::vector<TreePathState>& list, const CString& key)
    {
        return SaveZJ(kZJAZProf, list, key);
    }
    bool SaveZJAZSys(const std::vector<TreePathState>& list, const CString& key) { return SaveZJ(kZJAZSys, list, key); }
    bool LoadZJTJ(std::vector<TreePathState>& list, const CString& key) { return LoadZJ(kZJTJ, list, key); }
    bool LoadZJGJ(std::vector<TreePathState>& list, const CString& key) { return LoadZJ(kZJGJ, list, key); }
    bool LoadZJAZFloor(std::vector<TreePathState>& list, const CString& key) { return LoadZJ(kZJAZFloor, list, key); }
    bool LoadZJAZProf(std::vector<TreePathState>& list, const CString& key) { return LoadZJ(kZJAZProf, list, key); }
    bool LoadZJAZSys(std::vector<TreePathState>& list, const CString& key) { return LoadZJ(kZJAZSys, list, key); }

    // The condition trees of a model (civil and rebar: 0 partitions, 1 components; installation:
    // 0 partitions, 1 floors, 2 professions, 3 systems). Another tree index is accepted and ignored.
    // Saving an empty list forgets the model's tree.
    bool SaveTJTree(const std::vector<TreeKeyState>& list, int projectId, int treeIndex)
    {
        return SaveCond(kTJ, list, projectId, treeIndex);
    }
    bool SaveGJTree(const std::vector<TreeKeyState>& list, int projectId, int treeIndex)
    {
        return SaveCond(kGJ, list, projectId, treeIndex);
    }
    bool SaveAZTree(const std::vector<TreeKeyState>& list, int projectId, int treeIndex)
    {
        return SaveCond(kAZ, list, projectId, treeIndex);
    }
    bool LoadTJTree(std::vector<TreeKeyState>& list, int projectId, int treeIndex)
    {
        return LoadCond(kTJ, list, projectId, treeIndex);
    }
    bool LoadGJTree(std::vector<TreeKeyState>& list, int projectId, int treeIndex)
    {
        return LoadCond(kGJ, list, projectId, treeIndex);
    }
    bool LoadAZTree(std::vector<TreeKeyState>& list, int projectId, int treeIndex)
    {
        return LoadCond(kAZ, list, projectId, treeIndex);
    }

private:
    enum FileIndex { kOrg, kAZ, kZJ, kTJ, kGJ, kFileCount };
    enum ZJSection { kZJTJ, kZJGJ, kZJAZFloor, kZJAZProf, kZJAZSys };

    bool SaveZJ(ZJSection section, const std::vector<TreePathState>& list, const CString& key);
    bool LoadZJ(ZJSection section, std::vector<TreePathState>& list, const CString& key);
    bool SaveCond(FileIndex file, const std::vector<TreeKeyState>& list, int projectId, int treeIndex);
    bool LoadCond(FileIndex file, std::vector<TreeKeyState>& list, int projectId, int treeIndex);

    UserName m_userName;
    CString m_paths[kFileCount];
};
