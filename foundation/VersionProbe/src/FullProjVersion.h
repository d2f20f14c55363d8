#pragma once

#include "VersionProbe/VersionProbe.h"

// The probe. It holds no state between calls; each call opens and closes its own files.
class CFullProjVersion : public PROJ_VER::IVersionProbe {
public:
    bool GetVersion(int kind, const CString& folder, CString& version) override;

private:
    bool GetCostProjectVersion(const CString& folder, CString& version);
    bool GetModelVersion(int kind, const CString& folder, CString& version);
};
