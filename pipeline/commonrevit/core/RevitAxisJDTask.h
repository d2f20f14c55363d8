#pragma once

namespace CommonRevit {

class CRevitPubFrame;

// The axis-crossing step: the public data's crossings as the rows of "ikor_axis_intersection_base",
// under a new "ikor_axis_dim" code of the run.
class RevitAxisJDTask {
public:
    explicit RevitAxisJDTask(CRevitPubFrame* frame) : m_frame(frame) {}
    virtual ~RevitAxisJDTask() = default;

    // False only without a frame. Without crossings the output gains neither table nor code.
    bool Run();

private:
    CRevitPubFrame* m_frame;
};

}  // namespace CommonRevit
