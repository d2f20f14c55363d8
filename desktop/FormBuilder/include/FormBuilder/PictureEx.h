#pragma once

#include <cstdint>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Controls.h"
#include "uikit/ImageList.h"

// A picture control that plays an animated GIF (each frame decoded once, at load) and shows any
// other picture still. The animation steps on a UI-thread timer, so frames are drawn on the thread
// that paints and no drawing ever meets a paint half way.
class KVX_API CPictureEx : public uikit::StaticPicture {
public:
    enum GIFBlockTypes {
        BLOCK_UNKNOWN,
        BLOCK_APPEXT,
        BLOCK_COMMEXT,
        BLOCK_CONTROLEXT,
        BLOCK_PLAINTEXT,
        BLOCK_IMAGE,
        BLOCK_TRAILER
    };
    struct TFrame {
        uikit::Picture picture;
        uikit::Size size;
        uikit::Point offset;
        unsigned delay = 0;  // hundredths of a second; all ones without a control extension
        unsigned disposal = 0;
    };
    static constexpr unsigned kAnimationTimer = 1;

    explicit CPictureEx(int id = 0);
    ~CPictureEx() override;

    bool Load(const std::vector<std::uint8_t>& data);
    bool Load(const CString& path);
    // A resource of the program's resources by name and type (uikit::ResourcePath); false when
    // there is none or it is no picture.
    bool Load(const CString& resourceName, const CString& resourceType);
    void UnLoad();
    // Still pictures are drawn at once (true); an animation starts (false, also while it plays).
    bool Draw();
    void Stop();

    uikit::Size GetSize() const { return m_size; }
    bool IsGIF() const { return m_isGif; }
    bool IsAnimatedGIF() const { return m_isGif && m_frames.size() >= 2; }
    int GetFrameCount() const { return IsAnimatedGIF() ? static_cast<int>(m_frames.size()) : 0; }
    bool IsPlaying() const { return m_playing; }
    uikit::Colour GetBkColor() const { return m_background; }
    void SetBkColor(uikit::Colour colour);
    // The part of the picture shown, at the control's top left, when wider than 0; the whole
    // picture otherwise.
    bool SetPaintRect(const uikit::Rect& rect);
    bool GetPaintRect(uikit::Rect& rect) const;
    const std::vector<TFrame>& GetFrames() const { return m_frames; }
    int GetCurrentFrame() const { return m_current; }
    // The wait after the frame shown now, in milliseconds (32-bit, as the frame's delay gives it).
    unsigned GetCurrentWait() const { return m_wait; }
    // The off-screen picture the control shows.
    const uikit::Picture& GetCanvas() const { return m_canvas; }
    // One tick of the animation timer (on screen the timer ticks by itself).
    void Step();

private:
    GIFBlockTypes GetNexACElock() const;
    int GetNexACElockLen() const;
    int GetSubBlocksLen(size_t position) const;
    bool SkipNexACElock();
    bool SkipNextGraphicBlock();
    bool GetNextGraphicBlock(std::vector<std::uint8_t>& gif, TFrame& frame);
    void ResetDataPointer() { m_offset = 13 + m_gctSize; }
    bool PrepareDC(int width, int height);
    void Fill(int left, int top, int width, int height, uikit::Colour colour);
    void Render(const TFrame& frame);
    void Dispose(const TFrame& frame);
    void Arm();
    void ShowCanvas();

    std::vector<std::uint8_t> m_data;
    size_t m_offset = 0;
    size_t m_gctSize = 0;
    bool m_isGif = false;
    bool m_playing = false;
    bool m_prepared = false;
    uikit::Size m_size{0, 0};
    uikit::Colour m_background = 0xFFFFFF;
    uikit::Picture m_still;
    uikit::Picture m_canvas;
    uikit::Picture m_saved;
    uikit::Point m_savedAt;
    uikit::Rect m_paintRect;
    std::vector<TFrame> m_frames;
    int m_current = 0;
    unsigned m_wait = 0;
};
