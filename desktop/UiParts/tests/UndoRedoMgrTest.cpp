#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiParts/UndoRedoMgr.h"

using namespace APP;

namespace {

// An edit of a text document: type 4 appends a letter (mergeable), type 8 a word (not mergeable),
// type 1 is the empty command. The log shows what ran.
struct Journal {
    std::string text;
    std::vector<std::string> log;
};

class Edit : public IUndoRedoCommand {
public:
    Edit(Journal& j, int type, long what) : m_j(j), m_type(type), m_what(1, static_cast<char>(what)) {}
    int GetCmdType() override { return m_type; }
    void GetParamInfo(long&, unsigned&) override {}
    void SetParamInfo(long, unsigned) override {}
    bool CanBeMerged() override { return m_type == 4; }
    bool MergeCommand(long what, unsigned) override
    {
        m_what += static_cast<char>(what);
        m_j.text += static_cast<char>(what);
        return true;
    }
    bool Execute() override
    {
        if (m_what == "!") return false;  // a command that fails
        m_j.text += m_what;
        m_j.log.push_back("do " + m_what);
        return true;
    }
    bool Unexecute() override
    {
        m_j.text.erase(m_j.text.size() - m_what.size());
        m_j.log.push_back("undo " + m_what);
        return true;
    }
    bool Reexecute() override { return Execute(); }

private:
    Journal& m_j;
    int m_type;
    std::string m_what;
};

class Factory : public IUndoRedoCmdFactory {
public:
    explicit Factory(Journal& j, bool autoDelete = false) : m_j(j), m_auto(autoDelete) {}
    bool IsAutoDelete() override { return m_auto; }
    IUndoRedoCommand* CreateCommand(int type, long p1, unsigned) override
    {
        if (type == kCompositeCommandType) return new CCompositeURCommand;
        if (type == kEmptyCommandType) return new CEmptyURCommand;
        if (type == 16) return nullptr;
        return new Edit(m_j, type, p1);
    }

private:
    Journal& m_j;
    bool m_auto;
};

struct Manager : ::testing::Test {
    Journal j;
    Factory factory{j};
    CUndoRedoMgr mgr;
    void SetUp() override { mgr.RegisterCmdFactory(&factory); }
};

}  // namespace

TEST_F(Manager, MergeableEventsMakeOneEntry)
{
    EXPECT_TRUE(mgr.NotifyEvent(4, 'a', 0));
    EXPECT_TRUE(mgr.NotifyEvent(4, 'b', 0));
    EXPECT_TRUE(mgr.NotifyEvent(8, 'c', 0));
    EXPECT_TRUE(mgr.NotifyEvent(4, 'd', 0));
    EXPECT_EQ(mgr.GetUndoCommandCount(), 3);
    EXPECT_EQ(j.text, "abcd");
    mgr.Undo();
    mgr.Undo();
    mgr.Undo();
    EXPECT_EQ(j.text, "");
    EXPECT_FALSE(mgr.CanUndo());
    mgr.Redo();
    EXPECT_EQ(j.text, "ab");
}

TEST_F(Manager, EmptyTypeKeepsTheRedoListOthersClearIt)
{
    mgr.NotifyEvent(8, 'a', 0);
    mgr.NotifyEvent(8, 'b', 0);
    mgr.Undo();
    ASSERT_TRUE(mgr.CanRedo());
    EXPECT_TRUE(mgr.NotifyEvent(kEmptyCommandType, 0, 0));
    EXPECT_TRUE(mgr.CanRedo());
    EXPECT_TRUE(mgr.NotifyEvent(8, 'c', 0));
    EXPECT_FALSE(mgr.CanRedo());
    // A failing or missing command reports false; the redo list was already cleared.
    mgr.Undo();
    EXPECT_FALSE(mgr.NotifyEvent(8, '!', 0));
    EXPECT_FALSE(mgr.CanRedo());
    EXPECT_FALSE(mgr.NotifyEvent(16, 0, 0));
}

TEST_F(Manager, ReplaceLastEmptyCommand)
{
    mgr.NotifyEvent(kEmptyCommandType, 0, 0);
    mgr.NotifyEvent(8, 'a', 0);
    EXPECT_EQ(mgr.GetUndoCommandCount(), 2);  // off: the empty command stays
    mgr.SetReplaceLastEmptyCommand(true);
    mgr.NotifyEvent(kEmptyCommandType, 0, 0);
    mgr.NotifyEvent(8, 'b', 0);
    EXPECT_EQ(mgr.GetUndoCommandCount(), 3);
    std::list<IUndoRedoCommand*> valid;
    mgr.GetValidUndoCommandList(valid);
    EXPECT_EQ(valid.size(), 2u);
}

