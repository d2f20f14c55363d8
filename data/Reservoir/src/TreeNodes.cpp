#include "Reservoir/TreeNodes.h"

namespace TavrelQX_Tree {

void CNodeComponent::AddChild(const std::shared_ptr<INodeComponent>& child) { m_children.push_back(child); }

std::shared_ptr<INodeIterator> CNodeComponent::CreateIterator() { return std::make_shared<CNodeIterator>(m_children); }

}  // namespace TavrelQX_Tree
