#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "CommonKit/SoapText.h"
#include "ServiceCore/ServiceRecords.h"
#include "os/TextCodec.h"

// The dimension filters of an analysis request. Every service's generated filter record has the
// same three parts under names of its own: the dimension's name, its mode (a text, or a number
// where the service takes one) and its values. The records the request's list points at, and the
// texts they point at, are owned by a DimFilterRecords that lives as long as the request.
namespace AddinKit {

// How the name and the mode travel; the values always travel in UTF-8.
enum class FilterText { Utf8, Gbk };

// The three members of a service's filter record; Mode is `std::string*` or `int`.
template <class Wire, class Mode>
struct DimFilterMembers {
    std::string* Wire::*name;
    Mode Wire::*mode;
    std::vector<std::string> Wire::*values;
};

// The members of the common record shape (SDimName, SFilterMode, contraintList).
template <class Wire>
constexpr DimFilterMembers<Wire, std::string*> kDimFilterMembers{&Wire::SDimName, &Wire::SFilterMode,
                                                                 &Wire::contraintList};

template <class Wire>
class DimFilterRecords {
public:
    // Fills `list` with one record for each filter, in order; the records of an earlier call go.
    void Set(const std::vector<StDimFilter>& filters, std::vector<Wire*>& list, FilterText text = FilterText::Utf8,
             struct soap* soap = nullptr)
    {
        Set(filters, list, kDimFilterMembers<Wire>, text, soap);
    }
    // The same for a record whose members have names of their own.
    template <class Mode>
    void Set(const std::vector<StDimFilter>& filters, std::vector<Wire*>& list,
             const DimFilterMembers<Wire, Mode>& members, FilterText text = FilterText::Utf8,
             struct soap* soap = nullptr)
    {
        list.clear();
        m_kept.clear();
        for (const StDimFilter& f : filters) {
            auto kept = std::make_unique<Kept>();
            kept->record.soap_default(soap);
            kept->name = Encode(f.name, text);
            kept->record.*members.name = &kept->name;
            if constexpr (std::is_same_v<Mode, int>) {
                kept->record.*members.mode = TKVX_TOOLBOX::LeadingInt(os::text::ToUtf8(f.mode));
            } else {
                kept->mode = Encode(f.mode, text);
                kept->record.*members.mode = &kept->mode;
            }
            for (const CString& value : f.values) (kept->record.*members.values).push_back(os::text::ToUtf8(value));
            list.push_back(&kept->record);
            m_kept.push_back(std::move(kept));
        }
    }

private:
    struct Kept {
        Wire record;
        std::string name, mode;
    };
    static std::string Encode(const CString& text, FilterText how)
    {
        return how == FilterText::Gbk ? os::text::ToGbk(text) : os::text::ToUtf8(text);
    }
    std::vector<std::unique_ptr<Kept>> m_kept;
};

}  // namespace AddinKit
