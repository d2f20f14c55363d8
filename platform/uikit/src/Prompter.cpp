/*
 * Puts questions to the user (boxes, choosers, menus, modal runs, printing) through one
 * replaceable Prompter object. The free functions hop to the UI thread and ask GetPrompter(),
 * which gives the installed prompter if there is one, else the wx one when a UI is up, else one
 * that logs the question and answers by default. ScriptedPrompter installs itself and answers from
 * a queue of expected steps, noting what did not match. Modal frames go through the same begin,
 * disable, run and finish sequence on screen and in a script.
 */
#include "uikit/Prompter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <cairo.h>
#include <wx/print.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <wx/generic/msgdlgg.h>  // after msgdlg.h, which declares its base

#include "CairoWx.h"
#include "PaintKit/PdfFile.h"
#include "UiState.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/ItemPaint.h"
#include "uikit/Menu.h"
#include "uikit/UiThread.h"

namespace uikit {
namespace {

// Guards g_sink, which may be replaced on one thread while another logs.
std::mutex g_sinkLock;
std::function<void(const CString&)> g_sink;

void Log(const CString& line)
{
    // Held while the sink runs, so a sink is never replaced in mid-call. The mutex is not
    // recursive: a sink must neither log through here nor set another sink.
    std::lock_guard<std::mutex> guard(g_sinkLock);
    if (g_sink) {
        g_sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", os::text::ToUtf8(line).c_str());
}

// A modal frame's owner: disabled for the run, enabled again after it (when it was enabled before).
class OwnerDisabled {
public:
    // A null owner, or one disabled already, is stored as null, and both ends then do nothing. So
    // when two runs nest over the same owner, the inner one leaves it disabled and only the outer
    // one enables it again.
    explicit OwnerDisabled(Window* owner) : m_owner(owner && owner->IsWindowEnabled() ? owner : nullptr)
    {
        if (m_owner) m_owner->EnableWindow(false);
    }
    ~OwnerDisabled()
    {
        if (m_owner) m_owner->EnableWindow(true);
    }
    // A copy would enable the owner a second time, perhaps while the run is still going.
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    Window* m_owner;
};

// Runs the frame's modal run around `run`: begun, the owner disabled, finished whatever happens.
int RunFrame(Frame& frame, Window* owner, const std::function<int()>& run)
{
    frame.BeginModal();
    // The value kept if `run` gives no other; it is the same one the prompters return for a frame
    // that was not run.
    int result = Frame::kFrameClosed;
    {
        // The inner scope ends before FinishModal, so the owner takes input again before the frame
        // is finished.
        OwnerDisabled lock(owner);
        result = run();
    }
    frame.FinishModal();
    // A result the frame set by ending its own run counts before the value `run` returned.
    return frame.IsModalEnded() ? frame.GetModalResult() : result;
}

// The box's icon flag of a style.
long WxIconStyle(unsigned style)
{
    // The icon is one value within the masked bits, not a set of separate flags, hence the switch.
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return wxICON_ERROR;
    case MB_ICONQUESTION: return wxICON_QUESTION;
    case MB_ICONWARNING: return wxICON_WARNING;
    case MB_ICONINFORMATION: return wxICON_INFORMATION;
    default: return 0;
    }
}

// Where the user looks: over the box's owner, else in the middle of the screen's work area.
void PlaceOverOwner(wxTopLevelWindow& box)
{
    // Centring uses the box's current size, so call this once the size is set. A parent that is
    // hidden is no help to the user, and the screen is used instead.
    if (box.GetParent() && box.GetParent()->IsShownOnScreen()) box.CentreOnParent();
    else box.CentreOnScreen();
}

// The kit's message box offers moving and closing only, as a message box does. The toolkit hands the
// window manager the box's functions and decorations from its style (move and close, a title and a border);
// for openbox the box is of the toolbar kind too (MarkAsToolbarKind), set once its window is made and before
// it is first shown.
class KitMessageDialog : public wxGenericMessageDialog {
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;

protected:
    // Called once, while the box is made: its window exists and is not shown yet.
    void AddMessageDialogDetails(wxSizer*) override { MarkAsToolbarKind(this); }
};

// A file or folder chooser with an owner offers sizing, moving and closing, as the platform's choosers do: of
// the toolbar kind (before it is first shown), openbox draws no iconify or maximise button on it. One without
// an owner keeps the dialog kind and its task-bar entry.
void AsOwnedChooser(wxDialog& box)
{
    // Must come before the box is first shown; a box without a parent is left as it is.
    if (box.GetParent()) MarkAsToolbarKind(&box);
}

// The folder chooser's inside as it first opens.
const wxSize kFolderChooserSize(420, 440);

// A box is never wider than the screen lets it be: a line longer than two thirds of the work area goes on
// over lines, broken where text breaks (WrapText), a run without a break (an address) between characters.
// The toolkit's box breaks its text at blanks only, and not at all at a width of the screen's: an address
// with a sign-in query made a box 1,598 pixels wide, its text running off the screen.
wxString BoxText(const CString& text)
{
    const int width = wxGetClientDisplayRect().width * 2 / 3;
    wxScreenDC dc;
    // Measured in the font the box is given afterwards, or the widths found here would not fit
    // what is drawn.
    dc.SetFont(KitFont());
    const auto measure = [&dc](const CString& t) { return dc.GetTextExtent(ToWx(t)).x; };
    CString shown;
    size_t start = 0;
    // Walks the text line by line. For "ab\ncd" the passes take start 0, end 2 and start 3, end 5,
    // then start is 6 and the loop stops. With <= an empty text, or one ending in a newline, still
    // gets its last empty line.
    while (start <= text.size()) {
        // find gives npos on the last line, and min turns that into the end of the text.
        const size_t end = std::min(text.find(L'\n', start), text.size());
        CString line = text.substr(start, end - start);
        if (measure(line) > width) {
            CString broken;
            for (CString piece : WrapText(line, width, measure)) {
                while (piece.size() > 1 && measure(piece) > width) {
                    // At least one character is taken even if it is wider than the limit, so the
                    // piece shrinks on each pass and the loop ends. The inner loop then grows the
                    // cut while the next character still fits.
                    size_t fit = 1;
                    while (fit + 1 < piece.size() && measure(piece.substr(0, fit + 1)) <= width) ++fit;
                    broken += piece.substr(0, fit) + L"\n";
                    piece.erase(0, fit);
                }
                broken += piece + L"\n";
            }
            // Each piece was added with a newline; the last one goes, since the line's own
            // newline, if it had one, is added below.
            broken.pop_back();
            line = broken;
        }
        shown += line;
        if (end < text.size()) shown += L"\n";
        start = end + 1;
    }
    return ToWx(shown);
}

// A box without a caption of its own is captioned as the design's boxes are.
wxString BoxCaption(const CString& caption) { return ToWx(caption.empty() ? CString(L"提示") : caption); }

// On screen: wx boxes, menus and dialogs, always on the UI thread.
class ScreenPrompter : public Prompter {
public:
    // Builds the box from the MB_ style, labels its buttons, runs it and turns the wx answer back
    // into an ID value. Retry and cancel have no wx style of their own: they are shown as OK and
    // Cancel with other labels, and the style tells the two apart again at the end.
    int MessageBox(const CString& text, const CString& caption, unsigned style) override
    {
        long wxStyle = 0;
        switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: wxStyle = wxOK | wxCANCEL; break;
        case MB_YESNO: wxStyle = wxYES_NO; break;
        case MB_YESNOCANCEL: wxStyle = wxYES_NO | wxCANCEL; break;
        case MB_RETRYCANCEL: wxStyle = wxOK | wxCANCEL; break;
        default: wxStyle = wxOK; break;
        }
        wxStyle |= WxIconStyle(style);
        // Puts the default on the second button of a yes/no box, so that Enter answers No.
        if ((style & MB_DEFMASK) == MB_DEFBUTTON2) wxStyle |= wxNO_DEFAULT;
        // The kit's own box: its buttons carry our Chinese labels whatever locale the system has
        // (the toolkit's stock labels follow the system's), and it is drawn in the kit's font.
        KitMessageDialog box(WorkingWindow(), BoxText(text), BoxCaption(caption), wxStyle);
        box.SetFont(KitFont());
        switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: box.SetOKCancelLabels(wxString(L"确定"), wxString(L"取消")); break;
        case MB_YESNO: box.SetYesNoLabels(wxString(L"是"), wxString(L"否")); break;
        case MB_YESNOCANCEL: box.SetYesNoCancelLabels(wxString(L"是"), wxString(L"否"), wxString(L"取消")); break;
        case MB_RETRYCANCEL: box.SetOKCancelLabels(wxString(L"重试"), wxString(L"取消")); break;
        default: box.SetOKLabel(wxString(L"确定")); break;
        }
        // Enters the box in the list of modal runs, so a window opened during the run finds it as
        // its owner. Declared after the box so that it is destroyed first, while the box still
        // exists. The same order is kept wherever a box here has one.
        const ModalRunOver over(box.GetParent(), &box);
        int r = box.ShowModal();
        switch (r) {
        case wxID_OK: return (style & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
        case wxID_YES: return IDYES;
        case wxID_NO: return IDNO;
        // Whatever is neither OK, Yes nor No, such as closing the box, counts as cancel.
        default: return IDCANCEL;
        }
    }

