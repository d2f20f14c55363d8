/*
 * Configures the shared popup CZoneCompTreeDlg for the civil tree, including its load and save
 * methods.
 */
#include "TJTreeDlg.h"

namespace {

const CZoneCompTreeDlg::Kind kCivil{
    CTJTreeDlg::kTemplateId,     40048, 40071, popups::IsNode<TavrelQX_Tree::TJTreeNode>, &CTreeStateStore::LoadTJTree,
    &CTreeStateStore::SaveTJTree};

}  // namespace

CTJTreeDlg::CTJTreeDlg() : CZoneCompTreeDlg(kCivil) {}
