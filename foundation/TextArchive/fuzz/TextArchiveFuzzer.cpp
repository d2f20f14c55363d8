// Feeds arbitrary bytes to the narrow and the wide readers. Every input must end as a load that
// succeeds or fails; a crash, a leak or a double free is a finding.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TextArchive/TextArchive.h"

namespace {

struct Item {
    int number = 0;
    bool flag = false;
    double value = 0;
    float ratio = 0;
    CString text;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& number& flag& value& ratio& text;
    }
};

struct Owned {
    CString name;
    std::string bytes;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& name& bytes;
    }
};

struct Record {
    int id = 0;
    CString title;
    std::string content;
    std::vector<Item> items;
    std::set<CString> keys;
    std::map<CString, CString> codes;
    std::vector<Owned*> owned;

    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record()
    {
        for (Owned* o : owned) delete o;
    }
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& id& title& content& items& keys& codes& owned;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TextArchive::ArchiveError error;
    {
        Record r;
        TextArchive::LoadFromText(bytes, r, &error);
    }
    {
        Record r;
        TextArchive::LoadFromWideText(bytes, r, &error);
    }
    return 0;
}
