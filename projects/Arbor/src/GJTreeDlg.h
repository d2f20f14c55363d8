#pragma once

#include "ZoneCompTreeDlg.h"

// The rebar condition popup (GJTree.xml).
class CGJTreeDlg : public CZoneCompTreeDlg {
public:
    static constexpr int kTemplateId = 40057;
    CGJTreeDlg();
};
