#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Types.h"

typedef struct _cairo cairo_t;

namespace uikit {

class Dialog;
class Frame;
class Menu;
class Window;

// An open-file dialog: the filter ("文本(*.txt)|*.txt|所有文件(*.*)|*.*||"), the default extension
// (added to a name typed without one; "*.kvx" and "kvx" mean the same), the initial name and the name
// check, which answers true to keep the dialog open (the design's OnFileNameOK).
struct OpenFileRequest {
    CString filter;
    CString defaultExt;
    CString fileName;
    std::function<bool(const CString& path)> keepOpen;
};

// The status line of a folder dialog for the folder selected in it.
using FolderStatus = std::function<CString(const CString& folder)>;

// A font as the font dialog shows and answers it (face, height in points, weight, style, colour).
struct FontChoice {
    CString face;
    int pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Colour colour = 0;
    bool operator==(const FontChoice& o) const
    {
        return face == o.face && pointSize == o.pointSize && bold == o.bold && italic == o.italic &&
               underline == o.underline && colour == o.colour;
    }
};

// A print job: pages of one size (points, 1/72 in) painted by `paintPage` on a cairo context whose
// unit is the point. On screen the system's print dialog chooses a printer or a PDF file (it prints
// to a file without a print server); the logging and scripted prompters print to `pdfFile`.
struct PrintRequest {
    CString title;
    int pageCount = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    std::function<void(cairo_t* cr, int page)> paintPage;  // page counts from 0
    bool showDialog = true;
    CString pdfFile;
};

// What a print came to: printed, cancelled (no error), or failed with the reason.
struct PrintResult {
    bool printed = false;
    CString error;
};

// Every page of the request into one PDF file, written whole beside it and moved over it.
KVX_API PrintResult PrintToPdf(const PrintRequest& request, const CString& pdfPath);

// A box button of the caller's own: its label and the id the box answers when it is pressed.
struct BoxButton {
    CString label;
    int id = 0;
};

// The one way to ask the user something: message boxes, modal dialogs and popup menus. The
// installed prompter decides how: on screen, logged in a program without a UI, or scripted in tests.
class KVX_API Prompter {
public:
    virtual ~Prompter() = default;
    // Returns the answer (IDOK, IDYES, ...).
    virtual int MessageBox(const CString& text, const CString& caption, unsigned style) = 0;
    // A box with the caller's buttons (one to three, the first the default, the last what closing the
    // box answers): the pressed button's id. By default the plain box of as many buttons (OK; yes, no;
    // yes, no, cancel), its answer taken as the button in that place.
    virtual int MessageBoxWithButtons(const CString& text, const CString& caption, unsigned style,
                                      const std::vector<BoxButton>& buttons);
    // Runs the dialog modally and returns its end code.
    virtual int RunModal(Dialog& dialog) = 0;
    // Shows the menu at a screen point and returns the chosen command id, 0 when none.
    virtual int TrackPopupMenu(Menu& menu, Point screen) = 0;
    // Asks for a file to open; the chosen path, empty when cancelled.
    virtual CString ChooseOpenFile(const OpenFileRequest& request);
    // Asks for a font starting from the given one; false (font unchanged) when cancelled.
    virtual bool ChooseFont(FontChoice& font);
    // Asks for a colour starting from the given one (the system's colour box); false (colour
    // unchanged) when cancelled. By default cancelled.
    virtual bool ChooseColour(Colour& colour);
    // Asks for a file to write, starting from the path; the chosen path, empty when cancelled. No
    // question about an existing file: the callers ask it themselves.
    virtual CString ChooseSaveFile(const CString& defaultPath, const CString& filter);
    // Prints; by default to the request's PDF file, and fails without one.
    virtual PrintResult Print(const PrintRequest& request);
    // Asks for a folder under the title, opened on `initial`; while the user moves through the tree,
    // the status line shows `statusText` of the selected folder. The chosen folder, empty when
    // cancelled.
    virtual CString BrowseForFolder(const CString& title, const CString& initial, const FolderStatus& statusText);
    // Runs a frame modally over its owner (disabled meanwhile, enabled again after) until the frame
    // ends its run (Frame::EndModal, or closing: Frame::kFrameClosed); the result. By default the frame
    // is not shown and the answer is kFrameClosed.
    virtual int RunModalFrame(Frame& frame, Window* owner);
};

// A modal frame run through the prompter in force, on the UI thread.
KVX_API int RunModalFrame(Frame& frame, Window* owner);
// The title of the window of the innermost modal run on screen (a dialog's, a box's, a modal frame's);
// empty while none runs. A window that opens now stands behind that run, out of the user's reach.
KVX_API CString ModalRunTitle();

// The save-file dialog and printing through the prompter in force, on the UI thread.
KVX_API CString ChooseSaveFile(const CString& defaultPath, const CString& filter);
KVX_API PrintResult Print(const PrintRequest& request);
// The folder dialog through the prompter in force, on the UI thread.
KVX_API CString BrowseForFolder(const CString& title, const CString& initial, const FolderStatus& statusText = {});

// The design's font dialog (CFontDialog) through the prompter in force.
KVX_API bool ChooseFont(FontChoice& font);
// The design's colour dialog (CColorDialog) through the prompter in force, on the UI thread.
KVX_API bool ChooseColour(Colour& colour);

// The design's open-file dialog (CFileDialog with a name check) through the prompter in force.
KVX_API CString ChooseOpenFile(const OpenFileRequest& request);
// The design's CMyFileDialog name check: only a file of exactly the chosen name passes (the design's
// file search took wildcards, so "*" or "?" would let another file through); otherwise the box
// "文件名存在特殊符号，无法上传!" with the caption and the warning icon, and true keeps the dialog open.
KVX_API bool RefuseMissingFile(const CString& path, const CString& caption);
// The open-file dialog with that check.
KVX_API CString ChooseExistingFile(OpenFileRequest request, const CString& caption);
// The name with the default extension when it has none.
KVX_API CString WithDefaultExtension(const CString& path, const CString& defaultExt);

// The answer a box gives when nobody is there to click: its default button.
KVX_API int DefaultAnswer(unsigned style);

// The prompter in force. By default: on screen with a UI, otherwise the logging prompter.
KVX_API Prompter& GetPrompter();
// Installs a prompter (not owned; null restores the default). Returns the previous one.
KVX_API Prompter* SetPrompter(Prompter* prompter);

// The design's AfxMessageBox/MessageBox: from any thread; off the UI thread the box runs on the UI
// thread and the caller waits for the answer.
KVX_API int MessageBox(const CString& text, const CString& caption = L"提示", unsigned style = MB_OK);
// A box with the caller's button labels and answer ids (the icon from `style`), as above.
KVX_API int MessageBox(const CString& text, const CString& caption, unsigned style,
                       const std::vector<BoxButton>& buttons);

// Logs each box (to the log sink) and gives its default answer: programs without a UI.
class KVX_API LoggingPrompter : public Prompter {
public:
    int MessageBox(const CString& text, const CString& caption, unsigned style) override;
    int MessageBoxWithButtons(const CString& text, const CString& caption, unsigned style,
                              const std::vector<BoxButton>& buttons) override;
    int RunModal(Dialog& dialog) override;
    int TrackPopupMenu(Menu& menu, Point screen) override;
    CString ChooseOpenFile(const OpenFileRequest& request) override;
    bool ChooseFont(FontChoice& font) override;
    bool ChooseColour(Colour& colour) override;
    CString ChooseSaveFile(const CString& defaultPath, const CString& filter) override;
    PrintResult Print(const PrintRequest& request) override;
    CString BrowseForFolder(const CString& title, const CString& initial, const FolderStatus& statusText) override;
    int RunModalFrame(Frame& frame, Window* owner) override;
};

// Where the logging prompter writes; by default standard error. Set by programs with a log file.
KVX_API void SetPromptLogSink(std::function<void(const CString& line)> sink);

// Tests script what the user answers. Each expected box names its text (exactly) and the answer;
// a box that was not expected, or whose text differs, is recorded as a failure and gets its
// default answer. Dialogs are driven by a function that works their controls and returns the end
// code; popup menus are answered with a command id.
class KVX_API ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();            // installs itself
    ~ScriptedPrompter() override;  // restores the previous prompter

