#include "DrawnTexts.h"

#include <algorithm>
#include <map>

#include <wx/window.h>

namespace uikit::drawn {
namespace {

// Touched on the UI thread only. A window's entry goes at its next paint, when it is destroyed or when
// the watch ends.
bool g_watched = false;
std::map<const wxWindow*, std::vector<Text>>& Ledger()
{
    static auto* ledger = new std::map<const wxWindow*, std::vector<Text>>;  // leaked, as the kit's registries
    return *ledger;
}

}  // namespace

bool IsWatched() { return g_watched; }

void Watch(bool on)
{
    g_watched = on;
    if (!on) Ledger().clear();
}

void PaintBegins(const wxWindow* window)
{
    if (g_watched) Ledger()[window].clear();
}

void Note(wxDC& dc, const wxString& text, const Rect& room)
{
    if (!g_watched || text.empty()) return;
    const wxWindow* window = dc.GetWindow();
    if (!window) return;
    wxCoord width = 0;
    wxCoord lines = 0;
    dc.GetMultiLineTextExtent(text, &width, &lines);
    // The characters' height is the font's size in pixels (the kit's 96 dots per inch): a line's own
    // height adds the font's leading, which a row may leave out of its last line without cutting a character.
    const int characters = static_cast<int>(dc.GetFont().GetFractionalPointSize() * 96.0 / 72.0 + 0.5);
    const int line = lines / (static_cast<int>(text.Freq('\n')) + 1);
    Ledger()[window].push_back(Text{text, Size{width, lines - std::max(0, line - characters)}, room});
}

void Forget(const wxWindow* window) { Ledger().erase(window); }

std::vector<Text> Of(const wxWindow* window)
{
    const auto found = Ledger().find(window);
    return found == Ledger().end() ? std::vector<Text>{} : found->second;
}

}  // namespace uikit::drawn
