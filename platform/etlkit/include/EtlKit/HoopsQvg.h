#pragma once

#include <chrono>

#include "EtlKit/SnapshotAhead.h"
#include "os/CString.h"
#include "os/Export.h"

// The pipeline helper's two runners over a project's 3D model: the conversion to the new format
// with its model graphics file (".qvg"), and the snapshot application over that file.

// What the conversion reads: the model, the construction-section model (empty without one) and the
// project key.
struct StHoopsCvtIn {
    CString strModelPath;
    CString strSectionModelPath;
    CString strProjectKey;
};

// What it wrote beside the model.
struct StHoopsCvtOut {
    CString strNewModelPath;  // the model with the sections merged ("<model>.new.hsf")
    CString strGraphicsPath;  // the model graphics file ("<model>.qvg")
};

struct StHoopsAppIn {
    CString strGraphicsPath;
    CString strServerInfo;  // the enterprise code
    int nAgentId = 0;
};

// The snapshot application's files; a summary path is empty when its file was not written.
struct StHoopsAppOut {
    CString strRegionSummary;    // "comp.region"
    CString strComponentDetail;  // "comp.componentdetail"
    CString strSmallPicture;
    CString strLargePicture;
};

// The snapshot's two pictures, in the order SnapshotTool saves them.
struct SnapshotPicture {
    const wchar_t* name;
    int width, height;
};
inline constexpr SnapshotPicture kSnapshotPictures[] = {{L"small.png", 440, 266}, {L"big.png", 960, 1350}};

// True when the out record is filled; otherwise false with the reason in `message`. The two flags are
// taken and change nothing here.
KVX_API bool RunHoopsQvgCvt(const StHoopsCvtIn& in, StHoopsCvtOut& out, bool showProgress, bool wait, CString& message);
// RunHoopsQvgApp with an empty model file (an export without a 3D file) runs no program: the
// pictures are blank ones of the two sizes, the summary paths stay empty, and it answers true.
KVX_API bool RunHoopsQvgApp(const StHoopsAppIn& in, StHoopsAppOut& out, bool showProgress, bool wait, CString& message);

// StartHoopsQvgAppAhead and DropHoopsQvgAppAhead: EtlKit/SnapshotAhead.h.

// How long RunHoopsQvgApp waits for the snapshot program (10 minutes unless set); for tests.
KVX_API void SetSnapshotWaitLimit(std::chrono::milliseconds limit);
