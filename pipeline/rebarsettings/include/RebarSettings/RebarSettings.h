#pragma once

#include "os/CString.h"
#include "os/CStringArray.h"
#include "os/Export.h"

// The setting tables are flat name/value lists (entry 2k a name, 2k + 1 its value). Each export
// rewrites its tables in place for the beam kind "楼层框架梁", "屋面框架梁" or "次梁"; any other kind
// leaves them as they are.
extern "C" {

// Beam settings, SG names and values to YS, for a calculation.
KVX_API void CompatibleLiangCalcSettingSGToYSForCalcAPI(const CString& beamKind, CStringArray& table);
// The values of SG-named settings from YS form to SG form, for a calculation; names kept.
KVX_API void CompatibleLiangCalcSettingYSToSGForCalcAPI(const CString& beamKind, CStringArray& table);
// Beam settings, YS names and values to SG, when a project is opened.
KVX_API void CompatibleLiangCalcSettingYSToSGForOpenProjAPI(const CString& beamKind, CStringArray& table);
// Advanced span settings, SG to YS: sideFlags ("LEFT", "RIGHT") is read, the others changed.
KVX_API void CompatibleLiangKuaAdvSGToYSForCalcAPI(const CString& beamKind, const CStringArray& sideFlags,
                                                   CStringArray& spanSettings, CStringArray& spanValues);
KVX_API void CompatibleLiangKuaAdvYSToSGForOpenProjAPI(const CString& beamKind, CStringArray& spanSettings,
                                                       CStringArray& spanValues);
}