    // One to three buttons are mapped by position onto OK, Yes/No or Yes/No/Cancel, and the answer
    // is mapped back to the caller's id. Only the icon bits of the style are used; the buttons
    // decide the rest.
    int MessageBoxWithButtons(const CString& text, const CString& caption, unsigned style,
                              const std::vector<BoxButton>& buttons) override
    {
        // The wx box has three places for buttons; other counts go through the base version and an
        // ordinary box.
        if (buttons.empty() || buttons.size() > 3)
            return Prompter::MessageBoxWithButtons(text, caption, style, buttons);
        long wxStyle = buttons.size() == 1 ? wxOK : buttons.size() == 2 ? wxYES_NO : wxYES_NO | wxCANCEL;
        wxStyle |= WxIconStyle(style);
        KitMessageDialog box(WorkingWindow(), BoxText(text), BoxCaption(caption), wxStyle);
        box.SetFont(KitFont());
        if (buttons.size() == 1) box.SetOKLabel(ToWx(buttons[0].label));
        else if (buttons.size() == 2) box.SetYesNoLabels(ToWx(buttons[0].label), ToWx(buttons[1].label));
        else box.SetYesNoCancelLabels(ToWx(buttons[0].label), ToWx(buttons[1].label), ToWx(buttons[2].label));
        const ModalRunOver over(box.GetParent(), &box);
        switch (box.ShowModal()) {
        case wxID_OK:
        case wxID_YES: return buttons[0].id;
        case wxID_NO: return buttons[1].id;
        // Cancel is the third button where there are three. With fewer, an answer that is none of
        // the above gives the last button's id.
        default: return buttons.back().id;
        }
    }

