/*
 * Loads a picture from a file, a resource or memory and shows it through the base static control,
 * playing it when it is a GIF with several frames. Load walks the GIF blocks once to count the
 * frames and once more to cut each frame into a small GIF of its own for the decoder. PrepareDC
 * then sets up the canvas, without which Draw does nothing. Draw starts the animation, and each
 * timer tick runs Step, which disposes of the old frame, renders the next and arms the timer
 * again.
 */
#include "FormBuilder/PictureEx.h"

#include "uikit/Bitmaps.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "os/TextCodec.h"
#include "uikit/Bitmaps.h"

namespace {

// The still picture's ground before anything is drawn, and the ground of each new cycle.
constexpr uikit::Colour kMenuColour = uikit::Rgb(240, 240, 240);
constexpr uikit::Colour kButtonFace = uikit::Rgb(240, 240, 240);
constexpr unsigned kNoDelay = 0xFFFFFFFF;

// Little-endian read: the bytes 2C 01 give 300. There is no bounds check here, so callers must
// make sure that at + 1 lies inside the data.
unsigned Le16(const std::vector<std::uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8); }

// The part of the picture at the rectangle, cut at the picture's edges.
uikit::Picture PartOf(const uikit::Picture& picture, const uikit::Rect& r)
{
    uikit::Picture part;
    // For a picture 100 wide, a rectangle at 80 with width 50 gives columns 80 to 99, a width of
    // 20. The far edge is clamped to no less than the near one, so a rectangle wholly outside
    // gives an empty part and not a negative size.
    const int left = std::clamp(r.left, 0, picture.width), top = std::clamp(r.top, 0, picture.height);
    part.width = std::clamp(r.left + r.Width(), left, picture.width) - left;
    part.height = std::clamp(r.top + r.Height(), top, picture.height) - top;
    part.rgba.reserve(static_cast<size_t>(part.width) * part.height * 4);
    for (int y = top; y < top + part.height; ++y) {
        const auto row = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + left) * 4;
        part.rgba.insert(part.rgba.end(), row, row + static_cast<std::ptrdiff_t>(part.width) * 4);
    }
    return part;
}

}  // namespace

CPictureEx::CPictureEx(int id) : uikit::StaticPicture(id) {}

CPictureEx::~CPictureEx() { UnLoad(); }

// Looks at the block at m_offset without moving. 0x21 introduces an extension, so the byte after
// it decides the kind; data that ends there counts as unknown.
CPictureEx::GIFBlockTypes CPictureEx::GetNexACElock() const
{
    if (m_offset >= m_data.size()) return BLOCK_UNKNOWN;
    switch (m_data[m_offset]) {
    case 0x2C: return BLOCK_IMAGE;
    case 0x3B: return BLOCK_TRAILER;
    case 0x21:
        if (m_offset + 1 >= m_data.size()) return BLOCK_UNKNOWN;
        switch (m_data[m_offset + 1]) {
        case 0xFF: return BLOCK_APPEXT;
        case 0xFE: return BLOCK_COMMEXT;
        case 0xF9: return BLOCK_CONTROLEXT;
        case 0x01: return BLOCK_PLAINTEXT;
        default: return BLOCK_UNKNOWN;
        }
    default: return BLOCK_UNKNOWN;
    }
}

// Measures a chain of sub-blocks including the count bytes and the closing zero: 03 a b c 00 gives
// 5. A complete chain is at least 1 long, which leaves 0 free to mean that the data ended first.
int CPictureEx::GetSubBlocksLen(size_t position) const
{
    size_t len = 0;
    for (;;) {
        if (position + len >= m_data.size()) return 0;  // runs past the end
        const unsigned n = m_data[position + len];
        len += n + 1;
        if (n == 0) return static_cast<int>(len);
    }
}

