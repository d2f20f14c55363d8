#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "FormBuilder/Contracts.h"
#include "FormBuilder/Model.h"
#include "os/Export.h"

// The process-wide registries every built dialog shares, keyed by template id. Single-threaded:
// everything runs on the thread that owns the dialogs.
namespace AutoUI {

// Which factories and listener belong to a template id.
struct KVX_API BuildRecord {
    unsigned templateId = 0;
    IControlFactory* controlFactory = nullptr;
    IControlEventFactory* eventFactory = nullptr;
    IControlSettingFactory* settingFactory = nullptr;
    IControlMsgNotity* notifier = nullptr;
    Template* tmpl = nullptr;
    // The record's own factory pair over a caller's factory (each build keeps its own, so a
    // later build never changes whose factory creates an earlier dialog's controls).
    std::shared_ptr<IControlFactory> pair;
};

// Appends a record; a null factory or listener becomes the library default of its kind, and a
// caller's control factory is wrapped in a factory pair of the record's own.
KVX_API void AddBuildRecord(IControlFactory* controlFactory, IControlSettingFactory* settingFactory,
                            IControlEventFactory* eventFactory, unsigned templateId, IControlMsgNotity* notifier);
KVX_API void RemoveBuildRecord(unsigned templateId);
// The first record of the id, or null.
KVX_API BuildRecord* FindBuildRecord(unsigned templateId);

using ControlPairs = std::vector<std::pair<const CUIControl*, IControlBase*>>;

// Controls of the dialogs built from each template, in creation order.
KVX_API void RegisterControl(unsigned templateId, const CUIControl* node, IControlBase* control);
// Removes the control; the group goes once empty.
KVX_API void UnregisterControl(unsigned templateId, IControlBase* control);
// The controls of the id (empty when there are none).
KVX_API const ControlPairs& ControlsOf(unsigned templateId);
// The template id of the first group holding the control; 0 when none does.
KVX_API unsigned TemplateOfControl(const IControlBase* control);
// Whether any registered control stands for the node.
KVX_API bool IsControlBuilt(const CUIControl* node);

// Top-level dialogs built from each template, in build order.
KVX_API void RegisterDialog(unsigned templateId, IDialog* dialog);
KVX_API void RemoveDialogGroup(unsigned templateId);
KVX_API IDialog* FirstDialogOf(unsigned templateId);

}  // namespace AutoUI
