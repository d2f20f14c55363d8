/*
 * Checks the model chunk from both ends: a small scene is written to a file and read back through
 * the director's interfaces, and shortened or impossible chunks are refused by the decoder. Both
 * tests start from the same one-wall scene.
 */
#include <gtest/gtest.h>

#include "QVSmartGraph/QVSmartGraph.h"
#include "SceneKit/SceneFile.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

scene::Scene SmallModel()
{
    scene::Scene s;
    const scene::Key wall = s.Create("/include library/model/1/墙/q1");
    // One triangle with corners (0,0,0), (1,0,0) and (1,1,0), so the largest x that the box test
    // expects is 1.
    s.Get(wall)->shells.push_back(s.AddShell({0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 2}));
    QVSG::QvgModel m;
    m.projects = {{"P", "土建"}};
    QVSG::QvgComponent c;
    c.id = "q1";
    c.discipline = "土建";
    c.cls = c.subClass = "墙";
    c.floorName = "首层";
    c.floorId = "1";
    c.elements = {{"q1#1", wall, {{"s1", "施工段1"}}}};
    m.components = {c};
    // The type has a name under floor "1" only, which lets the lookup with "2" fail.
    m.types = {{"土建", "墙", "墙", {{"1", "墙"}}}};
    m.regions = {{"1", {{"s1", "施工段"}}}};
    QVSG::PutQvgModel(s, m);
    return s;
}

}  // namespace

TEST(QvgModel, ReadBackThroughTheDirector)
{
    TestKit::TempFolder temp("kvx-qvg");
    const std::string path = temp.Path() + "m.qvg";
    ASSERT_TRUE(scene::WriteSceneFile(SmallModel(), path));
    QVSG::WindowSize window{64, 48};
    QVSG::IGIDirector* director = GetIGIDirector();
    EXPECT_EQ(director->CreateView(nullptr, 0), nullptr);
    QVSG::IView* view = director->CreateView(&window, 0);
    ASSERT_TRUE(view);
    // The loader takes a GBK path, so the UTF-8 one is converted first.
    ASSERT_TRUE(view->GetDocument()->GetLoader()->Load(os::text::ToGbk(os::text::FromUtf8(path)).c_str(), 0));
    QVSG::IModel* model = view->GetDocument()->GetModel();
    ASSERT_EQ(model->GetAllProj().size(), 1u);
    QVSG::IComponentObject* c = model->GetAllProj()[0]->GetComponents().at(0);
    EXPECT_EQ(c->GetFloor().name, L"首层");
    CString name, type;
    EXPECT_TRUE(model->GetTypeName(c->GetType(), L"1", name));
    EXPECT_EQ(name, L"墙");
    EXPECT_FALSE(model->GetTypeName(c->GetType(), L"2", name));
    EXPECT_TRUE(model->GetRegionType(L"1", c->GetElements()[0]->GetRegionLinks()[0].regionKey, type));
    EXPECT_EQ(type, L"施工段");
    QVIM::GeometryPrimitiveResource::CQVIMBoundingBox box;
    ASSERT_TRUE(view->GetRegistry()->GetObject(L"q1")->GetBoundingBox(box));
    EXPECT_EQ(box.GetMax().GetX(), 1.0);
    EXPECT_FALSE(view->GetRegistry()->GetObject(L"nothing"));
    director->ReleaseView(view);
    // The director outlives the test, while the window is a local: no view may stay behind
    // pointing to it.
    director->Shutdown();
}

TEST(QvgModel, DamagedChunksAreRefused)
{
    scene::Scene s = SmallModel();
    QVSG::QvgModel m;
    ASSERT_TRUE(QVSG::GetQvgModel(s, m));
    std::vector<uint8_t>& chunk = s.extraChunks[QVSG::kQvgChunk];
    // Lengths 0 and 3 cannot hold even the first count, half ends somewhere inside, and one byte
    // less cuts the last region name short.
    for (size_t cut : {size_t(0), size_t(3), chunk.size() / 2, chunk.size() - 1}) {
        scene::Scene t = s;
        t.extraChunks[QVSG::kQvgChunk].resize(cut);
        EXPECT_FALSE(QVSG::GetQvgModel(t, m)) << cut;
    }
    scene::Scene huge = s;
    // Read low byte first this is 0x7fffffff projects of at least 4 bytes each, with no bytes
    // left: refused before any allocation.
    huge.extraChunks[QVSG::kQvgChunk] = {0xff, 0xff, 0xff, 0x7f};  // a count no chunk can hold
    EXPECT_FALSE(QVSG::GetQvgModel(huge, m));
    EXPECT_FALSE(QVSG::GetQvgModel(scene::Scene(), m));
}