    int RunModal(Dialog& dialog) override
    {
        // Marks the run as begun before the loop starts; ScriptedPrompter::RunModal does the same
        // before its driver.
        dialog.BeginRun();
        return dialog.RunOnScreen();
    }

    int RunModalFrame(Frame& frame, Window* owner) override
    {
        return RunFrame(frame, owner, [&] { return frame.RunModalOnScreen(owner); });
    }

    // Shows the menu and waits for a choice. 0 means that nothing was chosen, so a menu item with
    // id 0 can't be told from a dismissed menu.
    int TrackPopupMenu(Menu& menu, Point screen) override
    {
        // From the window the user works in: a menu of a window a modal dialog disabled takes no click.
        wxWindow* top = WorkingWindow();
        // wx needs a window to show a menu from; without one it counts as dismissed.
        if (!top) return 0;
        wxMenu popup;
        std::vector<int> commands;
        Fill(popup, menu, commands);
        // The point comes in screen coordinates, while wx wants it relative to the window. The
        // call returns the number Fill gave the item, or a negative id when the menu was
        // dismissed, which the range check below turns into 0.
        int chosen = top->GetPopupMenuSelectionFromUser(popup, top->ScreenToClient(wxPoint(screen.x, screen.y)));
        return chosen >= 1 && chosen <= static_cast<int>(commands.size()) ? commands[static_cast<size_t>(chosen - 1)]
                                                                          : 0;
    }

    // Asks until a path is accepted or the user cancels. The default extension is added before the
    // path is checked, so keepOpen sees the same path the caller will get.
    CString ChooseOpenFile(const OpenFileRequest& request) override
    {
        wxWindow* top = WorkingWindow();
        // wx reads the filter as pairs of text and pattern, and closing bars would make an extra,
        // empty entry: "Text|*.txt||" becomes "Text|*.txt".
        CString filter = request.filter;
        while (!filter.empty() && filter.back() == L'|') filter.pop_back();
        CString name = request.fileName;
        for (;;) {
            // A new box is made on each pass, starting from the name that was just refused.
            wxFileDialog box(top, wxString(L"打开"), wxEmptyString, ToWx(name), ToWx(filter), wxFD_OPEN);
            AsOwnedChooser(box);
            const ModalRunOver over(top, &box);
            if (box.ShowModal() != wxID_OK) return CString();
            CString path = WithDefaultExtension(FromWx(box.GetPath()), request.defaultExt);
            // keepOpen returns true to refuse the path; a request without it accepts the first
            // one.
            if (!request.keepOpen || !request.keepOpen(path)) return path;
            name = path;
        }
    }

    // The given font is both the starting choice and the result. It is written only after OK, so a
    // cancelled dialog leaves the caller's values as they were.
    bool ChooseFont(FontChoice& font) override
    {
        wxFontData data;
        wxFontInfo info(font.pointSize);
        info.FaceName(ToWx(font.face)).Bold(font.bold).Italic(font.italic).Underlined(font.underline);
        data.SetInitialFont(wxFont(info));
        data.SetColour(ToWx(font.colour));
        wxFontDialog box(WorkingWindow(), data);
        if (box.ShowModal() != wxID_OK) return false;
        wxFont chosen = box.GetFontData().GetChosenFont();
        wxColour c = box.GetFontData().GetColour();
        font.face = FromWx(chosen.GetFaceName());
        font.pointSize = chosen.GetPointSize();
        // wx has several weights and the kit only bold or not; bold and anything heavier counts as
        // bold.
        font.bold = chosen.GetWeight() >= wxFONTWEIGHT_BOLD;
        font.italic = chosen.GetStyle() == wxFONTSTYLE_ITALIC;
        font.underline = chosen.GetUnderlined();
        // An invalid colour from the dialog keeps the earlier one.
        font.colour = c.IsOk() ? Rgb(c.Red(), c.Green(), c.Blue()) : font.colour;
        return true;
    }

    bool ChooseColour(Colour& colour) override
    {
        wxColourData data;
        data.SetColour(ToWx(colour));
        // Opens the dialog with its full set of custom colours instead of the short form.
        data.SetChooseFull(true);
        wxColourDialog box(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &data);
        if (box.ShowModal() != wxID_OK) return false;
        const wxColour c = box.GetColourData().GetColour();
        // As with the font, the caller's colour changes only after OK and only to a valid colour.
        if (c.IsOk()) colour = Rgb(c.Red(), c.Green(), c.Blue());
        return true;
    }

    CString ChooseSaveFile(const CString& defaultPath, const CString& filter) override
    {
        CString f = filter;
        while (!f.empty() && f.back() == L'|') f.pop_back();
        CString folder = os::FolderOf(defaultPath);
        // What follows the folder part of the path; wx takes the two separately.
        CString name = defaultPath.Mid(folder.GetLength());
        wxFileDialog box(WorkingWindow(), wxString(L"另存为"), ToWx(folder), ToWx(name), ToWx(f), wxFD_SAVE);
        AsOwnedChooser(box);
        const ModalRunOver over(box.GetParent(), &box);
        return box.ShowModal() == wxID_OK ? FromWx(box.GetPath()) : CString();
    }

