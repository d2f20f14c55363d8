#pragma once

#include "os/Export.h"

// The stored size of the main window: section "TKVXMAINFRAMESIZE" of "Mnglog.ini" (kind 0) or
// "Clientlog.ini" (kind 1) in the config folder.
namespace TKVX_TOOLBOX {

constexpr int kMainFrameKindManager = 0;
constexpr int kMainFrameKindClient = 1;

// Stores width + 8, height + 34 (the frame's border and caption) and the maximised flag.
KVX_API void WriteMainFrameSizeToFile(int nWidth, int nHeight, int nMaxSize, int nKind);
// Reads the stored values back unchanged; maximised is 1 only when 1 is stored.
KVX_API void GetMainFrameSize(int& nWidth, int& nHeight, int& nMaxSize, int nKind);

}  // namespace TKVX_TOOLBOX
