#pragma once

#include <memory>
#include <string>

#include "os/Export.h"

namespace scene {

// Writes `height` rows of `width` native-endian 32-bit xRGB pixels, `stride` bytes apart (a cairo RGB24
// image surface's data), as an 8-bit RGB PNG whose pixels are exactly these. False when the picture is
// empty, wider than 10,922 pixels (a row must lie within deflate's 32 KiB window), of more than 2^31 - 1
// pixels, or the file fails.
// The same pixels always give the same bytes.
KVX_API bool WriteRgbPng(const unsigned char* pixels, int width, int height, int stride, const std::string& path);

// The same file from rows handed in a few at a time, top to bottom, so a picture can be drawn in bands
// into one small buffer: the rows before a band's first (up to HistoryRows of them) must lie just above
// it at the same stride, as the writer matches a row against the rows a deflate window back. Rows past
// the picture's height are left out; Finish is false unless every row came (or as WriteRgbPng).
class KVX_API PngRowWriter {
public:
    PngRowWriter(int width, int height);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    static int HistoryRows(int width);
    void Rows(const unsigned char* first, int stride, int count);
    bool Finish(const std::string& path);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace scene