    CString BrowseForFolder(const CString& title, const CString& initial, const FolderStatus& statusText) override
    {
        // A folder tree with the status line under it: the system's chooser has no status line.
        wxDialog box(WorkingWindow(), wxID_ANY, ToWx(title), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        // The tree and the other controls made with new are children of the box, which deletes
        // them when it goes out of scope.
        auto* tree = new wxGenericDirCtrl(&box, wxID_ANY, ToWx(initial.empty() ? CString(L"/") : initial),
                                          wxDefaultPosition, wxDefaultSize, wxDIRCTRL_DIR_ONLY);
        auto* status =
            new wxStaticText(&box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
        // Asks the caller's function for the text of the selected folder; without a function the
        // line stays empty.
        auto showStatus = [&] {
            const CString folder = FromWx(tree->GetPath());
            status->SetLabel(ToWx(statusText ? statusText(folder) : CString()));
        };
        tree->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [&](wxTreeEvent&) { showStatus(); });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tree, 1, wxEXPAND | wxALL, 8);
        sizer->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* buttons = new wxStdDialogButtonSizer;
        auto* ok = new wxButton(&box, wxID_OK, wxString(L"确定"));
        buttons->AddButton(ok);
        buttons->AddButton(new wxButton(&box, wxID_CANCEL, wxString(L"取消")));
        buttons->Realize();
        ok->SetDefault();
        sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
        box.SetSizer(sizer);
        // The size is set first, since the placing below centres the box by it. The minimum then
        // keeps the buttons and the status line from being squeezed out.
        box.SetClientSize(kFolderChooserSize);
        box.SetMinClientSize(sizer->GetMinSize());
        AsOwnedChooser(box);
        PlaceOverOwner(box);
        // The selection event comes only with a change, so the status of the first folder is set
        // by hand.
        showStatus();
        if (box.ShowModal() != wxID_OK) return CString();
        // ShowModal only hides the box, so the tree can still be read here.
        return FromWx(tree->GetPath());
    }

    // A request that names a PDF file never reaches a printer. Otherwise wx prints, with its
    // dialog if the request asks for one. A cancelled job comes back as not done with an empty
    // message, which is how a caller tells it from a failure.
    PrintResult Print(const PrintRequest& request) override
    {
        if (!request.pdfFile.empty()) return PrintToPdf(request, request.pdfFile);
        wxPrintDialogData data;
        // Pages are counted from 1 here, and the range starts out as the whole document.
        data.SetMinPage(1);
        data.SetMaxPage(request.pageCount);
        data.SetFromPage(1);
        data.SetToPage(request.pageCount);
        // Only a page wider than it is high is landscape; a square one is portrait.
        data.GetPrintData().SetOrientation(request.pageWidth > request.pageHeight ? wxLANDSCAPE : wxPORTRAIT);
        wxPrinter printer(&data);
        PagesPrintout printout(request);
        if (printer.Print(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &printout, request.showDialog))
            return {true, {}};
        if (wxPrinter::GetLastError() == wxPRINTER_CANCELLED) return {false, {}};
        return {false, L"打印失败：" + request.title};
    }

private:
    // The pages as the system prints them: each drawn at 200 dots per inch and fitted to the paper.
    class PagesPrintout : public wxPrintout {
    public:
        // Holds the request by reference, so the request has to outlive the printout. In Print
        // both last for the length of the call.
        explicit PagesPrintout(const PrintRequest& r) : wxPrintout(ToWx(r.title)), m_request(r) {}
        bool HasPage(int page) override { return page >= 1 && page <= m_request.pageCount; }
        void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
        {
            *minPage = *from = 1;
            *maxPage = *to = m_request.pageCount;
        }
        bool OnPrintPage(int page) override
        {
            // The page size is in points, 72 to the inch. A page of 595 by 842 gives 1652.8 by
            // 2338.9, rounded by the added half to 1653 by 2339 pixels.
            constexpr double kScale = 200.0 / 72.0;
            const int w = static_cast<int>(m_request.pageWidth * kScale + 0.5);
            const int h = static_cast<int>(m_request.pageHeight * kScale + 0.5);
            // Scales the DC so that a picture of w by h pixels drawn at 0,0 fits the page,
            // whatever the printer's resolution. It must come before the drawing.
            FitThisSizeToPage(wxSize(w, h));
            wxBitmap bmp = PaintOnCairoImage(w, h, [&](cairo_t* cr) {
                cairo_scale(cr, kScale, kScale);
                // wx counts pages from 1 and paintPage from 0. The scale set just before lets it
                // draw in points.
                m_request.paintPage(cr, page - 1);
            });
            GetDC()->DrawBitmap(bmp, 0, 0);
            return true;
        }

    private:
        const PrintRequest& m_request;
    };

    // wx takes menu ids below 0x7fff only, and those of 5000 up are its stock ids (with stock
    // pictures): the items are numbered from 1 in `commands`, which holds each one's own id.
    static void Fill(wxMenu& target, const Menu& menu, std::vector<int>& commands)
    {
        // Submenus are filled with the same `commands`, so numbers run on through the whole tree.
        // An item with id 40 followed by a submenu holding id 7 gives {40, 7}: wx reports 2 for
        // the submenu's item, and commands[1] is 7.
        for (const auto& item : menu.Items()) {
            if (item.separator) {
                target.AppendSeparator();
            } else if (item.popup) {
                auto* sub = new wxMenu;
                Fill(*sub, *item.popup, commands);
                target.AppendSubMenu(sub, ToWx(item.text));
            } else {
                commands.push_back(item.id);
                // The id is the size after the push, so the first item is 1. 0 is left free to
                // mean no choice.
                wxMenuItem* mi = target.Append(static_cast<int>(commands.size()), ToWx(item.text), wxEmptyString,
                                               item.checked ? wxITEM_CHECK : wxITEM_NORMAL);
                // Only an item of the check kind can be checked, which is why the kind is chosen
                // from the same flag above.
                if (item.checked) mi->Check(true);
                mi->Enable(item.enabled);
            }
        }
    }
};

// Not owned: whoever installs a prompter keeps it alive until another takes its place. Null means
// the built-in ones.
Prompter* g_installed = nullptr;

}  // namespace

