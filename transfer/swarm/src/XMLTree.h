#pragma once

#include <memory>

#include "os/CString.h"

namespace Swarm {

// The engine's own cursor tree over one XML document: navigation moves the current node, reads
// and writes act on it. Paths are XPath expressions.
class IXMLTree {
public:
    virtual bool LoadXml(const CString& text) = 0;
    virtual bool LoadFile(const CString& path) = 0;
    // The document in a file's bytes, read as LoadFile reads that file (the encoding its declaration names).
    virtual bool LoadBytes(const char* bytes, int length) = 0;
    // Written in the encoding the declaration names; the file is replaced whole (a crash while
    // saving leaves the previous file).
    virtual bool SaveFile(const CString& path) = 0;
    virtual bool GetValueByPath(const CString& path, CString& out) = 0;
    virtual bool AddChild(const CString& name, const CString& text) = 0;
    virtual bool RemoveNode() = 0;
    virtual bool RemoveAllChildren() = 0;
    virtual bool EnterChildAt(const CString& name, int index) = 0;
    virtual bool SetCurNodeByAbs(const CString& path) = 0;
    virtual bool GetAllChildCount(int& count) = 0;
    virtual bool GetChildCount(const CString& name, int& count) = 0;
    virtual bool GetText(CString& out) = 0;
    virtual bool GetAttribute(const CString& name, CString& out) = 0;
    virtual bool SetAttribute(const CString& name, const CString& value) = 0;
    virtual bool GetChildTextAt(int index, CString& out) = 0;
    virtual bool GetChildText(const CString& path, CString& out) = 0;
    virtual bool GoParent() = 0;
    virtual bool GetNodeName(CString& out) = 0;
    virtual bool EnterChildByIndex(int index) = 0;
    virtual ~IXMLTree() = default;
    virtual bool SetText(const CString& text) = 0;
};

std::unique_ptr<IXMLTree> CreateXMLTree();

}  // namespace Swarm
