// The exported-model common stage beside its peer, in one run, printing the times and their ratio:
// - CommonRevit's attribute step over 20,000 elements of three groups of five items (and a hundred
//   templates of the same groups) beside building and writing the same JSON objects with jsoncpp
//   alone (goal: at most 1.5 times).
// Each figure is the best of five runs, the two sides taking turns: the machine is shared.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include <json/json.h>

#include "RevitAttrTask.h"
#include "RevitPubFrame.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/TextCodec.h"

namespace {

// The seed changes only the item values, so group names, item names, units and flags are identical
// for every template and element. Seed 3 gives the values 21 to 25; the items at index 1 and 3
// carry "mm", the other three have an empty unit.
std::vector<REVIT_PUB::StGroupAttr> Groups(int seed)
{
    std::vector<REVIT_PUB::StGroupAttr> groups;
    for (const wchar_t* name : {L"尺寸标注", L"材质和装饰", L"标识数据"}) {
        REVIT_PUB::StGroupAttr g{name, {}};
        for (int i = 0; i < 5; ++i)
            g.items.push_back({CString::Formatted(L"参数%d", i), CString::Formatted(L"%d", seed * 7 + i),
                               i % 2 ? L"mm" : L"", i % 3 == 0, i % 2 == 0});
        groups.push_back(g);
    }
    return groups;
}

// Ten floors of 2,000 elements make the 20,000 that the printed line names; a change to either
// loop bound has to be carried into that text.
REVIT_PUB::PublicData Data(const CString& uploadDir)
{
    REVIT_PUB::PublicData d;
    d.uploadDir = uploadDir;
    for (int t = 0; t < 100; ++t)
        d.templates.push_back(
            {CString::Formatted(L"%032x", t), L"结构柱", L"混凝土", CString::Formatted(L"类型%d", t), Groups(t)});
    for (int f = 0; f < 10; ++f) {
        REVIT_PUB::StFloorAttr floor{CString::Formatted(L"%d", f + 1), {}};
        // The template reference repeats every hundred elements in the same "%032x" form as the
        // template guids, so each one resolves: element 123 points at template 23. The factor
        // 100000 exceeds the elements per floor and keeps keys unique across floors, as in 200005
        // for f = 2, e = 5.
        for (int e = 0; e < 2000; ++e)
            floor.elements.push_back({L"结构柱", L"混凝土", CString::Formatted(L"柱%d", e),
                                      CString::Formatted(L"%032x", e % 100), CString::Formatted(L"%d", f * 100000 + e),
                                      Groups(e)});
        d.floors.push_back(floor);
    }
    return d;
}

// jsoncpp strings are UTF-8 here, so this conversion counts towards the peer's time.
std::string U(const CString& t) { return os::text::ToUtf8(t); }

// The same objects with jsoncpp alone: the lines and the catalogue items, one writer per object.
void JsonAlone(const REVIT_PUB::PublicData& d, const std::string& folder)
{
    Json::StreamWriterBuilder b;
    // Without indentation the writer puts an object on one line, which lets the '\n' after each
    // write separate the records.
    b["indentation"] = "";
    b["emitUTF8"] = true;
    const std::unique_ptr<Json::StreamWriter> w(b.newStreamWriter());
    // Json::Value keeps object members sorted by name, so the source order survives only in "st",
    // numbered from 1 in groups and items alike. Names act as keys: a repeated name would replace
    // the earlier entry.
    auto groups = [](const std::vector<REVIT_PUB::StGroupAttr>& gs, bool component) {
        Json::Value at;
        int gn = 0;
        for (const auto& g : gs) {
            Json::Value sa;
            int in = 0;
            for (const auto& i : g.items) {
                Json::Value o;
                if (component) o["ic"] = i.nameFromEntry4;
                o["va"] = U(i.value);
                if (!i.third.IsEmpty()) o["un"] = U(i.third);
                o["st"] = ++in;
                o["iu"] = i.entry9Set;
                // Moving avoids a deep copy of the subtree, which would inflate the peer's time
                // and flatter the ratio.
                sa[U(i.name)] = std::move(o);
            }
            Json::Value go;
            go["st"] = ++gn;
            go["sa"] = std::move(sa);
            at[U(g.name)] = std::move(go);
        }
        return at;
    };
    // The folder is joined by plain concatenation and must end in a slash. Opening truncates, so
    // each round rewrites the files instead of growing them.
    std::ofstream t(folder + "revit.templateAttr", std::ios::binary),
        c(folder + "revit.componentAttr", std::ios::binary), l(folder + "revit.attrList", std::ios::binary);
    for (const auto& tm : d.templates) {
        Json::Value o;
        o["ti"] = U(tm.guid);
        o["epid"] = 1001;
        o["ppid"] = 25;
        o["fa"] = U(tm.category1);
        o["sf"] = U(tm.category2);
        o["tp"] = U(tm.text);
        o["at"] = groups(tm.groups, false);
        w->write(o, &t);
        t << '\n';
    }
    for (const auto& f : d.floors)
        for (const auto& e : f.elements) {
            Json::Value o;
            o["epid"] = 1001;
            o["ppid"] = 25;
            o["fl"] = U(f.floorKey);
            o["fa"] = U(e.category1);
            o["sf"] = U(e.category2);
            o["tp"] = U(e.text);
            o["ti"] = U(e.templateGuid);
            o["gu"] = U(e.key);
            o["at"] = groups(e.groups, true);
            w->write(o, &c);
            c << '\n';
        }
    // The first template's groups stand for all, since Groups gives the same names and flags for
    // any seed; the template list must not be empty.
    for (int it : {2, 1}) {
        Json::Value root;
        root["ppid"] = 25;
        root["epid"] = 1001;
        root["it"] = it;
        for (const auto& g : d.templates[0].groups) {
            Json::Value go;
            go["nm"] = U(g.name);
            go["ik"] = "0123456789abcdef0123456789abcdef";
            for (const auto& i : g.items) {
                Json::Value io;
                io["ik"] = "0123456789abcdef0123456789abcdef";
                io["nm"] = U(i.name);
                io["iu"] = i.entry9Set;
                io["ic"] = i.nameFromEntry4;
                go["sa"].append(std::move(io));
            }
            root["at"].append(std::move(go));
        }
        w->write(root, &l);
        l << '\n';
    }
}

}  // namespace

