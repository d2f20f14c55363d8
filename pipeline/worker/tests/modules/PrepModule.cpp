// KvxTestPrep: a stand-in preprocessing module. It binds the unpacked package's "Project.qvim"
// through the model database manager and writes one block file per floor and "input.pubdata" into
// "blocksfile-<floors + 1>" of the project's work folder (the folder above the unpack folder).
#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "QVIMDB/QVIMDBManager.h"
#include "StandInBase.h"
#include "StandInRecords.h"
#include "os/Files.h"
#include "os/Module.h"

namespace {

using namespace QVIMEXPIMP::Interface;

// The products a package may hold, tried in this order, with the discipline each stands for.
struct ProductDiscipline {
    // `product` is what the manager is asked to bind, `discipline` goes into the public data and
    // `name` into the result's first extra value.
    QVIM::EQVIMPruductType product;
    int discipline;
    const wchar_t* name;
};
// The first product that binds ends the search: a package holding both TJ and AZ is treated as TJ
// alone.
constexpr ProductDiscipline kProducts[] = {{QVIM::QVIM_PRODUCT_TJ, DISCIPLINE_TJ, L"TJ"},
                                           {QVIM::QVIM_PRODUCT_AZ, DISCIPLINE_AZ, L"AZ"},
                                           {QVIM::QVIM_PRODUCT_GJ, DISCIPLINE_GJ, L"GJ"},
                                           {QVIM::QVIM_PRODUCT_REVIT, DISCIPLINE_REVIT, L"Revit"}};

// Gives "work/project" for "work\project\". A lone "/" is kept and an empty path stays empty.
CString WithoutTrailingSlash(CString path)
{
    // Done first, so that the loop below also trims an ending backslash.
    path.Replace(L'\\', L'/');
    while (path.GetLength() > 1 && path.Right(1) == L"/") path = path.Left(path.GetLength() - 1);
    return path;
}

class PrepModule final : public StandIn::StandInBase, public IKVXPreprocessModule {
public:
    PrepModule() { m_stage = STAGE_PREPROCESS; }
    // Joins here and not in a base destructor, because by then m_projectPath and this class's
    // Complete would already be gone while a run could still need them.
    ~PrepModule() override { Join(); }
    void SetProjectPath(const CString& strProjPath) override { m_projectPath = strProjPath; }
    // Ignored: the output folder is derived from the project path.
    void SetWorkPath(const CString&) override {}

private:
    // Receives the outcome decided so far and goes on only from a success, so a scripted failure
    // or pause touches no files. It reads the whole model into memory first and writes afterwards.
    void Complete(tagProcessRet& ret) override
    {
        if (ret.nRet != PROCESS_R_SUCCESS) return;
        const CString unpackFolder = WithoutTrailingSlash(m_projectPath);
        // For "work/project/" this gives "work", which then holds both the scratch folder "qvim"
        // and the blocks folder.
        const CString workFolder = WithoutTrailingSlash(os::FolderOf(unpackFolder));
        const CString config = os::GetProgramFolder() + L"config/";
        const CString models = workFolder + L"/qvim";
        os::CreateDirectory(models);
        std::vector<CString> floors;
        std::vector<std::vector<CString>> components;
        // Also serves as the sign that a product was bound: still null after the loop means the
        // package could not be read.
        const wchar_t* productName = nullptr;
        {
            // Lives in its own scope so that it is destroyed before its scratch folder is deleted
            // below.
            CQVIMDBManager manager(config + L"QVIM_DB_Template.db", config + L"QVIMDataLoadConfig.xml",
                                   config + L"QVIMDataSaveConfig.xml", models);
            for (const ProductDiscipline& p : kProducts) {
                IQVIMProjectObject* project = nullptr;
                std::wstring folder;
                if (!manager.BoundQVIMRWProjectObject(p.product, unpackFolder + L"/Project.qvim", folder, project,
                                                      false) ||
                    !project)
                    continue;
                // Replaces the discipline held so far with the one the package really contains;
                // the public data below is written with it.
                m_discipline = p.discipline;
                productName = p.name;
                // Copies the codes and keys out, since the project is released right after and the
                // files are written later.
                ReadFloors(*manager.GetBoundQVIMRWProjectObjectPtr(), floors, components);
                project->Release();
                manager.ReleaseDBMemory();
                break;
            }
        }
        os::DeleteTree(models);
        if (!productName) {
            Fail(ret, L"工程文件无法读取");
            return;
        }
        // Looked at between reading and writing, so a pause during the reading leaves no blocks
        // folder. A pause that comes later no longer changes the result.
        if (m_pause) {
            ret.nRet = PROCESS_R_PAUSED;
            return;
        }
        // The number counts the files to come, one per floor plus the public data: three floors
        // give "blocksfile-4".
        const CString blocks = workFolder + L"/" + StandIn::kBlockFolder + L"-" +
                               CString::Formatted(L"%d", static_cast<int>(floors.size()) + 1);
        // A folder left by an earlier run is accepted; only a path that is still no folder
        // afterwards is a failure.
        if (!os::CreateDirectory(blocks) && !os::IsDirectory(blocks)) {
            Fail(ret, L"分块目录无法创建");
            return;
        }
        // Relies on both lists having the same length and order. File numbers start at 1, so
        // floors[0] becomes "block-1.block".
        for (std::size_t i = 0; i < floors.size(); ++i) {
            const StandIn::BlockRecord block{floors[i], StandIn::kBlockKind, components[i]};
            if (!os::WriteFile(blocks + L"/" + StandIn::BlockFileName(static_cast<int>(i) + 1),
                               TextArchive::SaveToText(block) + "\n")) {
                Fail(ret, L"分块文件无法写入");
                return;
            }
        }
        // Written last, so a failure at a block leaves the earlier blocks in place without new
        // public data.
        const StandIn::PubDataRecord pub{m_projKey, m_discipline, floors};
        if (!os::WriteFile(blocks + L"/" + StandIn::kPubDataName, TextArchive::SaveToText(pub) + "\n")) {
            Fail(ret, L"公共数据无法写入");
            return;
        }
        ret.nExtValue = 1;
        ret.strExtValue1 = productName;
        ret.strExtValue2 = CString::Formatted(L"%d", static_cast<int>(floors.size()));
    }

