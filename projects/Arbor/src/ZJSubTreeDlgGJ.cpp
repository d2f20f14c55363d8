#include "ZJSubTreeDlgGJ.h"

namespace {

const CZJModelTreeDlg::Kind kZJRebar{
    CZJSubTreeDlg_GJ::kTemplateId,
    40027,
    {nullptr, &CTreeDataBuilder::BuildGJTree, &CTreeStateStore::LoadZJGJ, &CTreeStateStore::SaveZJGJ}};

}  // namespace

CZJSubTreeDlg_GJ::CZJSubTreeDlg_GJ(CTreeDataBuilder* builder) : CZJModelTreeDlg(kZJRebar, builder) {}
