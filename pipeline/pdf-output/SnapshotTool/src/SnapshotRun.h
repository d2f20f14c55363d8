#pragma once

#include "os/CString.h"

namespace SnapshotTool {

// The two pictures, in the order they are saved.
struct PictureSize {
    const wchar_t* name;
    int width, height;
};
inline constexpr PictureSize kPictures[] = {{L"small.png", 440, 266}, {L"big.png", 960, 1350}};

// The folder the outputs go to: the model path up to its last separator; without one, the current
// folder.
CString OutputFolder(const CString& modelPath);

// Loads the model, writes the summaries and saves the pictures; false when there is no view or the
// model has no project.
bool RunSnapshot(const CString& modelPath, int epid, int ppid);

}  // namespace SnapshotTool
