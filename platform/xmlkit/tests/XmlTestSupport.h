#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TestKit/TempFolder.h"
#include "XmlKit/XmlKit.h"
#include "os/TextCodec.h"

inline std::unique_ptr<XmlKit::IXMLTree> NewTree()
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    return tree;
}

inline std::unique_ptr<XmlKit::IXMLTree> TreeOf(const CString& xml)
{
    auto tree = NewTree();
    if (!tree->LoadXml(xml)) return nullptr;
    return tree;
}

// A private folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    std::filesystem::path operator/(const std::string& name) const
    {
        return std::filesystem::path(m_folder.Path()) / name;
    }

private:
    TestKit::TempFolder m_folder{"xmlkit"};
};

inline std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

inline CString W(const std::filesystem::path& p) { return CString(os::text::FromUtf8(p.string())); }
