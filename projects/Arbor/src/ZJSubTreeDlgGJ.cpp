#include "ZJSubTreeDlgGJ.h"

namespace {

const CZJModelTreeDlg::Kind kRebar{CZJSubTreeDlg_GJ::kTemplateId, 40027,
                                   {nullptr, &CTreeDataBuilder::BuildGJTree, &CTreeStateStore::LoadZJGJ, &CTreeStateStore::SaveZJGJ}};

}  // namespace

CZJSubTreeDlg_GJ::CZJSubTreeDlg_GJ(CTreeDataBuilder* builder) : CZJModelTreeDlg(kRebar, builder) {}
