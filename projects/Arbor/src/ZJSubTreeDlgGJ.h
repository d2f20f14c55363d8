#pragma once

#include "ZJModelTreeDlg.h"

// The rebar part of a cost unit project ("zjupm_gj").
class CZJSubTreeDlg_GJ : public CZJModelTreeDlg {
public:
    static constexpr int kTemplateId = 40038;
    explicit CZJSubTreeDlg_GJ(CTreeDataBuilder* builder = nullptr);
};
