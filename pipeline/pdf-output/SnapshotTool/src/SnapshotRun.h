#pragma once

#include <functional>

#include "EtlKit/HoopsQvg.h"
#include "os/CString.h"

namespace SnapshotTool {

class ThreadAhead;

// The folder the outputs go to: the model path up to its last separator; without one, the current
// folder.
CString OutputFolder(const CString& modelPath);

// Loads the model, writes the summaries and saves the pictures; false when there is no view or the
// model has no project. `answer` gets the outcome as soon as it is known, every file written, before
// the views and the graphics library are let go.
bool RunSnapshot(const CString& modelPath, int epid, int ppid, const std::function<void(bool ok)>& answer,
                 ThreadAhead* ahead = nullptr);

}  // namespace SnapshotTool
