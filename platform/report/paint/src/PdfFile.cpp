/*
 * Writes a multi-page PDF by letting cairo stream its output into a file write while the pages are
 * drawn. WritePdfPages supplies a fill callback, and ReplaceFile passes it to the file layer and
 * turns a failure into readable text. Within the callback a sink batches cairo's small pieces, and
 * its result tells the file layer whether the content is complete. The cairo status outlives the
 * callback, so a drawing error can replace the file message afterwards.
 */
#include "PaintKit/PdfFile.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "os/Files.h"
#include "os/TextCodec.h"

namespace paint {

bool ReplaceFile(const std::string& path, std::string& error,
                 const std::function<bool(const std::function<bool(std::string_view piece)>& write)>& fill,
                 os::Flush flush)
{
    // Cleared so that a value found after the failure was set during this attempt; if it is still
    // zero, the fixed text is used.
    errno = 0;
    if (os::WriteFileInPieces(CString(os::text::FromUtf8(path)), fill, flush)) return true;
    std::string reason = errno ? std::strerror(errno) : "the file cannot be replaced";
    struct stat st;
    // An existing target can give a plainer reason than errno; when stat fails, the errno text
    // stands.
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) reason = "not a file";
        else if (!(st.st_mode & S_IWUSR)) reason = "the file is read-only";
    }
    error = "cannot write " + path + ": " + reason;
    return false;
}

bool WritePdfPages(const std::string& path, double width, double height, int pages,
                   const std::function<void(cairo_t* cr, int page)>& paintPage, std::string& error, os::Flush flush)
{
    using Write = std::function<bool(std::string_view)>;
    // Stays SUCCESS if the callback never runs, which keeps ReplaceFile's message below.
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    const auto fill = [&](const Write& write) {
        // Cairo hands its output over in pieces of a few bytes (an operator, a number): the sink
        // gathers them into writes of kPiece bytes. Cairo does not always report a failed write in the
        // surface's status: the sink keeps it.
        constexpr std::size_t kPiece = 64 * 1024;
        struct Sink {
            const Write& write;
            std::string pending;
            bool failed = false;
            void Flush()
            {
                // After one failure nothing more is written, but the buffer is still emptied so it
                // cannot grow.
                if (!failed && !pending.empty() && !write(pending)) failed = true;
                pending.clear();
            }
        } sink{write, {}};
        sink.pending.reserve(kPiece);
        auto put = [](void* closure, const unsigned char* data, unsigned int length) {
            auto& k = *static_cast<Sink*>(closure);
            // With 65,000 bytes waiting and 1,000 arriving, the sum passes 65,536, so the waiting
            // bytes go first; this also keeps the order when a large piece bypasses the buffer.
            if (k.pending.size() + length > kPiece) k.Flush();
            if (length >= kPiece) {
                if (!k.failed && !k.write(std::string_view(reinterpret_cast<const char*>(data), length)))
                    k.failed = true;
            } else {
                k.pending.append(reinterpret_cast<const char*>(data), length);
            }
            return k.failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
        };
        cairo_surface_t* s = cairo_pdf_surface_create_for_stream(put, &sink, width, height);
        cairo_t* cr = cairo_create(s);
        for (int page = 0; page < pages && !sink.failed && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++page) {
            cairo_save(cr);
            if (paintPage) paintPage(cr, page);
            cairo_restore(cr);
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // Finishing makes cairo emit the end of the document through put, so the last Flush must
        // follow it.
        cairo_surface_finish(s);
        sink.Flush();
        status = cairo_surface_status(s);
        cairo_surface_destroy(s);
        return !sink.failed && status == CAIRO_STATUS_SUCCESS;
    };
    const bool written = ReplaceFile(path, error, fill, flush);
    // A write error keeps ReplaceFile's message, which names the file's own reason.
    if (!written && status != CAIRO_STATUS_SUCCESS && status != CAIRO_STATUS_WRITE_ERROR)
        error = path + ": " + cairo_status_to_string(status);
    return written;
}

}  // namespace paint
