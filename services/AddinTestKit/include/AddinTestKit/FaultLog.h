#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace AddinTestKit {

// The fault log ("LogSoap.log" of the log folder) is one file that every test program running at
// the same time appends to. A test therefore reads only the records whose "EndPoint:" line starts
// with an address of its own (a stub's or relay's base URL, or a longer endpoint).
class FaultLog {
public:
    // Marks the log's present end: `Since` reads what is written after it.
    FaultLog();

    // The records written since the mark whose endpoint starts with `endpoint`, in order, in UTF-8,
    // each from its "EndPoint:" line to its last line end.
    std::vector<std::string> Since(const std::string& endpoint) const;
    // The same records as one text ("" when there are none).
    std::string TextSince(const std::string& endpoint) const;

    // The last record of the whole log whose endpoint starts with `endpoint`, or "".
    static std::string Last(const std::string& endpoint);
    // The "FaultStr:" text of that record, or "".
    static std::string LastFaultText(const std::string& endpoint);

private:
    std::size_t m_mark;
};

}  // namespace AddinTestKit
