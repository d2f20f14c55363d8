// Loads arbitrary bytes as an XML file, walks what loaded and checks that the text the tree
// writes loads again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "XmlKit/XmlKit.h"
#include "os/TextCodec.h"

namespace {

// One file in /tmp that every run rewrites, removed when the fuzzer exits.
char g_scratch[] = "/tmp/XmlLoadFuzzer.XXXXXX";

const char* ScratchFile()
{
    static const bool made = [] {
        int fd = mkstemp(g_scratch);
        if (fd < 0) abort();
        close(fd);
        std::atexit([] { unlink(g_scratch); });
        return true;
    }();
    (void)made;
    return g_scratch;
}

void Walk(XmlKit::IXMLTree& tree, int depth)
{
    CString text, name;
    tree.GetNodeName(name);
    tree.GetNodeText(text);
    CStringArray map;
    tree.GetAttributeMap(map);
    int count = 0;
    if (!tree.GetChildNodeCount(count) || depth > 32) return;
    for (int i = 0; i < count; ++i) {
        tree.GetChildNameAt(i, name);
        tree.GetChildAttributeAt(i, L"id", text);
        if (!tree.EnterChildByIndex(i)) abort();
        Walk(tree, depth + 1);
        if (!tree.GoParent()) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = ScratchFile();
    FILE* f = fopen(path, "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);

    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree->LoadFile(CString(os::text::FromUtf8(path)))) return 0;
    Walk(*tree, 0);
    if (tree->EnterNode(L"//*[@id]") || tree->EnterNode(L"/*")) {
        tree->SetAttribute(L"a", L"\"1\" & 值");
        tree->AddChild(L"新增", L"值 & <x>");
    }
    CString out;
    if (tree->GetXmlText(out)) {
        std::unique_ptr<XmlKit::IXMLTree> again;
        XmlKit::CXMLTreeCreator::Allocate(again);
        if (!again->LoadXml(out)) abort();
    }
    // The same bytes taken as UTF-8 text.
    tree->LoadXml(CString(os::text::FromUtf8(std::string(reinterpret_cast<const char*>(data), size))));
    return 0;
}
