/*
 * Builds the inputs of a dimension run for tests and lays them out on disk. StoryInputs picks
 * items, libraries and regions from the civil story; a test may change them before WriteWork
 * copies the model files, fills the public data and writes it to input.pubdata. WriteWork also
 * returns that data, which InputText turns into the text a frame takes as input.
 */
#include "DimsTestKit/DimsTestKit.h"

#include <filesystem>

#include "ModelStory/CivilLibraries.h"
#include "TextArchive/TextArchive.h"
#include "Utilities/Tools.h"
#include "os/TextCodec.h"

namespace DimsTestKit {

namespace fs = std::filesystem;

Inputs StoryInputs(const std::string& fixtureTree)
{
    Inputs in;
    in.fixtureTree = fixtureTree;
    const auto& lib = ModelFixtureGen::kCivilLibraries;
    in.libraries.strQDLibGuid = lib.billGuid;
    in.libraries.strQDLibName = CString(lib.billName) + L".mdb";
    in.libraries.strQDLibExtra = lib.quotaFolder;
    in.libraries.strDELibGuid = lib.quotaGuid;
    in.libraries.strDELibName = CString(lib.quotaName) + L".mdb";
    in.libraries.strDELibExtra = lib.quotaFolder;
    in.libraries.strDELibNumber = CString::Formatted(L"%d", lib.quotaNumber);
    int n = 0;
    for (const auto& item : ModelFixtureGen::CivilItems()) {
        if (item.use != ModelFixtureGen::CivilItemUse::Results) continue;
        // Bills and quotas share one counter, and skipped items take no number: a bill, a quota
        // and another bill get the keys 1, 2 and 3.
        const CString key = CString::Formatted(L"%d", ++n);
        if (item.bill) in.bills.push_back({key, item.code, item.name, item.features, item.content});
        else in.quotas.push_back({key, item.code, item.name, item.unit});
    }
    in.regions = {
        {L"首层", L"施工段1", L"其它类别"}, {L"首层", L"施工段2", L"其它类别"}, {L"第2层", L"施工段1", L"其它类别"}};
    return in;
}

TJ_V7_1::TJPublicData WriteWork(const std::string& folder, const Inputs& in)
{
    const fs::path root = fs::u8path(folder);
    std::error_code ec;
    for (const char* sub : {"pubfiles", "uploadfile", "project"}) fs::create_directories(root / sub, ec);
    TJ_V7_1::TJPublicData data;
    const auto relative = [](const fs::path& p) {
        return KVX_TOOLS::GetRPathFromAPath(os::text::FromUtf8(p.u8string()));
    };
    if (!in.fixtureTree.empty()) {
        const fs::path tree = fs::u8path(in.fixtureTree);
        for (const auto& e : fs::directory_iterator(tree, ec)) {
            if (!e.is_regular_file()) continue;
            const std::string name = e.path().filename().u8string();
            // The length test must come first: for a name under 4 characters, size() - 4 would
            // wrap round to a huge position and compare would throw.
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".hsf") != 0) continue;
            // The two model files go to the public folder; the other .hsf files count as floor
            // drawings and go to the project folder.
            const bool model = name == "EngExp.hsf" || name == "Region.hsf";
            fs::copy_file(e.path(), root / (model ? "pubfiles" : "project") / e.path().filename(),
                          fs::copy_options::overwrite_existing, ec);
        }
        data.strEngExpFile = relative(root / "pubfiles" / "EngExp.hsf");
        // The region file is optional: without it strRegionFile stays empty, which the model step
        // takes as no section model.
        if (fs::exists(root / "pubfiles" / "Region.hsf"))
            data.strRegionFile = relative(root / "pubfiles" / "Region.hsf");
    }
    // This path is not passed through relative() and keeps a closing slash, unlike the upload path
    // below.
    data.strProjectPath = os::text::FromUtf8((root / "project").u8string() + "/");
    // As the preprocessing writes it: without the closing separator.
    data.strUploadPath = relative(root / "uploadfile");
    data.stRegionDim.strCheckCode = in.previousRegionCode;
    data.stRegionDim.vecRegion = in.regions;
    // The whole structure is assigned first and the code and items are laid over it; the other way
    // round, this copy would overwrite them.
    data.stQDDEDim = in.libraries;
    data.stQDDEDim.strCheckCode = in.previousItemCode;
    data.stQDDEDim.vecQD = in.bills;
    data.stQDDEDim.vecDE = in.quotas;
    std::string text = TJ_V7_1::FileText(data);
    FILE* f = std::fopen((root / "input.pubdata").c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return data;
}

std::string InputText(const TJ_V7_1::TJPublicData& data) { return TextArchive::SaveToText(data); }

}  // namespace DimsTestKit