    ScriptedPrompter& ExpectBox(const CString& text, int answer, unsigned style = ~0u);
    ScriptedPrompter& ExpectDialog(std::function<int(Dialog&)> driver);
    ScriptedPrompter& ExpectMenu(int chosenId, std::function<void(Menu&)> inspect = {});
    // The user picks the path (empty: cancels). When the name check keeps the dialog open, the next
    // expected open-file step is the user's next try; without one the dialog is cancelled.
    ScriptedPrompter& ExpectOpenFile(const CString& path, std::function<void(const OpenFileRequest&)> inspect = {});
    // The user picks the font; ExpectFontCancel cancels the font dialog.
    ScriptedPrompter& ExpectFont(const FontChoice& chosen);
    ScriptedPrompter& ExpectFontCancel();
    // The user picks the colour in the colour box; ExpectColourCancel cancels it.
    ScriptedPrompter& ExpectColour(Colour chosen);
    ScriptedPrompter& ExpectColourCancel();
    // The user picks the path in the save-file dialog (empty: cancels).
    ScriptedPrompter& ExpectSaveFile(const CString& path, std::function<void(const CString& defaultPath)> inspect = {});
    // The user prints to this PDF file (empty: cancels the print dialog).
    ScriptedPrompter& ExpectPrint(const CString& pdfPath, std::function<void(const PrintRequest&)> inspect = {});
    // The user picks the folder in the folder dialog (empty: cancels); `inspect` sees the title, the
    // initial folder and the status-line function.
    // A modal frame: the driver works it while it runs (its owner disabled, its commands' states
    // asked once before) and returns the result, unless the frame ended its run itself.
    ScriptedPrompter& ExpectFrame(std::function<int(Frame&)> driver);
    ScriptedPrompter& ExpectFolder(
        const CString& path,
        std::function<void(const CString& title, const CString& initial, const FolderStatus&)> inspect = {});

