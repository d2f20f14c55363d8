#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {

// One picture as plain pixels (RGBA, rows top to bottom).
struct KVX_API Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Reads a picture file (PNG and the other formats the kit reads); an empty picture on failure.
    static Picture Load(const CString& path);
    // Decodes a picture held in memory (the formats Load reads, and GIF); empty on failure.
    static Picture LoadFromMemory(const void* data, size_t size);
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// A list of equally sized images (the design's image lists and toolbar image lists). Loading a file
// cuts it into images of the list's width, left to right; pixels of the transparent colour become
// transparent.
class KVX_API ImageList {
public:
    explicit ImageList(Size imageSize = {16, 16});
    void SetImageSize(Size size) { m_size = size; }
    Size GetImageSize() const { return m_size; }
    void SetTransparentColor(Colour colour)
    {
        m_transparent = colour;
        m_hasTransparent = true;
    }
    // Appends the images of the file; false (nothing appended) when it cannot be read.
    bool Load(const CString& path);
    // Appends a copy of image `index` of another list; the new index, or -1.
    int AddImage(const ImageList& from, int index);
    int Add(const Picture& picture);
    int GetCount() const { return static_cast<int>(m_images.size()); }
    const Picture* Get(int index) const;
    void Clear() { m_images.clear(); }

private:
    Size m_size;
    Colour m_transparent = 0;
    bool m_hasTransparent = false;
    std::vector<Picture> m_images;
};

}  // namespace uikit
