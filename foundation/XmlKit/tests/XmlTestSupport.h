#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "XmlKit/XmlKit.h"
#include "os/TextCodec.h"

inline std::unique_ptr<IXMLTree> NewTree()
{
    std::unique_ptr<IXMLTree> tree;
    CXMLTreeCreator::Allocate(tree);
    return tree;
}

inline std::unique_ptr<IXMLTree> TreeOf(const CString& xml)
{
    auto tree = NewTree();
    if (!tree->LoadXml(xml)) return nullptr;
    return tree;
}

// A private folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "xmlkit-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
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
