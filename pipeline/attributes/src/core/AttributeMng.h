/*
 * Declares the catalogue object and the discipline codes that choose its model domains. Init must
 * succeed before floors can be asked for, and Release returns the object to its unbound state. The
 * accessors exist for the helper objects, which read the bound project through them instead of
 * keeping their own copies.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AttrCatalog/AttrCatalog.h"
#include "AttrConfigMng.h"
#include "AttrKeyTable.h"
#include "QVIMDB/QVIMProjectObject.h"

namespace AttrCatalog {

// Forward declarations are enough here: a shared_ptr takes its deleter where the object is made,
// and the accessor below only passes a reference on.
class CTemplateAttributes;
class CPrivateAttribute;

// Discipline codes of the catalogue.
enum Discipline { kRebar = 0, kCivil = 1, kInstall = 2, kNoDiscipline = 4 };

// The attribute catalogue: binds one project model and hands out, floor by floor, the catalogue
// texts of its components.
class CAttributeMng final : public AttrMng_Extract::IAttributeMng {
public:
    CAttributeMng();
    ~CAttributeMng() override;

    // False for a null manager or project, or when the templates do not load; the previous binding
    // is gone even then.
    bool Init(QVIMEXPIMP::Interface::CQVIMDBManager* manager, QVIMEXPIMP::Interface::IQVIMProjectObject* project,
              int discipline) override;
    void GetAttributes(CString& floorKey, AttrMng_Extract::AttributeTexts& texts) override;
    void GetSectionCategories(std::map<CString, CString>& categories) override;
    void Release() override;

    // What the templates and the collection read.
    const AttrKeyTable& KeyTable() const { return keyTable_; }
    // This pointer and the two after it are null before Init and after Release, so callers must
    // check them.
    QVIMEXPIMP::Interface::IQVIMTemplateSource* TemplateSource() const { return templateSource_; }
    QVIMEXPIMP::Interface::IQVIMProjectObject* Project() const { return project_; }
    QVIMEXPIMP::Interface::IQVIMSelectionView* SelectionView() const { return selectionView_; }
    int DisciplineCode() const { return discipline_; }
    const std::vector<int>& Domains() const { return domains_; }
    const std::map<std::wstring, std::wstring>& Floors() const { return floors_; }
    const CAttrConfigMng& Config() const { return *config_; }
    CAttrConfigMng& Config() { return *config_; }
    const CTemplateAttributes& Templates() const { return *templates_; }

private:
    // Built once in the constructor and kept through Release. It stands before templates_ and
    // private_ so that it is ready when they are constructed.
    AttrKeyTable keyTable_;
    // The four raw pointers are borrowed from the project and manager: Release only nulls them, so
    // both must outlive the binding.
    QVIMEXPIMP::Interface::IQVIMTemplateSource* templateSource_ = nullptr;
    QVIMEXPIMP::Interface::IQVIMProjectObject* project_ = nullptr;
    QVIMEXPIMP::Interface::IQVIMModelLoader* loader_ = nullptr;
    QVIMEXPIMP::Interface::IQVIMSelectionView* selectionView_ = nullptr;
    int discipline_ = kNoDiscipline;
    std::vector<int> domains_;
    std::map<std::wstring, std::wstring> floors_;  // floor key -> selection value
    std::shared_ptr<CTemplateAttributes> templates_;
    std::shared_ptr<CPrivateAttribute> private_;
    std::shared_ptr<CAttrConfigMng> config_;
};

// The model domains each discipline reads.
std::vector<int> DisciplineDomains(int discipline);

}  // namespace AttrCatalog
