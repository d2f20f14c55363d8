#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "os/Export.h"
#include "os/Files.h"

typedef struct _cairo cairo_t;

namespace paint {

// Writes a file through the OS layer's whole-file write (a new file beside the path, moved over it
// once whole), the content made in pieces by `fill`; an existing file is replaced only by a whole
// one, flushed to disk first unless `flush` says not. False with the reason in `error` ("cannot write
// <path>: Permission denied").
KVX_API bool ReplaceFile(const std::string& path, std::string& error,
                         const std::function<bool(const std::function<bool(std::string_view piece)>& write)>& fill,
                         os::Flush flush = os::Flush::ToDisk);

// `pages` pages of one size (points) painted by `paintPage` (page counting from 0, on a context
// whose unit is the point) into a PDF file, streamed a page at a time and replaced whole (as ReplaceFile).
KVX_API bool WritePdfPages(const std::string& path, double width, double height, int pages,
                           const std::function<void(cairo_t* cr, int page)>& paintPage, std::string& error,
                           os::Flush flush = os::Flush::ToDisk);

}  // namespace paint
