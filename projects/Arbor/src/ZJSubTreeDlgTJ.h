#pragma once

#include "ZJModelTreeDlg.h"

// The civil part of a cost unit project ("zjupm_tj").
class CZJSubTreeDlg_TJ : public CZJModelTreeDlg {
public:
    static constexpr int kTemplateId = 40035;
    explicit CZJSubTreeDlg_TJ(CTreeDataBuilder* builder = nullptr);
};