// The base answers as a user who cancelled would, so a prompter need not override a chooser it
// does not support.
CString Prompter::ChooseOpenFile(const OpenFileRequest&) { return CString(); }

bool Prompter::ChooseFont(FontChoice&) { return false; }

// The lambda writes to locals by reference, so this relies on RunOnUiThread returning only after
// the lambda has run. The prompter is looked up inside it, at the moment the question is asked.
// The other free functions here work the same way.
bool ChooseFont(FontChoice& font)
{
    bool chosen = false;
    RunOnUiThread([&] { chosen = GetPrompter().ChooseFont(font); });
    return chosen;
}

bool Prompter::ChooseColour(Colour&) { return false; }

bool ChooseColour(Colour& colour)
{
    bool chosen = false;
    RunOnUiThread([&] { chosen = GetPrompter().ChooseColour(colour); });
    return chosen;
}

CString Prompter::ChooseSaveFile(const CString&, const CString&) { return CString(); }

// Without a printer only a request that names a PDF file can be met; others come back with a
// message saying that no printer is available.
PrintResult Prompter::Print(const PrintRequest& request)
{
    if (request.pdfFile.empty()) return {false, L"没有可用的打印机"};
    return PrintToPdf(request, request.pdfFile);
}

// Shared by the prompters. A failure gives the caller a message with the path; paintPage draws the
// same pages here as it does for a printer.
PrintResult PrintToPdf(const PrintRequest& request, const CString& pdfPath)
{
    std::string error;
    if (paint::WritePdfPages(os::text::ToUtf8(pdfPath), request.pageWidth, request.pageHeight, request.pageCount,
                             request.paintPage, error))
        return {true, {}};
    return {false, L"无法写入文件：" + pdfPath};
}

CString ChooseSaveFile(const CString& defaultPath, const CString& filter)
{
    CString path;
    RunOnUiThread([&] { path = GetPrompter().ChooseSaveFile(defaultPath, filter); });
    return path;
}

CString Prompter::BrowseForFolder(const CString&, const CString&, const FolderStatus&) { return CString(); }

int Prompter::RunModalFrame(Frame&, Window*) { return Frame::kFrameClosed; }

int RunModalFrame(Frame& frame, Window* owner)
{
    int result = Frame::kFrameClosed;
    RunOnUiThread([&] { result = GetPrompter().RunModalFrame(frame, owner); });
    return result;
}

CString BrowseForFolder(const CString& title, const CString& initial, const FolderStatus& statusText)
{
    CString folder;
    RunOnUiThread([&] { folder = GetPrompter().BrowseForFolder(title, initial, statusText); });
    return folder;
}

PrintResult Print(const PrintRequest& request)
{
    PrintResult result;
    RunOnUiThread([&] { result = GetPrompter().Print(request); });
    return result;
}

CString ChooseOpenFile(const OpenFileRequest& request)
{
    CString path;
    RunOnUiThread([&] { path = GetPrompter().ChooseOpenFile(request); });
    return path;
}

// Returns true to refuse, which is the sense keepOpen expects. A folder is refused just as a path
// that does not exist is, after a warning box.
bool RefuseMissingFile(const CString& path, const CString& caption)
{
    if (os::PathExists(path) && !os::IsDirectory(path)) return false;
    MessageBox(L"文件名存在特殊符号，无法上传!", caption, MB_OK | MB_ICONWARNING);
    return true;
}

// Takes the request by value, so the caller's own copy is untouched. A keepOpen already set in it
// is replaced by the check for an existing file, and the chooser comes back after each refusal.
CString ChooseExistingFile(OpenFileRequest request, const CString& caption)
{
    request.keepOpen = [caption](const CString& path) { return RefuseMissingFile(path, caption); };
    return ChooseOpenFile(request);
}

// Adds the extension only to a name that has none.
CString WithDefaultExtension(const CString& path, const CString& defaultExt)
{
    CString ext = defaultExt;
    // "*.txt", ".txt" and "txt" all end up as "txt". rfind from position 0 only tests whether the
    // text starts that way.
    if (ext.rfind(L"*.", 0) == 0) ext.erase(0, 2);
    else if (ext.rfind(L".", 0) == 0) ext.erase(0, 1);
    if (ext.empty() || path.empty()) return path;
    size_t slash = path.find_last_of(L'/');
    size_t dot = path.find_last_of(L'.');
    // A dot counts only after the last slash. "/a.b/file" has its dot at 2 and its slash at 4, so
    // it becomes "/a.b/file.txt"; "/a/file.doc" stays as it is, and so does a name that merely
    // ends in a dot.
    if (dot != CString::npos && (slash == CString::npos || dot > slash)) return path;
    return path + L"." + ext;
}

// The answer that pressing Enter would give, worked out from the style's default-button bits. With
// yes/no and MB_DEFBUTTON2 it is IDNO. A third default on a two-button style falls back to the
// first button.
int DefaultAnswer(unsigned style)
{
    bool second = (style & MB_DEFMASK) == MB_DEFBUTTON2;
    bool third = (style & MB_DEFMASK) == MB_DEFBUTTON3;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE: return third ? IDIGNORE : second ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL: return third ? IDCANCEL : second ? IDNO : IDYES;
    case MB_YESNO: return second ? IDNO : IDYES;
    case MB_RETRYCANCEL: return second ? IDCANCEL : IDRETRY;
    default: return IDOK;
    }
}

