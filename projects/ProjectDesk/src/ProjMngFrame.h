/*
 * Keeps its own copy of the functions passed to SetContext; each ShowProjMngDlg call builds a new
 * dialog from that list.
 */
#pragma once

#include <vector>

#include "ProjectDesk/ProjMngFrame.h"

class CProjMngFrame : public KVX_PROJMNG::IProjMngFrame {
public:
    void SetContext(const std::vector<StDeskFunction>& functions) override { m_functions = functions; }
    int ShowProjMngDlg() override;
    const std::vector<StDeskFunction>& Functions() const { return m_functions; }

private:
    std::vector<StDeskFunction> m_functions;
};
