#pragma once

#include <vector>

#include "FormBuilder/Model.h"
#include "FormBuilder/Schema.h"
#include "os/CString.h"
#include "os/Export.h"

namespace uikit {
class TreeCtrl;
}

// Queries and edits over the first root of the template of an id. An id that is not registered,
// or a template without root, gives each operation its negative answer and changes nothing.
namespace AutoUI {

KVX_API NodeHandle GetRootHandle(unsigned id);
// Refused for the root, an unknown node and a node whose subtree holds a built control.
KVX_API bool RemoveNode(unsigned id, NodeHandle handle);
KVX_API bool RemoveNode(unsigned id, const CString& identity);
KVX_API bool GetChildHandles(unsigned id, NodeHandle handle, std::vector<NodeHandle>& handles);
KVX_API bool GetChildIdentities(unsigned id, const CString& identity, std::vector<CString>& identities);
KVX_API bool DescendantHandles(unsigned id, const CString& identity, std::vector<NodeHandle>& handles);
KVX_API NodeHandle GetParentHandle(unsigned id, NodeHandle handle);
KVX_API CAutoUIBase* ParentNode(unsigned id, const CAutoUIBase* node);
KVX_API NodeHandle AddNode(unsigned id, NodeHandle parent, AttributeBag& bag);
KVX_API CString AddNode(unsigned id, const CString& parent, AttributeBag& bag);
KVX_API int GetAttributes(unsigned id, NodeHandle handle, AttributeBag& bag);
KVX_API bool GetAttributes(unsigned id, const CString& identity, AttributeBag& bag);
KVX_API int SetAttributes(unsigned id, NodeHandle handle, AttributeBag& bag);
KVX_API bool SetAttributes(unsigned id, const CString& identity, AttributeBag& bag);
KVX_API int SortChildren(unsigned id, NodeHandle handle, const std::vector<NodeHandle>& order);
KVX_API bool SortChildren(unsigned id, const CString& identity, const std::vector<CString>& order);
KVX_API void FillTree(unsigned id, uikit::TreeCtrl& tree);
KVX_API void SaveToFile(unsigned id, const CString& path);

// The empty layout document a save starts from.
KVX_API extern const wchar_t* const kEmptyLayoutDocument;

}  // namespace AutoUI