// Picks the prompter anew on each call, so the same code shows boxes once the UI is up and logs
// when there is none. An installed prompter goes before both.
Prompter& GetPrompter()
{
    static LoggingPrompter logging;
    static ScreenPrompter screen;
    if (g_installed) return *g_installed;
    return HasUi() ? static_cast<Prompter&>(screen) : static_cast<Prompter&>(logging);
}

// Returns the one replaced, so that a temporary prompter can put it back; null restores the
// built-in choice.
Prompter* SetPrompter(Prompter* prompter)
{
    Prompter* previous = g_installed;
    g_installed = prompter;
    return previous;
}

// An empty function sends the lines to stderr again.
void SetPromptLogSink(std::function<void(const CString&)> sink)
{
    std::lock_guard<std::mutex> guard(g_sinkLock);
    g_sink = std::move(sink);
}

int MessageBox(const CString& text, const CString& caption, unsigned style)
{
    int answer = 0;
    RunOnUiThread([&] { answer = GetPrompter().MessageBox(text, caption, style); });
    return answer;
}

// Does without custom labels: the question goes to the virtual MessageBox with the standard type
// for the number of buttons, and the answer is matched back by position. A prompter that overrides
// only MessageBox thus handles this call too.
int Prompter::MessageBoxWithButtons(const CString& text, const CString& caption, unsigned style,
                                    const std::vector<BoxButton>& buttons)
{
    if (buttons.empty()) return MessageBox(text, caption, style);
    const unsigned type = buttons.size() == 1 ? MB_OK : buttons.size() == 2 ? MB_YESNO : MB_YESNOCANCEL;
    const int answer = MessageBox(text, caption, (style & MB_ICONMASK) | type);
    switch (answer) {
    case IDOK:
    case IDYES: return buttons[0].id;
    // Even a box with one button may be answered IDNO by an overriding prompter; min then gives
    // index 0 in place of a read past the end.
    case IDNO: return buttons[std::min<size_t>(1, buttons.size() - 1)].id;
    default: return buttons.back().id;
    }
}

int MessageBox(const CString& text, const CString& caption, unsigned style, const std::vector<BoxButton>& buttons)
{
    int answer = 0;
    RunOnUiThread([&] { answer = GetPrompter().MessageBoxWithButtons(text, caption, style, buttons); });
    return answer;
}

// Logs the labels joined by slashes and answers with the first button, whatever default the style
// names. Without buttons the answer is IDOK.
int LoggingPrompter::MessageBoxWithButtons(const CString& text, const CString& caption, unsigned,
                                           const std::vector<BoxButton>& buttons)
{
    CString labels;
    for (const BoxButton& b : buttons) labels += (labels.IsEmpty() ? L"" : L"/") + b.label;
    const int answer = buttons.empty() ? IDOK : buttons.front().id;
    Log(CString::Formatted(L"[%s] %s (%s: answer %d)", caption.c_str(), text.c_str(), labels.c_str(), answer));
    return answer;
}

int LoggingPrompter::MessageBox(const CString& text, const CString& caption, unsigned style)
{
    int answer = DefaultAnswer(style);
    Log(CString::Formatted(L"[%s] %s (answer %d)", caption.c_str(), text.c_str(), answer));
    return answer;
}

// Returns as if cancelled, and the dialog's run is never begun.
int LoggingPrompter::RunModal(Dialog& dialog)
{
    Log(CString::Formatted(L"dialog %d \"%s\" not shown without a display", dialog.GetTemplateId(),
                           dialog.GetWindowText().c_str()));
    return IDCANCEL;
}

int LoggingPrompter::TrackPopupMenu(Menu&, Point) { return 0; }

bool LoggingPrompter::ChooseFont(FontChoice& font)
{
    Log(L"font dialog (" + font.face + L") not shown without a display");
    return false;
}

bool LoggingPrompter::ChooseColour(Colour&)
{
    Log(L"colour dialog not shown without a display");
    return false;
}

CString LoggingPrompter::ChooseOpenFile(const OpenFileRequest& request)
{
    Log(L"open-file dialog (" + request.filter + L") not shown without a display");
    return CString();
}

CString LoggingPrompter::ChooseSaveFile(const CString& defaultPath, const CString&)
{
    Log(L"save-file dialog (" + defaultPath + L") not shown without a display");
    return CString();
}

CString LoggingPrompter::BrowseForFolder(const CString& title, const CString&, const FolderStatus&)
{
    Log(L"folder dialog (" + title + L") not shown without a display");
    return CString();
}

int LoggingPrompter::RunModalFrame(Frame& frame, Window*)
{
    Log(L"frame \"" + frame.GetWindowText() + L"\" not shown without a display");
    return Frame::kFrameClosed;
}

// Logs first, then lets the base do the job, so a PDF is still written on a machine without a
// display.
PrintResult LoggingPrompter::Print(const PrintRequest& request)
{
    Log(L"print of " + request.title +
        (request.pdfFile.empty() ? CString(L": no printer without a display") : L" to " + request.pdfFile));
    return Prompter::Print(request);
}

// Installs itself for its own lifetime and remembers the one it replaced. Nested scripts must be
// destroyed in reverse order, or the wrong prompter is put back.
ScriptedPrompter::ScriptedPrompter() { m_previous = SetPrompter(this); }

ScriptedPrompter::~ScriptedPrompter() { SetPrompter(m_previous); }

