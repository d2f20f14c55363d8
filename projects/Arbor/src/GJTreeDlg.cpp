/*
 * Hands the base popup its rebar settings: ids, a node test, and state load and save.
 */
#include "GJTreeDlg.h"

namespace {

const CZoneCompTreeDlg::Kind kRebar{
    CGJTreeDlg::kTemplateId,     40046, 40033, popups::IsNode<TavrelQX_Tree::GJTreeNode>, &CTreeStateStore::LoadGJTree,
    &CTreeStateStore::SaveGJTree};

}  // namespace

CGJTreeDlg::CGJTreeDlg() : CZoneCompTreeDlg(kRebar) {}
