#include "UiParts/UndoRedoMgr.h"

#include <algorithm>

namespace APP {

IUndoRedoCommand::~IUndoRedoCommand() = default;
IUndoRedoCmdFactory::~IUndoRedoCmdFactory() = default;
IOnUnDoReDo::~IOnUnDoReDo() = default;
IUndoRedoMgr::~IUndoRedoMgr() = default;

CUndoRedoMgr::CUndoRedoMgr() = default;

CUndoRedoMgr::~CUndoRedoMgr()
{
    if (m_factory && m_factory->IsAutoDelete()) delete m_factory;
    ClearUndoList();
    ClearRedoList();
}

void CUndoRedoMgr::ClearCommandList(std::list<IUndoRedoCommand*>& list)
{
    for (IUndoRedoCommand* c : list) delete c;
    list.clear();
}

bool CUndoRedoMgr::NotifyUndo()
{
    if (m_listeners.empty()) return false;
    for (IUndoRedoListener* l : m_listeners) l->Undo();
    return true;
}

bool CUndoRedoMgr::NotifyRedo()
{
    if (m_listeners.empty()) return false;
    for (IUndoRedoListener* l : m_listeners) l->Redo();
    return true;
}

bool CUndoRedoMgr::NotifyStartGroupCommand()
{
    if (m_listeners.empty()) return false;
    for (IUndoRedoListener* l : m_listeners) l->StartGroupCommand();
    return true;
}

bool CUndoRedoMgr::NotifyEndGroupCommand()
{
    if (m_listeners.empty()) return false;
    for (IUndoRedoListener* l : m_listeners) l->EndGroupCommand();
    return true;
}

bool CUndoRedoMgr::NotifyEnableUndoRedo(bool enable)
{
    if (m_listeners.empty()) return false;
    for (IUndoRedoListener* l : m_listeners) l->EnableUndoRedo(enable);
    return true;
}

void CUndoRedoMgr::Undo()
{
    if (NotifyUndo() || !CanUndo()) return;
    --m_changes;
    IUndoRedoCommand* command = m_undo.back();
    m_undo.pop_back();
    if (m_target) m_target->OnUndo(command->GetCmdType());
    if (command->Unexecute()) m_redo.push_back(command);
    else delete command;
}

void CUndoRedoMgr::Redo()
{
    if (NotifyRedo() || !CanRedo()) return;
    ++m_changes;
    IUndoRedoCommand* command = m_redo.back();
    m_redo.pop_back();
    if (m_target) m_target->OnRedo(command->GetCmdType());
    if (command->Reexecute()) Record(command);
    else delete command;
}

void CUndoRedoMgr::Clear()
{
    ClearUndoList();
    ClearRedoList();
}

void CUndoRedoMgr::StartGroupCommand()
{
    if (NotifyStartGroupCommand() || !m_factory) return;
    PopupNullCommand();
    IUndoRedoCommand* group = m_factory->CreateCommand(kCompositeCommandType, 0, 0);
    if (!group) return;
    AddToUnDoList(group);
    m_inGroup = true;
}

void CUndoRedoMgr::EndGroupCommand()
{
    if (NotifyEndGroupCommand()) return;
    PopupNullCommand();
    m_inGroup = false;
}

void CUndoRedoMgr::AddListener(IUndoRedoListener* listener)
{
    if (listener) m_listeners.push_back(listener);
}

void CUndoRedoMgr::RemoveListener(IUndoRedoListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

void CUndoRedoMgr::EnableUndoRedo(bool enable)
{
    if (NotifyEnableUndoRedo(enable)) return;
    m_enabled = enable;
}

bool CUndoRedoMgr::IsUndoRedoEnabled() const
{
    return m_listeners.empty() ? m_enabled : m_listeners.front()->IsUndoRedoEnabled();
}

bool CUndoRedoMgr::NotifyEvent(int type, long param1, unsigned param2)
{
    if (!m_enabled) return false;
    if (!IsCommandSupported(type)) return false;
    if (NotifyDoCommand(type, param1, param2)) return true;
    if (MergeSameCommand(type, param1, param2)) return true;
    if (NeedClearRedoList(type)) ClearRedoList();
    return DoCommand(type, param1, param2);
}

bool CUndoRedoMgr::NotifyDoCommand(int type, long param1, unsigned param2)
{
    if (m_listeners.empty()) return false;
    for (IUndoRedoListener* l : m_listeners) {
        if (l->NotifyEvent(type, param1, param2)) break;
    }
    return true;
}

bool CUndoRedoMgr::IsCommandSupported(int type) { return (type & m_supportMask) != 0; }

bool CUndoRedoMgr::MergeSameCommand(int type, long param1, unsigned param2)
{
    IUndoRedoCommand* last = GetLastUndoCommand();
    if (!last || last->GetCmdType() != type || !last->CanBeMerged()) return false;
    last->MergeCommand(param1, param2);
    return true;
}

bool CUndoRedoMgr::NeedClearRedoList(int type) { return type != kEmptyCommandType; }

bool CUndoRedoMgr::DoCommand(int type, long param1, unsigned param2)
{
    if (!m_factory) return false;
    IUndoRedoCommand* command = m_factory->CreateCommand(type, param1, param2);
    if (!command) return false;
    if (!command->Execute()) {
        delete command;
        return false;
    }
    Record(command);
    return true;
}

void CUndoRedoMgr::Record(IUndoRedoCommand* command)
{
    RemoveLastEmptyCommand();
    if (!AddToGroupCommand(command)) AddToUnDoList(command);
}

void CUndoRedoMgr::AddUndo(IUndoRedoCommand* command)
{
    if (command) Record(command);
}

void CUndoRedoMgr::AddRedo(IUndoRedoCommand* command)
{
    if (command) m_redo.push_back(command);
}

void CUndoRedoMgr::RemoveLastEmptyCommand()
{
    if (!m_replaceLastEmpty || m_undo.empty() || m_undo.back()->GetCmdType() != kEmptyCommandType) return;
    delete m_undo.back();
    m_undo.pop_back();
}

bool CUndoRedoMgr::AddToGroupCommand(IUndoRedoCommand* command)
{
    if (!m_inGroup || m_undo.empty()) return false;
    auto* group = dynamic_cast<CCompositeURCommand*>(m_undo.back());
    if (!group) return false;
    group->AddChildCommand(command);
    return true;
}

void CUndoRedoMgr::AddToUnDoList(IUndoRedoCommand* command)
{
    if (!m_undo.empty() && static_cast<int>(m_undo.size()) >= m_undoLevel) {
        delete m_undo.front();
        m_undo.pop_front();
    }
    m_undo.push_back(command);
    if (m_changes < 0 && !m_redo.empty()) m_changes = static_cast<int>(m_redo.size() + m_undo.size()) + 1;
    else ++m_changes;
}

void CUndoRedoMgr::PopupNullCommand()
{
    if (!m_inGroup || m_undo.empty()) return;
    auto* group = dynamic_cast<CCompositeURCommand*>(m_undo.back());
    if (!group || group->HasChild()) return;
    delete group;
    m_undo.pop_back();
}

void CUndoRedoMgr::GetValidUndoCommandList(std::list<IUndoRedoCommand*>& out)
{
    out.clear();
    for (IUndoRedoCommand* c : m_undo) {
        if (c->GetCmdType() != kEmptyCommandType) out.push_back(c);
    }
}

}  // namespace APP

CCompositeURCommand::~CCompositeURCommand()
{
    for (APP::IUndoRedoCommand* c : m_children) delete c;
}

bool CCompositeURCommand::Execute()
{
    bool any = false;
    for (APP::IUndoRedoCommand* c : m_children) any = c->Execute() || any;
    return any;
}

bool CCompositeURCommand::Reexecute()
{
    bool any = false;
    for (APP::IUndoRedoCommand* c : m_children) any = c->Reexecute() || any;
    return any;
}

bool CCompositeURCommand::Unexecute()
{
    bool any = false;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) any = (*it)->Unexecute() || any;
    return any;
}

void CCompositeURCommand::AddChildCommand(APP::IUndoRedoCommand* command)
{
    if (command) m_children.push_back(command);
}
