#include "ZJSubTreeDlgTJ.h"

namespace {

const CZJModelTreeDlg::Kind kZJCivil{
    CZJSubTreeDlg_TJ::kTemplateId,
    40025,
    {nullptr, &CTreeDataBuilder::BuildTJTree, &CTreeStateStore::LoadZJTJ, &CTreeStateStore::SaveZJTJ}};

}  // namespace

CZJSubTreeDlg_TJ::CZJSubTreeDlg_TJ(CTreeDataBuilder* builder) : CZJModelTreeDlg(kZJCivil, builder) {}
