/*
 * Builds repeatable merge input from one generated model. The constructor does the expensive work
 * once: it runs the generator program, binds the model it wrote and copies each floor's component
 * keys and handles into floors_. Every later call works from those copies and the parsed manifest,
 * so the model is not read again. ChangeFloor alters only a floor's code and a flag in changed_,
 * which SerialContent reads when it builds the bytes. Check Ok() first, since a failed constructor
 * leaves its reason in error_ and possibly only some of the floors.
 */
#include "SerialFilesTestKit/TJBlockOutputs.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "BlockOutput/BlockOutput.h"
#include "ModelDbTestKit/BoundModel.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMModel/QVIMComponentType.h"
#include "TestKit/ProgramRun.h"
#include "TextArchive/TextArchive.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace SerialFilesTestKit {

namespace {

CString W(const std::string& s) { return os::text::FromUtf8(s); }
std::string U(const CString& s) { return os::text::ToUtf8(s); }

CString Row(const std::vector<CString>& fields)
{
    return BlockText::JoinFields(fields, BlockText::kColumnSeparator, true) + BlockText::kRowEnd;
}

}  // namespace

TJBlockOutputs::TJBlockOutputs()
{
    // Each failing step sets error_ and returns, and ok_ stays false until the last lines.
    if (!temp_.Ok()) {
        error_ = "no temporary folder";
        return;
    }
    const std::string out = temp_.Path() + "fixture";
    if (!TestKit::RunProgram(U(os::GetProgramFolder()) + "ModelFixtureGen", {"--kind", "tj", "--out", out}, {})
             .Succeeded()) {
        error_ = "ModelFixtureGen --kind tj failed";
        return;
    }
    std::ifstream in(out + "/tj/manifest.json", std::ios::binary);
    Json::CharReaderBuilder reader;
    std::string errors;
    // A manifest that could not be opened also ends here, because parsing an unreadable stream
    // fails.
    if (!Json::parseFromStream(reader, in, &manifest_, &errors)) {
        error_ = "manifest.json: " + errors;
        return;
    }

    // The model bound as the modules bind it, with the configuration the generator wrote.
    std::filesystem::create_directories(temp_.Path() + "work");
    auto manager = ModelDbTestKit::NewManager(W(out + "/server/config"), W(temp_.Path() + "work/"));
    std::wstring modelFolder;
    QVIMEXPIMP::Interface::IQVIMProjectObject* bound = nullptr;
    if (!manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_TJ, W(out + "/tj/tree/Project.qvim"), modelFolder, bound,
                                           false)) {
        error_ = "the tj model does not bind";
        return;
    }
    QVIMEXPIMP::Interface::IQVIMRWProjectObject* project = manager->GetBoundQVIMRWProjectObjectPtr();
    QVIMEXPIMP::Interface::IQVIMSelectionView* view = project ? project->GetSelectionView() : nullptr;
    if (!view) {
        error_ = "the tj model has no selection view";
        return;
    }
    for (const Json::Value& f : manifest_["floors"]) {
        FloorBlock block{W(f["id"].asString()), W(f["code"].asString()), W(f["name"].asString()), {}, {}, {}};
        // The selection comes before the collection is fetched, so that the components read below
        // are those of this floor.
        if (!view->Select(block.floorId, {})) {
            error_ = "floor " + f["id"].asString() + " cannot be selected";
            return;
        }
        QVIMEXPIMP::Interface::IQVIMComponentCollection* collection = project->GetComponentCollection(1);
        if (!collection) {
            error_ = "no component collection";
            return;
        }
        // Keys and handles are pushed in pairs: FloorTable relies on keys[i] and handles[i]
        // belonging to the same component.
        for (const auto& [key, component] : collection->GetComponents()) {
            block.keys.push_back(key);
            block.handles.push_back(component->GetHandle());
        }
        collection->Finish();
        // Only the keys enter the code; a different handle alone would leave it the same.
        block.code = BlockText::MakeFieldsKey(block.keys);
        floors_.push_back(std::move(block));
    }
    view->ResetSelection();
    manager->ReleaseDBMemory();
    // changed_ runs parallel to floors_, one flag per floor at the same index.
    changed_.assign(floors_.size(), false);
    std::vector<CString> codes;
    for (const FloorBlock& f : floors_) codes.push_back(f.floorCode);
    // Made from floor codes, not block codes, so ChangeFloor leaves it as it is.
    commonCode_ = BlockText::MakeFieldsKey(codes);
    ok_ = !floors_.empty();
    if (!ok_) error_ = "the manifest names no floor";
}

