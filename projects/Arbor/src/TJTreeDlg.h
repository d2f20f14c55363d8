#pragma once

#include "ZoneCompTreeDlg.h"

// The civil condition popup (TJTree.xml).
class CTJTreeDlg : public CZoneCompTreeDlg {
public:
    static constexpr int kTemplateId = 40054;
    CTJTreeDlg();
};
