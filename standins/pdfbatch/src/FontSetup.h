#pragma once

#include <functional>
#include <future>
#include <thread>

// The fonts' configuration of this program's drawing: only the faces its PDFs meet, with the rules they
// rely on (src/FontSetup.cpp). Set before the first drawing; a FONTCONFIG_FILE of the caller's is left to
// take effect, and without the text face's file the system's configuration stays.
void UseBatchFontConfiguration();

// The drawings' set-up beside the program's first calls to the server, on a thread of its own: `first`, the
// fonts' configuration (UseBatchFontConfiguration), then `painter`. The first drawing waits for the fonts
// (WaitForFonts); Join waits for the whole.
class DrawingSetUp {
public:
    DrawingSetUp(std::function<void()> first, std::function<void()> painter);
    ~DrawingSetUp() { Join(); }
    DrawingSetUp(const DrawingSetUp&) = delete;
    DrawingSetUp& operator=(const DrawingSetUp&) = delete;
    void WaitForFonts() { fontsSet_.wait(); }
    void Join()
    {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::promise<void> fonts_;
    std::future<void> fontsSet_ = fonts_.get_future();
    std::thread thread_;  // last: started once the rest is made
};