TJBlockOutputs::~TJBlockOutputs() = default;

void TJBlockOutputs::ChangeFloor(std::size_t index)
{
    // An index past the end or a floor already changed is ignored.
    if (index >= floors_.size() || changed_[index]) return;
    changed_[index] = true;
    // The extra field goes into a copy. With keys k1 and k2 the new code covers k1, k2 and
    // "changed", while the floor's table rows still list two components.
    std::vector<CString> fields = floors_[index].keys;
    fields.push_back(L"changed");
    floors_[index].code = BlockText::MakeFieldsKey(fields);
}

std::string TJBlockOutputs::SerialContent(std::size_t index) const
{
    // at() throws std::out_of_range for a bad index, before changed_ is indexed unchecked below.
    const FloorBlock& f = floors_.at(index);
    GJFILESERIAL::RegionCompInfo info;
    info.floors = f.floorName;
    info.regionKey = f.floorCode;
    info.elementIds = f.handles;
    if (changed_[index]) info.elementIds.push_back(L"changed");
    return TextArchive::SaveToText(info);
}

std::string TJBlockOutputs::FloorTable(const FloorBlock& f, const char* table) const
{
    CString rows;
    // Any name other than "tj_floor" gives the component rows, one per key; a floor without
    // components then gives an empty text.
    if (std::string(table) == "tj_floor") {
        rows = Row({f.floorId, f.floorCode, f.floorName, BlockText::IntText(static_cast<int>(f.keys.size()))});
    } else {
        for (std::size_t i = 0; i < f.keys.size(); ++i) rows += Row({f.floorCode, f.keys[i], f.handles[i]});
    }
    return U(rows);
}

std::vector<std::string> TJBlockOutputs::Outputs(int projectId, const CString& projectKey) const
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < floors_.size(); ++i) {
        const FloorBlock& f = floors_[i];
        BlockOutput out;
        out.projectId = projectId;
        out.projectKey = projectKey;
        out.blockKey1 = f.floorName;
        out.blockKey2 = L"1";
        out.checkCodes[L"block"] = f.code;
        out.tables.push_back(new ImportTableData{L"tj_component", W(FloorTable(f, "tj_component"))});
        out.tables.push_back(new ImportTableData{L"tj_floor", W(FloorTable(f, "tj_floor"))});
        out.serialFiles.push_back(new SerialFileData{L"rhdata", SerialContent(i)});
        texts.push_back(TextArchive::SaveToText(out) + "\n");
    }
    BlockOutput common;
    common.projectId = projectId;
    common.projectKey = projectKey;
    // blockKey1 is not set here, as this output belongs to no single floor.
    common.blockKey2 = L"Other";
    common.checkCodes[L"sysdim"] = commonCode_;
    common.tables.push_back(new ImportTableData{L"tj_project", W(TableRows("tj_project"))});
    texts.push_back(TextArchive::SaveToText(common) + "\n");
    return texts;
}

bool TJBlockOutputs::WriteOutputs(const std::string& folder, int projectId, const CString& projectKey) const
{
    const std::vector<std::string> texts = Outputs(projectId, projectKey);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // With three floors, Res-1 to Res-3 are the floors and Res-4 the common output. Files
        // written before a failure stay in the folder.
        if (!os::WriteFile(W(folder + "/Res-" + std::to_string(i + 1)), texts[i])) return false;
    }
    return true;
}

std::string TJBlockOutputs::TableRows(const std::string& table) const
{
    // The project row is the only one not built per floor: name and guid come from the manifest,
    // the count from floors_.
    if (table == "tj_project")
        return U(Row({W(manifest_["name"].asString()), W(manifest_["guid"].asString()),
                      BlockText::IntText(static_cast<int>(floors_.size()))}));
    std::string rows;
    for (const FloorBlock& f : floors_) rows += FloorTable(f, table.c_str());
    return rows;
}

}  // namespace SerialFilesTestKit