// Queues a box to be answered with `answer`. The Expect functions return the object, so a script
// reads as one chain in the order the questions should come.
ScriptedPrompter& ScriptedPrompter::ExpectBox(const CString& text, int answer, unsigned style)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Filled by position, in the order the fields of Step are declared; a field added or moved
    // there has to be followed in these lists.
    m_steps.push_back(Step{Step::Box, text, style, answer, {}, {}, {}, {}, {}, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectDialog(std::function<int(Dialog&)> driver)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A style of ~0u means that the style is not checked.
    m_steps.push_back(Step{Step::DialogRun, L"", ~0u, 0, std::move(driver), {}, {}, {}, {}, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectMenu(int chosenId, std::function<void(Menu&)> inspect)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Step::MenuTrack, L"", ~0u, chosenId, {}, std::move(inspect), {}, {}, {}, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectOpenFile(const CString& path,
                                                   std::function<void(const OpenFileRequest&)> inspect)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Step::OpenFile, path, ~0u, 0, {}, {}, std::move(inspect), {}, {}, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectFont(const FontChoice& chosen)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Step step{Step::Font, L"", ~0u, IDOK, {}, {}, {}, chosen, {}, {}, {}};
    m_steps.push_back(step);
    return *this;
}

// Queues a font dialog that the user cancels; the caller's font then stays unchanged.
ScriptedPrompter& ScriptedPrompter::ExpectFontCancel()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Step::Font, L"", ~0u, IDCANCEL, {}, {}, {}, {}, {}, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectColour(Colour chosen)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Step step;
    step.kind = Step::ColourBox;
    step.answer = IDOK;
    step.colour = chosen;
    m_steps.push_back(step);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectColourCancel()
{
    std::lock_guard<std::mutex> guard(m_lock);
    Step step;
    step.kind = Step::ColourBox;
    step.answer = IDCANCEL;
    m_steps.push_back(step);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectSaveFile(const CString& path, std::function<void(const CString&)> inspect)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Step::SaveFile, path, ~0u, 0, {}, {}, {}, {}, std::move(inspect), {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectPrint(const CString& pdfPath,
                                                std::function<void(const PrintRequest&)> inspect)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Step::PrintJob, pdfPath, ~0u, 0, {}, {}, {}, {}, {}, std::move(inspect), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectFolder(
    const CString& path, std::function<void(const CString&, const CString&, const FolderStatus&)> inspect)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Step step;
    step.kind = Step::Folder;
    step.text = path;
    step.inspectFolder = std::move(inspect);
    m_steps.push_back(std::move(step));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectFrame(std::function<int(Frame&)> driver)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Step step;
    step.kind = Step::FrameRun;
    step.frameDriver = std::move(driver);
    m_steps.push_back(std::move(step));
    return *this;
}

// Without a matching step the frame is not begun at all. Otherwise the driver stands in for the
// user, inside the same sequence as on screen, and its return value counts only if the frame did
// not end the run itself.
int ScriptedPrompter::RunModalFrame(Frame& frame, Window* owner)
{
    Step step;
    if (!NextStep(Step::FrameRun, L"frame:" + frame.GetWindowText(), step)) return Frame::kFrameClosed;
    return RunFrame(frame, owner, [&] { return step.frameDriver ? step.frameDriver(frame) : Frame::kFrameClosed; });
}

CString ScriptedPrompter::BrowseForFolder(const CString& title, const CString& initial, const FolderStatus& statusText)
{
    Step step;
    if (!NextStep(Step::Folder, L"folder:" + title, step)) return CString();
    // Gets the status function too, so a script can check the text for folders of its choice.
    if (step.inspectFolder) step.inspectFolder(title, initial, statusText);
    return step.text;
}

// Takes the front step if it is of the wanted kind and copies it out. The question is recorded as
// shown either way. On a mismatch the step stays at the front, so a later question of the right
// kind still finds it. The lock is released on return, and callers can run the step's functions
// without it.
bool ScriptedPrompter::NextStep(Step::Kind kind, const CString& what, Step& step)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown.push_back(what);
    if (m_steps.empty() || m_steps.front().kind != kind) {
        m_failures.push_back(L"unexpected " + what);
        return false;
    }
    // Copied before the pop, which destroys the original.
    step = m_steps.front();
    m_steps.pop_front();
    return true;
}

CString ScriptedPrompter::ChooseSaveFile(const CString& defaultPath, const CString&)
{
    Step step;
    if (!NextStep(Step::SaveFile, L"save-file", step)) return CString();
    if (step.inspectSave) step.inspectSave(defaultPath);
    // An empty path in the step plays a user who cancels, as an empty result does on screen.
    return step.text;
}

PrintResult ScriptedPrompter::Print(const PrintRequest& request)
{
    Step step;
    // An empty result is returned both for a missing step and, below, for a step without a path.
    if (!NextStep(Step::PrintJob, L"print", step)) return {};
    if (step.inspectPrint) step.inspectPrint(request);
    if (step.text.empty()) return {};
    // The pages go to the step's path, even if the request names a PDF file of its own.
    return PrintToPdf(request, step.text);
}

bool ScriptedPrompter::ChooseColour(Colour& colour)
{
    Step step;
    if (!NextStep(Step::ColourBox, L"colour", step) || step.answer != IDOK) return false;
    colour = step.colour;
    return true;
}

bool ScriptedPrompter::ChooseFont(FontChoice& font)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown.push_back(L"font");
    if (m_steps.empty() || m_steps.front().kind != Step::Font) {
        m_failures.push_back(L"unexpected font dialog");
        return false;
    }
    Step step = m_steps.front();
    m_steps.pop_front();
    // A cancelling step is used up like any other, but the font is not written.
    if (step.answer != IDOK) return false;
    font = step.font;
    return true;
}

// Plays the whole exchange of one chooser, which is recorded as shown only once. With the steps
// open-file A, box, open-file B: A is refused by keepOpen, whose warning takes the box step, and
// the loop then goes on with B.
CString ScriptedPrompter::ChooseOpenFile(const OpenFileRequest& request)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_shown.push_back(L"open-file");
    if (m_steps.empty() || m_steps.front().kind != Step::OpenFile) {
        m_failures.push_back(L"unexpected open-file dialog");
        return CString();
    }
    // Each try of the user is one step; the name check runs without the lock (it may show a box).
    while (!m_steps.empty() && m_steps.front().kind == Step::OpenFile) {
        Step step = m_steps.front();
        m_steps.pop_front();
        // The mutex is not recursive, and a box shown by keepOpen takes it again in MessageBox;
        // holding it here would hang.
        guard.unlock();
        if (step.inspectFile) step.inspectFile(request);
        if (step.text.empty()) return CString();
        CString path = WithDefaultExtension(step.text, request.defaultExt);
        if (!request.keepOpen || !request.keepOpen(path)) return path;
        guard.lock();
    }
    // The path was refused and no further open-file step is next, so the user is taken to have
    // given up.
    return CString();
}

// A wrong text or style is noted as a failure, but the step is still used up and its answer given,
// so the run goes on and later steps stay aligned.
int ScriptedPrompter::MessageBox(const CString& text, const CString& caption, unsigned style)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_shown.push_back(L"box:" + caption + L":" + text);
    if (m_steps.empty() || m_steps.front().kind != Step::Box) {
        m_failures.push_back(L"unexpected box: " + text);
        // The step at the front is left for its own question, and the style's default answer keeps
        // the program going.
        return DefaultAnswer(style);
    }
    Step step = m_steps.front();
    m_steps.pop_front();
    if (step.text != text) {
        m_failures.push_back(L"box text \"" + text + L"\", expected \"" + step.text + L"\"");
    }
    if (step.style != ~0u && step.style != style) {
        m_failures.push_back(CString::Formatted(L"box style %u, expected %u: %s", style, step.style, text.c_str()));
    }
    return step.answer;
}