    // The floors in model order and each one's top-level component keys.
    static void ReadFloors(IQVIMRWProjectObject& project, std::vector<CString>& floors,
                           std::vector<std::vector<CString>>& components)
    {
        // Adds one entry to both lists for each floor. Without a floor source both stay empty, and
        // the caller then writes only the public data, into "blocksfile-1".
        IQVIMFloorSource* source = project.GetFloorSource();
        IQVIMSelectionView* view = project.GetSelectionView();
        if (!source) return;
        for (IQVIMFloor* floor : source->GetFloors()) {
            floors.push_back(floor->GetCode());
            std::vector<CString> keys;
            // Selecting the floor comes before asking for the collection, which is read as that
            // floor's components. If there is no view or the selection fails, the keys stay empty.
            if (view && view->Select(floor->GetId(), {}))
                if (IQVIMComponentCollection* collection = project.GetComponentCollection(1)) {
                    for (const auto& [key, component] : collection->GetComponents()) keys.push_back(key);
                    collection->Finish();
                }
            // Added even when empty, because the caller pairs floors and components by index.
            components.push_back(std::move(keys));
        }
        // Clears the last floor's selection, so the view is not left narrowed to it.
        if (view) view->ResetSelection();
    }

    // A package that cannot be read or blocks that cannot be written: the stand-in's own code.
    static void Fail(tagProcessRet& ret, const wchar_t* text)
    {
        ret.nRet = PROCESS_R_FAILED;
        ret.strErrorCode = PIPELINE_ERR::k03050002;
        ret.strErrorText = text;
    }

    CString m_projectPath;
};

}  // namespace

// Each call makes a new object, which the caller has to delete, and raises the count of objects
// made.
IKVXBaseModule* GetBaseModule()
{
    ++StandIn::gMade;
    return new PrepModule;
}