    int MessageBox(const CString& text, const CString& caption, unsigned style) override;
    // The expected box's answer is the id of the button pressed (ExpectBox(text, id)).
    int MessageBoxWithButtons(const CString& text, const CString& caption, unsigned style,
                              const std::vector<BoxButton>& buttons) override;
    int RunModal(Dialog& dialog) override;
    int TrackPopupMenu(Menu& menu, Point screen) override;
    CString ChooseOpenFile(const OpenFileRequest& request) override;
    bool ChooseFont(FontChoice& font) override;
    bool ChooseColour(Colour& colour) override;
    CString ChooseSaveFile(const CString& defaultPath, const CString& filter) override;
    PrintResult Print(const PrintRequest& request) override;
    CString BrowseForFolder(const CString& title, const CString& initial, const FolderStatus& statusText) override;
    int RunModalFrame(Frame& frame, Window* owner) override;

    // Every box, dialog and menu shown, in order, as "box:<caption>:<text>", "dialog:<id>", "menu",
    // "open-file", "font", "colour", "save-file", "print", "folder:<title>", "frame:<title>".
    std::vector<CString> Shown() const;
    // Problems met: unexpected or mismatched prompts, and expectations not used up.
    std::vector<CString> Failures() const;
    bool AllAnswered() const;

private:
    struct Step {
        enum Kind {
            Box,
            DialogRun,
            MenuTrack,
            OpenFile,
            Font,
            SaveFile,
            PrintJob,
            Folder,
            FrameRun,
            ColourBox
        } kind = Box;
        CString text;
        unsigned style = ~0u;
        int answer = 0;
        std::function<int(Dialog&)> driver;
        std::function<void(Menu&)> inspect;
        std::function<void(const OpenFileRequest&)> inspectFile;
        FontChoice font;
        std::function<void(const CString&)> inspectSave;
        std::function<void(const PrintRequest&)> inspectPrint;
        std::function<void(const CString&, const CString&, const FolderStatus&)> inspectFolder;
        std::function<int(Frame&)> frameDriver = {};
        Colour colour = 0;
    };
    // Takes the next step when it is of the kind, else records the failure; false then.
    bool NextStep(Step::Kind kind, const CString& what, Step& step);
    mutable std::mutex m_lock;
    std::deque<Step> m_steps;
    std::vector<CString> m_shown;
    std::vector<CString> m_failures;
    Prompter* m_previous = nullptr;
};

}  // namespace uikit

// MessageBox for a library that does not link the kit: it looks this up in the process, so a program
// that loaded the kit shows the box through the prompter in force, and one without it (a worker) maps
// none of the kit's windowing libraries.
extern "C" KVX_API int UiKitMessageBox(const wchar_t* text, const wchar_t* caption, unsigned style);
