#include "XmlKit/XMLTreeCreator.h"

#include "XMLTreeImp.h"

namespace XmlKit {

CXMLTreeCreator::CXMLTreeCreator() = default;
CXMLTreeCreator::CXMLTreeCreator(const CXMLTreeCreator&) {}
CXMLTreeCreator& CXMLTreeCreator::operator=(const CXMLTreeCreator&) { return *this; }
CXMLTreeCreator::~CXMLTreeCreator() = default;

bool CXMLTreeCreator::Allocate(std::unique_ptr<IXMLTree>& tree)
{
    tree = std::make_unique<CXMLTreeImp>();
    return true;
}

}  // namespace XmlKit