int AttributeHalf()
{
    TestKit::TempFolder temp("revitbench");
    const std::string step = temp.Path() + "step/", peer = temp.Path() + "peer/";
    // An ofstream creates no directories, so both must exist before the first round.
    std::filesystem::create_directories(step);
    std::filesystem::create_directories(peer);
    const REVIT_PUB::PublicData data = Data(KVX_TOOLS::GetRPathFromAPath(os::text::FromUtf8(step)));
    CommonRevit::CRevitPubFrame frame;
    frame.SetInputData(REVIT_PUB::FileText(data));
    // 1001 and the project id 25 are the values JsonAlone writes as "epid" and "ppid"; change them
    // together.
    const CString servers[4] = {L"1001", L"", L"", L""};
    frame.SetServerInfo(servers);
    frame.SetProjectId(25);
    if (!frame.ReadInput()) return 1;
    // The input is read once, before timing, so neither side's figure includes parsing it. Every
    // round builds a new task over the same frame.
    const auto [task, alone] =
        TestKit::BestOfBoth([&] { CommonRevit::CRevitAttrTask(&frame).Run(); }, [&] { JsonAlone(data, peer); }, 5);
    std::printf(
        "CommonRevit attribute step, 20,000 elements of three groups of five items: %.3f s; jsoncpp alone %.3f s; "
        "ratio %.2f (goal <= 1.5)\n",
        task, alone, task / alone);
    TestKit::PrintGoalRow("CommonRevit attribute step beside jsoncpp alone (best)", task, alone, "s", "<= 1.5x",
                          task <= 1.5 * alone);
    // A missed goal shows only in the printed output; the result is 1 only when the input can't be
    // read.
    return 0;
}
