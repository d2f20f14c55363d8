#pragma once

#include <cwchar>
#include <string>
#include <type_traits>
#include <variant>

#include "XmlKit/IXMLTree.h"
#include "XmlKit/XmlLookup.h"
#include "os/CString.h"

// A record that a file keeps as the attributes of one element, described once by a table of
// fields that both the writer and the reader walk, so the two cannot drift apart.
//
//   const XmlKit::Field<Row> kRowFields[] = {{L"name", &Row::name}, {L"count", &Row::count}};
//   XmlKit::WriteFields(tree, row, kRowFields);   // at the element
//   XmlKit::ReadFields(tree, row, kRowFields);
namespace XmlKit {

template <class Record>
class Field {
public:
    // A field with a conversion of its own (a sealed secret, a text with marks, a flag read its own way).
    using Writer = CString (*)(const Record&);
    using Reader = void (*)(Record&, const CString&);

    // A text, as it is.
    Field(const wchar_t* name, CString Record::*member) : m_name(name), m_member(member) {}
    Field(const wchar_t* name, std::wstring Record::*member) : m_name(name), m_member(member) {}
    // A whole number: written "%d", read as a decimal with its leading digits counting (no digits read
    // as 0); `missing` when the element has no such attribute.
    Field(const wchar_t* name, int Record::*member, int missing = 0)
        : m_name(name), m_member(member), m_missing(missing)
    {}
    // A double: written "%lf" (six decimals), read as the standard conversion reads it.
    Field(const wchar_t* name, double Record::*member) : m_name(name), m_member(member) {}
    Field(const wchar_t* name, Writer write, Reader read) : m_name(name), m_member(Custom{write, read}) {}

    const wchar_t* Name() const { return m_name; }

    void Write(IXMLTree& tree, const Record& record) const
    {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, Custom>) tree.SetAttribute(m_name, member.write(record));
                else if constexpr (std::is_same_v<M, int Record::*>)
                    tree.SetAttribute(m_name, CString::Formatted(L"%d", record.*member));
                else if constexpr (std::is_same_v<M, double Record::*>)
                    tree.SetAttribute(m_name, CString::Formatted(L"%lf", record.*member));
                else tree.SetAttribute(m_name, CString(record.*member));
            },
            m_member);
    }

    void Read(IXMLTree& tree, Record& record) const
    {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, int Record::*>) {
                    CString value;
                    record.*member = tree.GetAttribute(m_name, value)
                                         ? static_cast<int>(std::wcstol(value.GetString(), nullptr, 10))
                                         : m_missing;
                    return;
                }
                const CString value = AttributeText(tree, m_name);
                if constexpr (std::is_same_v<M, Custom>) member.read(record, value);
                else if constexpr (std::is_same_v<M, double Record::*>)
                    record.*member = std::wcstod(value.GetString(), nullptr);
                else if constexpr (std::is_same_v<M, std::wstring Record::*>)
                    record.*member = std::wstring(value.GetString());
                else if constexpr (std::is_same_v<M, CString Record::*>) record.*member = value;
            },
            m_member);
    }

private:
    struct Custom {
        Writer write;
        Reader read;
    };
    const wchar_t* m_name;
    std::variant<CString Record::*, std::wstring Record::*, int Record::*, double Record::*, Custom> m_member;
    int m_missing = 0;
};

// Every field of the table as an attribute of the current element, in table order.
template <class Record, class Table>
void WriteFields(IXMLTree& tree, const Record& record, const Table& fields)
{
    for (const Field<Record>& f : fields) f.Write(tree, record);
}

template <class Record, class Table>
void ReadFields(IXMLTree& tree, Record& record, const Table& fields)
{
    for (const Field<Record>& f : fields) f.Read(tree, record);
}

}  // namespace XmlKit