// Gives the whole length of the current block, 0 when its chain or image header is cut short and
// -1 when its kind is unknown. The fixed head before a chain is the two marker bytes, plus a size
// byte and 11 bytes for an application extension (14) or 12 for plain text (15).
int CPictureEx::GetNexACElockLen() const
{
    auto chain = [&](int head) {
        int sub = GetSubBlocksLen(m_offset + head);
        return sub ? head + sub : 0;
    };
    switch (GetNexACElock()) {
    case BLOCK_APPEXT: return chain(14);
    case BLOCK_COMMEXT: return chain(2);
    case BLOCK_CONTROLEXT: return 8;
    case BLOCK_PLAINTEXT: return chain(15);
    case BLOCK_IMAGE: {
        if (m_offset + 9 >= m_data.size()) return 0;
        const unsigned packed = m_data[m_offset + 9];
        // The top bit announces a local colour table with 3 bytes an entry: 0x87 gives 256
        // entries, 768 bytes. The extra 1 below is the code size byte, so in that case the chain
        // starts 779 bytes into the block.
        const int lct = (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0;
        return chain(10 + lct + 1);
    }
    case BLOCK_TRAILER: return 1;
    default: return -1;
    }
}

bool CPictureEx::SkipNexACElock()
{
    int len = GetNexACElockLen();
    // Lengths of 0 and -1 are refused and the offset stays put; otherwise the loops over the
    // blocks could stand still or run backwards.
    if (len <= 0 || m_offset + static_cast<size_t>(len) > m_data.size()) return false;
    m_offset += static_cast<size_t>(len);
    return true;
}

bool CPictureEx::SkipNextGraphicBlock()
{
    TFrame unused;
    std::vector<std::uint8_t> none;
    return GetNextGraphicBlock(none, unused);
}

// Cuts out the next frame as a complete GIF: the file's header and global colour table, the blocks
// from the control extension through the image, and a trailer byte. m_offset ends up behind the
// frame, so repeated calls walk the file. The result is false at the trailer, an unknown block or
// data cut short.
bool CPictureEx::GetNextGraphicBlock(std::vector<std::uint8_t>& gif, TFrame& frame)
{
    // Extensions before the frame are passed over.
    for (;;) {
        GIFBlockTypes kind = GetNexACElock();
        if (kind == BLOCK_APPEXT || kind == BLOCK_COMMEXT) {
            if (!SkipNexACElock()) return false;
            continue;
        }
        if (kind != BLOCK_CONTROLEXT && kind != BLOCK_IMAGE && kind != BLOCK_PLAINTEXT) return false;
        break;
    }
    const size_t start = m_offset;
    frame.delay = kNoDelay;
    frame.disposal = 0;
    if (GetNexACElock() == BLOCK_CONTROLEXT) {
        if (m_offset + 8 > m_data.size()) return false;
        // Disposal sits in bits 2 to 4, so a packed byte of 0x09 gives 2.
        frame.disposal = (m_data[m_offset + 3] >> 2) & 7;
        frame.delay = Le16(m_data, m_offset + 4);
        if (!SkipNexACElock()) return false;
        // Other extensions may stand between the control extension and the image. They stay in the
        // cut, because start lies before them.
        for (;;) {
            GIFBlockTypes kind = GetNexACElock();
            if (kind == BLOCK_UNKNOWN || kind == BLOCK_TRAILER) return false;
            if (kind == BLOCK_IMAGE || kind == BLOCK_PLAINTEXT) break;
            if (!SkipNexACElock()) return false;
        }
    }
    if (GetNexACElock() == BLOCK_IMAGE && m_offset + 9 < m_data.size()) {
        frame.offset =
            uikit::Point{static_cast<int>(Le16(m_data, m_offset + 1)), static_cast<int>(Le16(m_data, m_offset + 3))};
        frame.size =
            uikit::Size{static_cast<int>(Le16(m_data, m_offset + 5)), static_cast<int>(Le16(m_data, m_offset + 7))};
    }
    if (!SkipNexACElock()) return false;
    // 13 is the 6-byte signature plus the 7-byte screen descriptor; the global colour table
    // follows directly.
    gif.assign(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(13 + m_gctSize));
    gif.insert(gif.end(), m_data.begin() + static_cast<std::ptrdiff_t>(start),
               m_data.begin() + static_cast<std::ptrdiff_t>(m_offset));
    gif.push_back(0x3B);
    return true;
}

bool CPictureEx::Load(const CString& path)
{
    std::ifstream in(os::text::ToUtf8(path), std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Load(data);
}

bool CPictureEx::Load(const CString& resourceName, const CString& resourceType)
{
    if (resourceName.IsEmpty() || resourceType.IsEmpty()) return false;
    return Load(uikit::ResourcePath(resourceName, resourceType));
}

// Replaces what was loaded before, and a failure leaves the object unloaded. Data without a GIF
// signature goes to the decoder whole, as does a GIF with a single frame.
bool CPictureEx::Load(const std::vector<std::uint8_t>& data)
{
    UnLoad();
    m_data = data;
    const bool gif = m_data.size() >= 13 && std::equal(m_data.begin(), m_data.begin() + 3, "GIF") &&
                     (std::equal(m_data.begin() + 3, m_data.begin() + 6, "87a") ||
                      std::equal(m_data.begin() + 3, m_data.begin() + 6, "89a"));
    if (!gif) {
        m_still = uikit::Picture::LoadFromMemory(m_data.data(), m_data.size());
        m_data.clear();
        if (m_still.IsEmpty()) return false;
        return PrepareDC(m_still.width, m_still.height);
    }
    m_isGif = true;
    const int width = static_cast<int>(Le16(m_data, 6));
    const int height = static_cast<int>(Le16(m_data, 8));
    const unsigned packed = m_data[10];
    if (packed & 0x80) {
        // A packed byte of 0xF7 gives 256 entries, 768 bytes.
        m_gctSize = 3 * (1u << ((packed & 7) + 1));
        const size_t entry = 13 + 3 * static_cast<size_t>(m_data[11]);
        if (entry + 2 < m_data.size()) m_background = uikit::Rgb(m_data[entry], m_data[entry + 1], m_data[entry + 2]);
    }
    ResetDataPointer();
    // The first pass only counts and moves m_offset to the end of the frames, so the pointer is
    // reset before the second pass.
    int count = 0;
    while (SkipNextGraphicBlock()) ++count;
    if (count == 0) {
        UnLoad();
        return false;
    }
    if (count == 1) {
        m_still = uikit::Picture::LoadFromMemory(m_data.data(), m_data.size());
        if (m_still.IsEmpty()) {
            UnLoad();
            return false;
        }
        return PrepareDC(width, height);
    }
    ResetDataPointer();
    std::vector<std::uint8_t> one;
    TFrame frame;
    while (GetNextGraphicBlock(one, frame)) {
        frame.picture = uikit::Picture::LoadFromMemory(one.data(), one.size());
        // A frame that does not decode is left out, so m_frames can be shorter than count.
        if (!frame.picture.IsEmpty()) m_frames.push_back(frame);
    }
    if (m_frames.empty()) {
        UnLoad();
        return false;
    }
    return PrepareDC(width, height);
}

// Resizes the control to the picture, keeping its top left corner, and makes an opaque canvas.
// Draw, SetBkColor and SetPaintRect test m_prepared before they touch that canvas.
bool CPictureEx::PrepareDC(int width, int height)
{
    m_size = uikit::Size{width, height};
    uikit::Rect r = GetWindowRect();
    MoveWindow(uikit::Rect{r.left, r.top, r.left + width, r.top + height}, false);
    m_canvas.width = width;
    m_canvas.height = height;
    m_canvas.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    m_background = kButtonFace;
    Fill(0, 0, width, height, kMenuColour);
    m_prepared = true;
    return true;
}

// Cuts the rectangle to the canvas: left -5 with width 20 paints columns 0 to 14.
void CPictureEx::Fill(int left, int top, int width, int height, uikit::Colour colour)
{
    for (int y = std::max(0, top); y < std::min(m_canvas.height, top + height); ++y)
        for (int x = std::max(0, left); x < std::min(m_canvas.width, left + width); ++x) {
            std::uint8_t* p = &m_canvas.rgba[(static_cast<size_t>(y) * m_canvas.width + x) * 4];
            p[0] = colour & 0xFF;
            p[1] = (colour >> 8) & 0xFF;
            p[2] = (colour >> 16) & 0xFF;
            p[3] = 255;
        }
}

void CPictureEx::SetBkColor(uikit::Colour colour)
{
    if (!m_prepared) return;
    m_background = colour;
    // This covers what was drawn before as well, not just the ground around it.
    Fill(0, 0, m_size.cx, m_size.cy, colour);
    ShowCanvas();
}

void CPictureEx::Render(const TFrame& f)
{
    // A decoder that gives the frame at the logical screen's size has placed it already.
    const bool placed = f.picture.width != f.size.cx || f.picture.height != f.size.cy;
    // A 40x30 frame at 10,20 that was decoded to 200x100 is drawn from 0,0; decoded to 40x30 it is
    // drawn from 10,20.
    const int left = placed ? 0 : f.offset.x;
    const int top = placed ? 0 : f.offset.y;
    // Disposal 3 puts back what was there before the frame, so the area is copied before the frame
    // is drawn over it.
    if (f.disposal == 3) {
        m_saved = uikit::Picture{f.size.cx, f.size.cy, {}};
        m_saved.rgba.resize(static_cast<size_t>(f.size.cx) * f.size.cy * 4, 0);
        m_savedAt = f.offset;
        for (int y = 0; y < f.size.cy; ++y)
            for (int x = 0; x < f.size.cx; ++x) {
                int cx = f.offset.x + x, cy = f.offset.y + y;
                if (cx < 0 || cy < 0 || cx >= m_canvas.width || cy >= m_canvas.height) continue;
                std::copy_n(&m_canvas.rgba[(static_cast<size_t>(cy) * m_canvas.width + cx) * 4], 4,
                            &m_saved.rgba[(static_cast<size_t>(y) * f.size.cx + x) * 4]);
            }
    }
    for (int y = 0; y < f.picture.height; ++y)
        for (int x = 0; x < f.picture.width; ++x) {
            int cx = left + x, cy = top + y;
            if (cx < 0 || cy < 0 || cx >= m_canvas.width || cy >= m_canvas.height) continue;
            const std::uint8_t* s = &f.picture.rgba[(static_cast<size_t>(y) * f.picture.width + x) * 4];
            // There is no blending: a pixel with alpha below 128 leaves the canvas as it is, so a
            // frame can carry just its changes.
            if (s[3] < 128) continue;
            std::copy_n(s, 4, &m_canvas.rgba[(static_cast<size_t>(cy) * m_canvas.width + cx) * 4]);
        }
    ShowCanvas();
}

// Undoes a frame on the canvas; disposals other than 2 and 3 leave it in place. The result is not
// shown here, since the Render that follows does that.
void CPictureEx::Dispose(const TFrame& f)
{
    if (f.disposal == 2) {
        Fill(f.offset.x, f.offset.y, f.size.cx, f.size.cy, m_background);
    } else if (f.disposal == 3 && !m_saved.IsEmpty()) {
        for (int y = 0; y < m_saved.height; ++y)
            for (int x = 0; x < m_saved.width; ++x) {
                int cx = m_savedAt.x + x, cy = m_savedAt.y + y;
                if (cx < 0 || cy < 0 || cx >= m_canvas.width || cy >= m_canvas.height) continue;
                std::copy_n(&m_saved.rgba[(static_cast<size_t>(y) * m_saved.width + x) * 4], 4,
                            &m_canvas.rgba[(static_cast<size_t>(cy) * m_canvas.width + cx) * 4]);
            }
        // Dropped after use, so a second Dispose cannot put the same area back again.
        m_saved = uikit::Picture();
    }
}

void CPictureEx::Arm()
{
    const TFrame& f = m_frames[static_cast<size_t>(m_current)];
    // The delay in hundredths, below 5 taken as 100 ms; the product is 32-bit, so a frame without
    // a control extension waits 4294967286 ms: the animation rests on it.
    m_wait = f.delay < 5 ? 100u : static_cast<unsigned>(f.delay * 10u);
    // The old timer is ended, but m_playing stays true, so Draw will not start the animation again
    // until Stop has been called.
    if (f.delay == kNoDelay) {
        KillTimer(kAnimationTimer);
        return;
    }
    SetTimer(kAnimationTimer, m_wait, [this] { Step(); });
}

// True means that a still picture was drawn; starting an animation gives false too.
bool CPictureEx::Draw()
{
    if (!m_prepared) return false;
    if (IsAnimatedGIF()) {
        // Only one animation draws into the picture.
        if (m_playing) return false;
        m_playing = true;
        // After a Stop the current frame is still on the canvas, so it is disposed of before it is
        // drawn again.
        Dispose(m_frames[static_cast<size_t>(m_current)]);
        Render(m_frames[static_cast<size_t>(m_current)]);
        Arm();
        return false;
    }
    if (m_still.IsEmpty()) return false;
    // The still picture scaled to the picture's size.
    for (int y = 0; y < m_size.cy; ++y)
        for (int x = 0; x < m_size.cx; ++x) {
            // Takes the nearest pixel without smoothing: with a still 100 wide on a size of 50, x
            // = 10 reads column 20.
            int sx = x * m_still.width / std::max(1, m_size.cx), sy = y * m_still.height / std::max(1, m_size.cy);
            const std::uint8_t* s = &m_still.rgba[(static_cast<size_t>(sy) * m_still.width + sx) * 4];
            if (s[3] >= 128) std::copy_n(s, 4, &m_canvas.rgba[(static_cast<size_t>(y) * m_canvas.width + x) * 4]);
        }
    ShowCanvas();
    return true;
}

void CPictureEx::Step()
{
    if (!m_playing || m_frames.empty()) return;
    Dispose(m_frames[static_cast<size_t>(m_current)]);
    // With three frames the index runs 0, 1, 2 and back to 0. The fill at the wrap keeps the last
    // cycle from showing through transparent pixels.
    if (++m_current >= static_cast<int>(m_frames.size())) {
        m_current = 0;
        Fill(0, 0, m_size.cx, m_size.cy, m_background);
    }
    Render(m_frames[static_cast<size_t>(m_current)]);
    Arm();
}

// m_current is kept, so a later Draw goes on from the same frame. With m_playing false, Step
// ignores a tick that still arrives.
void CPictureEx::Stop()
{
    m_playing = false;
    KillTimer(kAnimationTimer);
}

// A paint rectangle without width stands for the whole canvas.
void CPictureEx::ShowCanvas() { SetPicture(m_paintRect.Width() > 0 ? PartOf(m_canvas, m_paintRect) : m_canvas); }

bool CPictureEx::SetPaintRect(const uikit::Rect& rect)
{
    m_paintRect = rect;
    if (m_prepared) ShowCanvas();
    return true;
}

bool CPictureEx::GetPaintRect(uikit::Rect& rect) const
{
    rect = m_paintRect;
    return true;
}

void CPictureEx::UnLoad()
{
    // The timer has to end before the frames it steps through are cleared. Load comes through here
    // too and loses the paint rectangle, so that is to be set after loading.
    Stop();
    m_paintRect = uikit::Rect();
    m_still = uikit::Picture();
    m_frames.clear();
    m_canvas = uikit::Picture();
    m_saved = uikit::Picture();
    m_data.clear();
    m_offset = 0;
    m_gctSize = 0;
    m_isGif = false;
    m_prepared = false;
    m_current = 0;
    m_wait = 0;
    m_background = 0xFFFFFF;
}