TEST_F(Manager, TheLevelDropsTheOldestCommand)
{
    for (int i = 0; i < CUndoRedoMgr::kDefaultUndoLevel + 1; ++i) mgr.NotifyEvent(8, 'a' + i % 26, 0);
    EXPECT_EQ(mgr.GetUndoCommandCount(), CUndoRedoMgr::kDefaultUndoLevel);
    mgr.SetUndoLevel(2);
    mgr.Clear();
    for (char c : std::string("xyz")) mgr.NotifyEvent(8, c, 0);
    EXPECT_EQ(mgr.GetUndoCommandCount(), 2);
    mgr.Undo();
    mgr.Undo();
    mgr.Undo();
    EXPECT_EQ(j.log.back(), "undo y");
}

TEST_F(Manager, GroupsUndoTheirChildrenLastFirstAndEmptyGroupsVanish)
{
    mgr.StartGroupCommand();
    mgr.EndGroupCommand();
    EXPECT_EQ(mgr.GetUndoCommandCount(), 0);
    mgr.StartGroupCommand();
    mgr.NotifyEvent(8, 'a', 0);
    mgr.NotifyEvent(8, 'b', 0);
    mgr.StartGroupCommand();  // groups do not nest: the first closes
    mgr.NotifyEvent(8, 'c', 0);
    mgr.EndGroupCommand();
    mgr.NotifyEvent(8, 'd', 0);
    EXPECT_EQ(mgr.GetUndoCommandCount(), 3);
    j.log.clear();
    mgr.Undo();
    mgr.Undo();
    mgr.Undo();
    EXPECT_EQ(j.log, (std::vector<std::string>{"undo d", "undo c", "undo b", "undo a"}));
    EXPECT_EQ(j.text, "");
    mgr.Redo();
    EXPECT_EQ(j.text, "ab");
}

TEST_F(Manager, NotificationTargetAndDisabledOrUnsupportedEvents)
{
    struct Target : IOnUnDoReDo {
        std::vector<int> undone, redone;
        void OnUndo(int t) override { undone.push_back(t); }
        void OnRedo(int t) override { redone.push_back(t); }
    } target;
    mgr.RegisterOnUnDoReDo(&target);
    mgr.NotifyEvent(8, 'a', 0);
    mgr.Undo();
    mgr.Redo();
    EXPECT_EQ(target.undone, std::vector<int>{8});
    EXPECT_EQ(target.redone, std::vector<int>{8});
    mgr.SetSupportCommand(4);
    EXPECT_FALSE(mgr.NotifyEvent(8, 'b', 0));
    EXPECT_FALSE(mgr.NotifyEvent(0, 'b', 0));  // type 0 is never supported
    mgr.EnableUndoRedo(false);
    EXPECT_FALSE(mgr.NotifyEvent(4, 'b', 0));
    EXPECT_EQ(j.text, "a");
    EXPECT_TRUE(mgr.IsDirty());
    mgr.SetClean();
    EXPECT_FALSE(mgr.IsDirty());
}

TEST_F(Manager, WithAListenerTheManagerOnlyForwards)
{
    CUndoRedoMgr inner;
    inner.RegisterCmdFactory(&factory);
    mgr.AddListener(&inner);
    EXPECT_TRUE(mgr.NotifyEvent(8, 'a', 0));
    EXPECT_EQ(mgr.GetUndoCommandCount(), 0);
    EXPECT_EQ(inner.GetUndoCommandCount(), 1);
    mgr.Undo();
    EXPECT_EQ(j.text, "");
    inner.EnableUndoRedo(false);
    EXPECT_FALSE(mgr.IsUndoRedoEnabled());
    EXPECT_TRUE(mgr.NotifyEvent(8, 'b', 0));  // forwarded, though nobody took it
    mgr.RemoveListener(&inner);
    mgr.RemoveListener(&inner);  // not registered any more: ignored
    EXPECT_TRUE(mgr.IsUndoRedoEnabled());
}

// Of two listeners, an event goes to the first that takes it and no further; the forwarding
// manager records nothing of its own.
TEST_F(Manager, AnEventGoesToTheFirstListenerThatTakesIt)
{
    CUndoRedoMgr letters, words;
    letters.RegisterCmdFactory(&factory);
    words.RegisterCmdFactory(&factory);
    letters.SetSupportCommand(4);  // takes letters only
    mgr.AddListener(&letters);
    mgr.AddListener(&words);
    EXPECT_TRUE(mgr.NotifyEvent(8, 'a', 0));
    EXPECT_TRUE(mgr.NotifyEvent(4, 'b', 0));
    EXPECT_EQ(letters.GetUndoCommandCount(), 1);
    EXPECT_EQ(words.GetUndoCommandCount(), 1);  // the word only: the letter stopped at the first
    EXPECT_EQ(mgr.GetUndoCommandCount(), 0);
    EXPECT_EQ(j.text, "ab");
}

TEST(UndoRedoFactory, AnAutoDeleteFactoryGoesWithTheManager)
{
    Journal j;
    static int deleted = 0;
    struct Counted : Factory {
        using Factory::Factory;
        ~Counted() override { ++deleted; }
    };
    {
        CUndoRedoMgr mgr;
        mgr.RegisterCmdFactory(new Counted(j, true));
        mgr.NotifyEvent(8, 'a', 0);
    }
    EXPECT_EQ(deleted, 1);
}
