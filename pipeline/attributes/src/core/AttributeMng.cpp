/*
 * Binds the catalogue to one project and discipline, then serves its texts floor by floor. Init
 * gathers the project pointers, templates, floors and definitions, and GetAttributes relies on all
 * of that. The collecting itself is delegated to two helpers that were handed this object and
 * reach the shared state through it. Release drops what Init gathered, and Init begins with it, so
 * one object can be bound again.
 */
#include "AttributeMng.h"

#include "ImportMaps.h"
#include "PrivateAttribute.h"
#include "QVIMDB/QVIMDBManager.h"
#include "TemplateAttributes.h"

namespace AttrCatalog {

using namespace QVIMEXPIMP::Interface;

std::vector<int> DisciplineDomains(int discipline)
{
    switch (discipline) {
    case kRebar: return {0, 7};
    case kCivil: return {0, 6};
    case kInstall: return {1, 2, 3, 4, 5};
    default: return {};
    }
}

// Both helpers receive *this while config_, declared last, is still null, so their constructors
// must not call Config().
CAttributeMng::CAttributeMng()
    : keyTable_(BuildAttrKeyTable()), templates_(std::make_shared<CTemplateAttributes>(*this)),
      private_(std::make_shared<CPrivateAttribute>(*this)), config_(std::make_shared<CAttrConfigMng>())
{}

// Resets the templates while every member is still alive; the members themselves are destroyed
// only after this body.
CAttributeMng::~CAttributeMng() { templates_->Reset(); }

bool CAttributeMng::Init(CQVIMDBManager* manager, IQVIMProjectObject* project, int discipline)
{
    Release();
    if (!manager || !project) return false;
    discipline_ = discipline;
    domains_ = DisciplineDomains(discipline);
    project_ = project;
    templateSource_ = project->GetTemplateSource(1);
    IQVIMRWProjectObject* rw = manager->GetBoundQVIMRWProjectObjectPtr();
    if (rw) {
        loader_ = rw->GetModelLoader();
        selectionView_ = rw->GetSelectionView();
    }
    if (loader_) loader_->LoadDomains(domains_);
    // If loading fails, floors_ is still empty from Release, so a later GetAttributes finds no
    // floor and returns at once.
    if (!templates_->Load()) return false;
    LoadCompImportMaps(discipline);
    floors_.clear();
    if (rw) rw->GetFloorList(floors_);
    config_->LoadDefinitions(discipline);
    return true;
}

void CAttributeMng::GetAttributes(CString& floorKey, AttrMng_Extract::AttributeTexts& texts)
{
    // An unknown floor returns before the clear below, leaving the caller's texts as they were.
    const auto floor = floors_.find(floorKey);
    if (floor == floors_.end()) return;
    private_->Collect(floor->first, floor->second);
    texts.clear();
    // The results come in the map's key order: each entry goes at the end, its texts and key moved.
    private_->TakeResults([&](std::wstring&& key, std::wstring&& templateText, std::wstring&& fullText) {
        texts.emplace_hint(texts.end(), CString(std::move(key)),
                           std::make_pair(CString(std::move(templateText)), CString(std::move(fullText))));
    });
}

void CAttributeMng::GetSectionCategories(std::map<CString, CString>& categories)
{
    categories.clear();
    for (const auto& [key, value] : private_->SectionCategories()) categories.emplace(key, value);
}

void CAttributeMng::Release()
{
    templateSource_ = nullptr;
    project_ = nullptr;
    loader_ = nullptr;
    selectionView_ = nullptr;
    discipline_ = kNoDiscipline;
    domains_.clear();
    floors_.clear();
    templates_->Reset();
    private_->ClearResults();
    config_->Clear();
}

}  // namespace AttrCatalog
