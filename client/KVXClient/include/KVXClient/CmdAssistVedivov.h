#pragma once

#include <string>

#include "AddinHost/KVXModule.h"
#include "os/Export.h"

class IProjTree;

// The cockpit command's assist ("01005001"): a context from the project tree goes to the module as
// it is; without one the quantity tree's one checked model is the context.
class KVX_API CCmdAssist_Vedivov : public KVX_AUTHMNG::ICmdAssist {
public:
    // Registers itself with the add-in host.
    CCmdAssist_Vedivov();
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override;
    std::wstring GetName() override { return L"01005001"; }
    void SetProjTree(IProjTree* tree) { m_tree = tree; }

private:
    IProjTree* m_tree = nullptr;
};