// The step's answer must be the id of one of the buttons. If it is not, that is noted and the
// first button's id is returned, so the caller never gets an id it did not offer unless it offered
// none.
int ScriptedPrompter::MessageBoxWithButtons(const CString& text, const CString& caption, unsigned style,
                                            const std::vector<BoxButton>& buttons)
{
    const int answer = MessageBox(text, caption, style);
    for (const BoxButton& b : buttons)
        if (b.id == answer) return answer;
    // MessageBox has released the lock by now, so it can be taken again.
    std::lock_guard<std::mutex> guard(m_lock);
    m_failures.push_back(CString::Formatted(L"box answer %d is no button of: %s", answer, text.c_str()));
    return buttons.empty() ? answer : buttons.front().id;
}

int ScriptedPrompter::RunModal(Dialog& dialog)
{
    // Copied out under the lock and called after it, since a driver may open boxes that need the
    // lock themselves.
    std::function<int(Dialog&)> driver;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shown.push_back(CString::Formatted(L"dialog:%d", dialog.GetTemplateId()));
        if (m_steps.empty() || m_steps.front().kind != Step::DialogRun) {
            m_failures.push_back(CString::Formatted(L"unexpected dialog %d", dialog.GetTemplateId()));
            return IDCANCEL;
        }
        driver = m_steps.front().driver;
        m_steps.pop_front();
    }
    dialog.BeginRun();
    int code = driver ? driver(dialog) : IDCANCEL;
    // A code the dialog ended itself with goes before the driver's return value.
    return dialog.IsEnded() ? dialog.GetEndCode() : code;
}

int ScriptedPrompter::TrackPopupMenu(Menu& menu, Point)
{
    Step step;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shown.push_back(L"menu");
        if (m_steps.empty() || m_steps.front().kind != Step::MenuTrack) {
            m_failures.push_back(L"unexpected menu");
            return 0;
        }
        step = m_steps.front();
        m_steps.pop_front();
    }
    // The inspector may look at the menu or change it. The id returned next is the step's own and
    // is not looked up in the menu.
    if (step.inspect) step.inspect(menu);
    return step.answer;
}

std::vector<CString> ScriptedPrompter::Shown() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

// Gives the mismatches noted so far and then the steps still queued. Called in the middle of a
// script, it also lists the steps that have not had their turn yet, so ask at the end.
std::vector<CString> ScriptedPrompter::Failures() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<CString> all = m_failures;
    for (const auto& step : m_steps)
        all.push_back(L"not shown: " + (step.kind == Step::Box        ? step.text
                                        : step.kind == Step::OpenFile ? L"open-file " + step.text
                                        : step.kind == Step::Font     ? CString(L"font")
                                        : step.kind == Step::SaveFile ? L"save-file " + step.text
                                        : step.kind == Step::PrintJob ? L"print " + step.text
                                        : step.kind == Step::Folder   ? L"folder " + step.text
                                                                      : CString(L"dialog or menu")));
    return all;
}

bool ScriptedPrompter::AllAnswered() const { return Failures().empty(); }

}  // namespace uikit

// C linkage and plain types let code call this without the kit's C++ declarations. It goes through
// the same MessageBox, so the hop to the UI thread and an installed prompter apply here too.
extern "C" int UiKitMessageBox(const wchar_t* text, const wchar_t* caption, unsigned style)
{
    return uikit::MessageBox(CString(text), CString(caption), style);
}
