#include "ModelDump.h"

#include <cstdio>
#include <sstream>

#include "QVIMDB/QVIMDBManager.h"
#include "os/TextCodec.h"

namespace ModelDbDump {

using namespace QVIMEXPIMP::Interface;
using namespace QVIM::GeometryPrimitiveResource;

namespace {

std::string U(const std::wstring& text) { return os::text::ToUtf8(text); }

std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Pt(const CQVIMPosition& p) { return "(" + Num(p.GetX()) + "," + Num(p.GetY()) + "," + Num(p.GetZ()) + ")"; }

std::string CurveText(CQVIMCurve* curve)
{
    if (!curve) return "none";
    std::string text = std::to_string(curve->GetType());
    if (auto* s = dynamic_cast<CQVIMLineSegment*>(curve))
        return text + " " + Pt(s->GetStartPoint()) + Pt(s->GetEndPoint());
    if (auto* a = dynamic_cast<CQVIMArc*>(curve))
        return text + " " + Pt(a->GetStartPoint()) + Pt(a->GetEndPoint()) + " c" + Pt(a->GetCenter());
    if (auto* b = dynamic_cast<CQVIMBoundArc*>(curve))
        return text + " " + Pt(b->getStartpt()) + Pt(b->getMidPt()) + Pt(b->getEndpt()) + " c" + Pt(b->getCenter());
    if (auto* p = dynamic_cast<CQVIMPolyline*>(curve)) {
        text += " ";
        for (const CQVIMPosition& point : p->GetPoints()) text += Pt(point);
    }
    return text;
}

std::string Value(const QVIMValue& v) { return U(v.text) + "/" + std::to_string(v.unit); }

std::string Table(const std::map<int, std::wstring>& table)
{
    std::string text;
    for (const auto& [n, v] : table) text += (text.empty() ? "" : " ") + std::to_string(n) + "=" + U(v);
    return text;
}

void Attributes(std::ostream& out, const std::string& indent, IQVIMAttributeSet* set)
{
    if (!set) return;
    const std::map<int, std::wstring> common = set->GetCommonValues();
    if (!common.empty()) out << indent << "common " << Table(common) << "\n";
    for (int d = 0; d <= 7; ++d) {
        const std::map<int, std::wstring> values = set->GetDisciplineValues(d);
        if (!values.empty()) out << indent << "attr[" << d << "] " << Table(values) << "\n";
    }
    for (const auto& user : set->GetUserAttributes()) out << indent << "user " << Table(user) << "\n";
}

void Parameters(std::ostream& out, const std::string& indent, IQVIMParameterSet* set)
{
    if (!set) return;
    for (const auto& [entry, texts] : set->GetPropertyTable())
        out << indent << "prop " << entry << "=" << U(texts.first) << "|" << U(texts.second) << "\n";
    for (const auto& param : set->GetParameterList()) out << indent << "param " << Table(param) << "\n";
}

void Component(std::ostream& out, const std::string& indent, const std::wstring& key, IQVIMComponent* c)
{
    out << indent << U(key) << " type=" << c->GetType() << " domain=" << c->GetDomain()
        << " name=" << U(c->GetNameText()) << " path=" << U(c->GetPathText());
    if (!c->GetReferenceText().empty()) out << " ref=" << U(c->GetReferenceText());
    if (IQVIMComponent* host = c->GetHost()) out << " host=" << U(host->GetKey());
    if (c->IsDependent()) out << " dependent";
    if (!c->GetText().empty()) out << " text=" << U(c->GetText());
    if (!c->GetTemplateKey().empty()) out << " template=" << U(c->GetTemplateKey());
    if (!c->GetHandle().empty()) out << " handle=" << U(c->GetHandle());
    out << "\n";
    const std::string inner = indent + "  ";
    Attributes(out, inner, c->GetAttributeSet(1));
    Parameters(out, inner, c->GetParameterSet(1));
    if (c->GetRelations(1)) {
        std::set<std::pair<std::wstring, std::wstring>> records;
        c->GetRelations(0)->GetRecords(0, records);
        for (const auto& [kind, target] : records) out << inner << "relation " << U(kind) << " " << U(target) << "\n";
    }
    if (c->HasChildren())
        for (const auto& [childKey, child] : c->GetChildren()) Component(out, inner + "child ", childKey, child);
}

void Lines(std::ostream& out, IQVIMAxisGridCollection* axes)
{
    for (const auto& [name, grid] : axes->GetGrids()) {
        if (!grid) continue;
        out << "  grid " << U(name) << "\n";
        for (const auto& [label, line] : grid->GetLines())
            out << "    [" << U(label) << "] " << CurveText(line ? line->GetCurve() : nullptr) << "\n";
    }
}

void List(std::ostream& out, const char* name, IQVIMList* list, int rowLimit)
{
    const int count = list->GetCount();
    out << name << " " << count << "\n";
    for (int i = 0; i < count && (rowLimit < 0 || i < rowLimit); ++i) {
        IQVIMListItem* item = list->GetItem(i);
        if (!item) break;
        out << " ";
        for (int f = 1; f <= item->GetFieldCount(); ++f) {
            switch (item->GetFieldType(f)) {
            case IQVIMListItem::FIELD_INT: out << " " << item->GetInt(f); break;
            case IQVIMListItem::FIELD_DOUBLE: out << " " << Num(item->GetDouble(f)); break;
            default: out << " '" << U(item->GetText(f)) << "'"; break;
            }
        }
        out << "\n";
    }
}

}  // namespace

std::string DumpModel(IQVIMProjectObject& project, int rowLimit)
{
    std::ostringstream out;
    auto* rw = static_cast<IQVIMRWProjectObject*>(&project);
    std::vector<std::wstring> floorIds;
    if (IQVIMFloorSource* floors = project.GetFloorSource()) {
        for (IQVIMFloor* f : floors->GetFloors()) {
            if (!f) continue;
            floorIds.push_back(f->GetId());
            out << "floor " << U(f->GetId()) << " code=" << U(f->GetCode()) << " name=" << U(f->GetName())
                << " count=" << Value(f->GetCount()) << " height=" << Value(f->GetHeight())
                << " elev1=" << Value(f->GetElevation1()) << " elev2=" << Value(f->GetElevation2())
                << " top=" << Value(f->GetTopElevation()) << " area=" << Value(f->GetArea()) << "\n";
        }
    }
    IQVIMSelectionView* view = rw->GetSelectionView();
    if (view) view->ResetSelection();
    if (IQVIMAxisGridCollection* axes = project.GetAxisGridCollection(1)) {
        out << "axes model-wide\n";
        Lines(out, axes);
        for (IQVIMFloorAxisLine* line : axes->GetFloorAxisLines())
            out << "  floor-line " << U(line->GetFloorId()) << " [" << U(line->GetLabel()) << "] "
                << CurveText(line->GetCurve()) << "\n";
        axes->Finish();
        axes->Close();
        for (const std::wstring& id : floorIds) {
            if (!view || !view->SelectFloor(id)) continue;
            IQVIMAxisGridCollection* floorAxes = project.GetAxisGridCollection(1);
            if (!floorAxes || floorAxes->GetGrids().empty()) continue;
            out << "axes floor " << U(id) << "\n";
            Lines(out, floorAxes);
        }
        if (view) view->ResetSelection();
    }
    if (IQVIMComponentCollection* collection = project.GetComponentCollection(1)) {
        for (const std::wstring& id : floorIds) {
            if (!view) break;
            view->Select(id, {});
            const auto components = collection->GetComponents();
            out << "components " << U(id) << " " << components.size() << "\n";
            for (const auto& [key, c] : components) Component(out, "  ", key, c);
        }
        if (view) view->Select(L"", {});
        collection->Finish();
    }
    std::map<int, std::wstring> regions;
    if (rw->GetRegionNames(0, QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION, regions) && !regions.empty())
        for (const auto& [id, name] : regions) out << "region " << id << " " << U(name) << "\n";
    if (IQVIMTemplateSource* source = project.GetTemplateSource(1)) {
        for (const auto& [name, t] : source->GetTemplates()) {
            if (!t) continue;
            out << "template " << U(name) << " type=" << t->GetType() << " domain=" << t->GetDomain()
                << " text=" << U(t->GetText()) << "\n";
            Attributes(out, "  ", t->GetAttributeSet(1));
            Parameters(out, "  ", t->GetParameterSet(1));
            for (IQVIMTemplatePart* part : t->GetParts()) {
                std::wstring text;
                part->GetText(text);
                out << "  part " << U(part->GetName()) << " type=" << part->GetType() << " domain=" << part->GetDomain()
                    << " text=" << U(text) << "\n";
                Attributes(out, "    ", part->GetAttributeSet(1));
            }
        }
        source->Finish();
    }
    if (IQVIMModelData* data = project.GetModelData(1)) {
        out << "check-state " << data->GetCheckState(1) << "\n";
        if (IQVIMLibSetting* lib = data->GetLibSetting(1)) {
            std::wstring a1, a2, a3;
            if (lib->GetBillLibInfo(a1, a2, a3))
                out << "bill-lib " << U(a1) << " " << U(a2) << " " << U(a3)
                    << " fallback=" << U(lib->GetBillLibFallback()) << " mode=" << lib->GetMode() << "\n";
            for (int mode : {0, 1}) {
                std::wstring b1, b2, b3, b4;
                if (lib->GetQuotaLibInfo(mode, b1, b2, b3, b4))
                    out << "quota-lib " << mode << " " << U(b1) << " " << U(b2) << " " << U(b3) << " " << U(b4)
                        << " fallback=" << U(lib->GetQuotaLibFallback(mode)) << "\n";
            }
        }
    }
    if (IQVIMResultContainer* container = project.GetResultContainer(0)) {
        if (IQVIMResults* results = container->GetResults(0)) {
            for (const auto& [text, code] : results->GetFloorList())
                out << "result-floor " << U(text) << " " << U(code) << "\n";
            static const char* const kKinds[] = {"Result", "S_Result", "S_High", "Annex", "PipeLink"};
            for (int kind = QVIM_RESULT; kind <= QVIM_RESULT_PIPELINK; ++kind) {
                IQVIMResultRows* rows = results->GetRows(kind);
                const int count = rows->GetCount();
                if (count == 0) continue;
                out << kKinds[kind] << " " << count << "\n";
                for (int i = 0; i < count && (rowLimit < 0 || i < rowLimit); ++i) {
                    IQVIMResultRow* row = rows->GetRow(i);
                    if (!row) break;
                    out << "  " << row->GetInt();
                    for (int t = 1; t <= 26; ++t) out << "|" << U(row->GetText(t));
                    out << "\n";
                }
            }
        }
    }
    if (IQVIMRebarModel* model = project.GetModel()) {
        List(out, "folders", model->GetFolders(), rowLimit);
        List(out, "list-components", model->GetComponents(), rowLimit);
        List(out, "same-components", model->GetSameComponents(), rowLimit);
        List(out, "rebars", model->GetRebars(), rowLimit);
    }
    return out.str();
}

}  // namespace ModelDbDump
