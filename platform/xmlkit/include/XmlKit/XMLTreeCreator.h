#pragma once

#include <memory>

#include "XmlKit/IXMLTree.h"
#include "os/Export.h"

namespace XmlKit {

// Hands out XML trees. Never instantiated: Allocate is the only entry.
class KVX_API CXMLTreeCreator {
public:
    // Replaces what `tree` held by a new tree with an empty document and no current node. Always
    // true; the tree is ready for LoadFile, LoadXml or LoadXmlString.
    static bool Allocate(std::unique_ptr<IXMLTree>& tree);

    virtual ~CXMLTreeCreator();

protected:
    CXMLTreeCreator();
    CXMLTreeCreator(const CXMLTreeCreator&);
    CXMLTreeCreator& operator=(const CXMLTreeCreator&);
};

}  // namespace XmlKit
