/*
 * Records edit events as command objects that can be undone and redone. An event enters through
 * NotifyEvent as a type and two parameters, the registered factory turns it into a command, and
 * the command moves between the undo and redo lists, whose newest entries are at the back.
 * StartGroupCommand and EndGroupCommand bracket events that belong to one step. A factory has to
 * be registered before events can become commands.
 */
#pragma once

#include <list>

#include "UiParts/UndoRedoCommand.h"
#include "os/Export.h"

namespace APP {

// Made by the application: turns an edit event into a command.
class KVX_API IUndoRedoCmdFactory {
public:
    virtual ~IUndoRedoCmdFactory();
    // True: the manager deletes the factory when it goes.
    virtual bool IsAutoDelete() = 0;
    // For type 2 a CCompositeURCommand (or a class derived from it).
    virtual IUndoRedoCommand* CreateCommand(int type, long param1, unsigned param2) = 0;
};

// Told right before a command is undone or redone.
class KVX_API IOnUnDoReDo {
public:
    virtual ~IOnUnDoReDo();
    virtual void OnUndo(int commandType) = 0;
    virtual void OnRedo(int commandType) = 0;
};

// Declared ahead because IUndoRedoMgr names it in AddListener, while its definition derives from
// IUndoRedoMgr and so must come later.
class IUndoRedoListener;

class KVX_API IUndoRedoMgr {
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Clear() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void StartGroupCommand() = 0;
    virtual void EndGroupCommand() = 0;
    virtual void AddListener(IUndoRedoListener* listener) = 0;
    virtual void RemoveListener(IUndoRedoListener* listener) = 0;
    virtual void EnableUndoRedo(bool enable) = 0;
    virtual bool IsUndoRedoEnabled() const = 0;
    virtual bool GetUpdateViewTag() const = 0;
    virtual void SetUpdateViewTag(bool tag) = 0;
    virtual int GetUpdateViewCount() const = 0;
    virtual void IncreaseUpdateViewCount() = 0;
    virtual void ClearUpdateViewCount() = 0;
    virtual void SetSupportCommand(int mask) = 0;
    virtual void RegisterCmdFactory(IUndoRedoCmdFactory* factory) = 0;
    virtual void RegisterOnUnDoReDo(IOnUnDoReDo* target) = 0;
    virtual ~IUndoRedoMgr();
};

// A listener is a full manager plus NotifyEvent, so undo, redo and group calls can be forwarded to
// it as well as events. CUndoRedoMgr is itself a listener, which allows one manager to be attached
// to another.
class KVX_API IUndoRedoListener : public IUndoRedoMgr {
public:
    virtual bool NotifyEvent(int type, long param1, unsigned param2) = 0;
};

// Turns reported edit events into undoable commands, keeps bounded undo and redo lists, groups and
// merges commands, or forwards everything to its listeners when it has any.
class KVX_API CUndoRedoMgr : public IUndoRedoListener {
public:
    static constexpr int kDefaultUndoLevel = 10000;

    CUndoRedoMgr();
    ~CUndoRedoMgr() override;

    void Undo() override;
    void Redo() override;
    void Clear() override;
    // Looks at this manager's own list only; commands held by a listener do not count.
    bool CanUndo() const override { return !m_undo.empty(); }
    bool CanRedo() const override { return !m_redo.empty(); }
    void StartGroupCommand() override;
    void EndGroupCommand() override;
    void AddListener(IUndoRedoListener* listener) override;
    void RemoveListener(IUndoRedoListener* listener) override;
    void EnableUndoRedo(bool enable) override;
    bool IsUndoRedoEnabled() const override;
    bool GetUpdateViewTag() const override { return m_updateViewTag; }
    void SetUpdateViewTag(bool tag) override { m_updateViewTag = tag; }
    int GetUpdateViewCount() const override { return m_updateViewCount; }
    void IncreaseUpdateViewCount() override { ++m_updateViewCount; }
    void ClearUpdateViewCount() override { m_updateViewCount = 0; }
    void SetSupportCommand(int mask) override { m_supportMask = mask; }
    // Stores the pointer and nothing more: a factory registered earlier is not deleted here, even
    // if its IsAutoDelete returns true, so the caller must deal with it when replacing it.
    void RegisterCmdFactory(IUndoRedoCmdFactory* factory) override { m_factory = factory; }
    // The target is only borrowed, so it must stay alive while registered; null removes it.
    void RegisterOnUnDoReDo(IOnUnDoReDo* target) override { m_target = target; }

    // The entry point for edit events. True when the event was recorded (or taken by a listener).
    bool NotifyEvent(int type, long param1, unsigned param2) override;

    virtual void GetValidUndoCommandList(std::list<IUndoRedoCommand*>& out);
    virtual int GetUndoCommandCount() const { return static_cast<int>(m_undo.size()); }
    virtual void SetReplaceLastEmptyCommand(bool replace) { m_replaceLastEmpty = replace; }
    virtual bool NotifyDoCommand(int type, long param1, unsigned param2);
    virtual bool IsCommandSupported(int type);
    virtual bool MergeSameCommand(int type, long param1, unsigned param2);
    virtual bool NeedClearRedoList(int type);

    bool DoCommand(int type, long param1, unsigned param2);
    void AddUndo(IUndoRedoCommand* command);
    void AddRedo(IUndoRedoCommand* command);
    void RemoveLastEmptyCommand();
    bool AddToGroupCommand(IUndoRedoCommand* command);
    void AddToUnDoList(IUndoRedoCommand* command);
    void PopupNullCommand();
    // Empties the undo list alone; m_redo, m_changes and the group flag are not touched by this
    // call itself.
    void ClearUndoList() { ClearCommandList(m_undo); }
    void ClearRedoList() { ClearCommandList(m_redo); }
    void ClearCommandList(std::list<IUndoRedoCommand*>& list);
    int GetUndoLevel() const { return m_undoLevel; }
    // Changes the limit without trimming: with 50 commands recorded and a new level of 20, all 50
    // are still in the list when this returns.
    void SetUndoLevel(int level) { m_undoLevel = level; }
    // Compares with zero instead of testing for a positive count, so a negative count is dirty
    // too.
    bool IsDirty() const { return m_changes != 0; }
    void SetClean() { m_changes = 0; }
    // Gives null on an empty list; otherwise the command remains in the list, so the caller must
    // not delete it.
    IUndoRedoCommand* GetLastUndoCommand() const { return m_undo.empty() ? nullptr : m_undo.back(); }
    IUndoRedoCommand* GetLastRedoCommand() const { return m_redo.empty() ? nullptr : m_redo.back(); }
    bool NotifyUndo();
    bool NotifyRedo();
    bool NotifyStartGroupCommand();
    bool NotifyEndGroupCommand();
    bool NotifyEnableUndoRedo(bool enable);

private:
    void Record(IUndoRedoCommand* command);

    IOnUnDoReDo* m_target = nullptr;
    IUndoRedoCmdFactory* m_factory = nullptr;
    std::list<IUndoRedoListener*> m_listeners;
    bool m_inGroup = false;
    bool m_enabled = true;
    bool m_replaceLastEmpty = false;
    // -1 has all bits set, so no bit of the mask is missing until SetSupportCommand narrows it.
    int m_supportMask = -1;
    std::list<IUndoRedoCommand*> m_undo;
    std::list<IUndoRedoCommand*> m_redo;
    int m_undoLevel = kDefaultUndoLevel;
    int m_changes = 0;
    bool m_updateViewTag = true;
    int m_updateViewCount = 0;
};

}  // namespace APP
