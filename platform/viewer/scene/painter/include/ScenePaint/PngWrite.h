#pragma once

#include <functional>
#include <string>

#include "os/Export.h"

namespace scene {

// Writes `height` rows of `width` native-endian 32-bit xRGB pixels, `stride` bytes apart (a cairo RGB24
// image surface's data), as an 8-bit RGB PNG whose pixels are exactly these. False when the picture is
// empty, wider than 10,922 pixels (a row must lie within deflate's 32 KiB window), of more than 2^31 - 1
// pixels, or the file fails.
// The same pixels always give the same bytes.
// Where a picture's deflate blocks are coded: on a thread of the writer's own while the next block's matches are
// found (a picture of at least a megabyte of rows; on the caller's thread where no thread can be had), or on the
// caller's thread alone. The same bytes either way.
enum class PngCoding { kBeside, kOnCallersThread };
KVX_API bool WriteRgbPng(const unsigned char* pixels, int width, int height, int stride, const std::string& path,
                         PngCoding coding = PngCoding::kBeside);
// The same, made while the picture is still being drawn: row y (and the rows above it) is read once
// `drawn(y)` has returned, the rows asked for in their order. The same bytes as WriteRgbPng's of the
// finished picture.
KVX_API bool WriteRgbPngAsDrawn(const unsigned char* pixels, int width, int height, int stride, const std::string& path,
                                const std::function<void(int row)>& drawn);

}  // namespace scene
