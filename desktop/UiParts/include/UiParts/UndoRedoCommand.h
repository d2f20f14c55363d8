#pragma once

#include <list>

#include "os/Export.h"

// Undoable commands of an application built on the undo manager. Types are the application's
// numbers; 1 is the empty command and 2 the composite (a group).
namespace APP {

constexpr int kEmptyCommandType = 1;
constexpr int kCompositeCommandType = 2;

class KVX_API IUndoRedoCommand {
public:
    virtual ~IUndoRedoCommand();
    virtual int GetCmdType() = 0;
    virtual void GetParamInfo(long& param1, unsigned& param2) = 0;
    virtual void SetParamInfo(long param1, unsigned param2) = 0;
    virtual bool CanBeMerged() = 0;
    virtual bool MergeCommand(long param1, unsigned param2) = 0;
    virtual bool Execute() = 0;
    virtual bool Unexecute() = 0;
    virtual bool Reexecute() = 0;
};

}  // namespace APP

// A command that does nothing (type 1).
class KVX_API CEmptyURCommand : public APP::IUndoRedoCommand {
public:
    int GetCmdType() override { return APP::kEmptyCommandType; }
    void GetParamInfo(long&, unsigned&) override {}
    void SetParamInfo(long, unsigned) override {}
    bool CanBeMerged() override { return false; }
    bool MergeCommand(long, unsigned) override { return false; }
    bool Execute() override { return true; }
    bool Unexecute() override { return true; }
    bool Reexecute() override { return true; }
};

// A group of commands (type 2); owns its children.
class KVX_API CCompositeURCommand : public CEmptyURCommand {
public:
    ~CCompositeURCommand() override;
    int GetCmdType() override { return APP::kCompositeCommandType; }
    // First to last; true when at least one child ran (an empty group gives false).
    bool Execute() override;
    bool Reexecute() override;
    // Last to first.
    bool Unexecute() override;
    void AddChildCommand(APP::IUndoRedoCommand* command);
    bool HasChild() const { return !m_children.empty(); }
    void GetAllChild(std::list<APP::IUndoRedoCommand*>& children) const { children = m_children; }

private:
    std::list<APP::IUndoRedoCommand*> m_children;
};
