/*
 * Runs the feedback dialog: it collects a problem type, a text, a contact and pictures, and sends
 * them to the service. The constructor builds the controls and ties their commands to the
 * handlers, and OnInitDialog then joins the message bus, starts the timer and fetches the problem
 * types. Pictures come from a screenshot or a chosen file; the picture list reports changes by
 * WM_IMGLIST_CHANGED, which updates buttons, warnings and the dialog's height. Submitting checks
 * the input, uploads the pictures and then sends the record that names them. A timer closes the
 * dialog when no other window of the client is left.
 */
#include "FeedbackDlg.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "FeedbackLayout.h"
#include "FeedbackService.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/Module.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "os/Time.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/ButtonLook.h"
#include "uikit/Clipboard.h"
#include "uikit/Prompter.h"

namespace feedback {

namespace {

constexpr uikit::Colour kWhite = 0xFFFFFF;
// Colours hold red in the lowest byte: 255, 156, 0 is FF, 9C, 00 and so reads 0x009CFF.
constexpr uikit::Colour kWarningText = 0x009CFF;  // RGB(255,156,0)
constexpr uikit::Colour kButtonFace = 0xF5F5F5;   // RGB(245,245,245)
constexpr uikit::Colour kPromptText = 0xB9B9B9;   // RGB(185,185,185), the edits' grey
constexpr int kFeedbackIcon = 138;
constexpr int kContentLimit = 300;
constexpr int kContactLimit = 50;
constexpr int kFontPixels = 12;  // 9 points
// The floor for dragging, for the opening size and for the heights OnPicturesChanged works out.
constexpr uikit::Size kMinimumSize{500, 350};
constexpr auto kAddDelay = std::chrono::milliseconds(500);
const wchar_t* const kGlimpse = L"Glimpse";

// Appends the lowest byte first, as the bitmap format wants, whatever the machine's own order: 54
// becomes 36 00 00 00 in hex.
void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Writes a 24-bit bitmap; an empty picture gives false and no file. Rows are padded to a multiple
// of four bytes: a width of 5 needs 15 and takes 16, so 5 by 2 pixels make 32 data bytes and a
// file of 86 with the 54 bytes of headers. The order of the Put32 calls is the file's layout.
bool SaveBitmapFile(const uikit::Picture& picture, const CString& path)
{
    if (picture.IsEmpty()) return false;
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(picture.width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(picture.height);
    std::string bmp = "BM";
    Put32(bmp, 54 + dataBytes);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, static_cast<std::uint32_t>(picture.width));
    Put32(bmp, static_cast<std::uint32_t>(picture.height));
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte.
    bmp += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
    Put32(bmp, 0);
    Put32(bmp, dataBytes);
    Put32(bmp, 2835);
    Put32(bmp, 2835);
    Put32(bmp, 0);
    Put32(bmp, 0);
    for (int y = picture.height - 1; y >= 0; --y) {  // bottom-up
        std::string row;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            // The picture holds red, green, blue, alpha; the file wants blue, green, red, so alpha
            // is dropped.
            row += static_cast<char>(p[2]);
            row += static_cast<char>(p[1]);
            row += static_cast<char>(p[0]);
        }
        row.resize(rowBytes, '\0');
        bmp += row;
    }
    return os::WriteFile(path, bmp);
}

// Hands the control over to m_controls and returns a plain pointer for setting it up. The members
// that keep such a pointer do not own it and are good only while m_controls holds the control.
template <typename T>
T* CFeedbackDlg::Add(std::unique_ptr<T> control)
{
    T* raw = control.get();
    raw->Create(this);
    raw->SetFont(uikit::MapFontName(L"微软雅黑"), kFontPixels);
    m_controls.push_back(std::move(control));
    return raw;
}

// The controls get no positions here; Relayout places them. The handlers capture this, so they
// must not be called once the dialog is gone.
CFeedbackDlg::CFeedbackDlg(const CFeedbackSettings& settings)
    : uikit::Dialog(kTemplateId, settings.title), m_settings(settings)
{
    SetResizable(true);
    SetMinimizeBox(true);
    SetCentreOnScreen(true);
    uikit::SetWindowIcon(*this, kFeedbackIcon);
    const uikit::Size designed = uikit::DialogUnitsToPixels(263, 282);
    SetInitialSize(uikit::Size{std::max(designed.cx, kMinimumSize.cx), std::max(designed.cy, kMinimumSize.cy)});
    SetMinTrackSize(kMinimumSize);
    SetColours(uikit::CLR_DEFAULT, kWhite);
    // Escape does not close the tool; "取消" does.
    SetKeyFilter([](unsigned vk) { return vk == uikit::VK_ESCAPE; });

    Add(std::make_unique<uikit::StaticText>(kIdTypeLabel, L"请选择问题类型："));
    m_types = Add(std::make_unique<uikit::ComboBox>(kIdType));
    m_typeWarning = Add(std::make_unique<uikit::StaticText>(kIdTypeWarning, kTypeWarning));
    m_contentWarning = Add(std::make_unique<uikit::StaticText>(kIdContentWarning, kContentPrompt));
    Add(std::make_unique<uikit::StaticText>(kIdContentLabel, L"请输入反馈内容："));
    m_content = Add(std::make_unique<uikit::Edit>(kIdContent, true));
    Add(std::make_unique<uikit::StaticText>(kIdContactLabel, L"联系方式："));
    m_contact = Add(std::make_unique<uikit::Edit>(kIdContact));
    for (const auto& [id, text] : {std::pair{kIdScreenshot, L"截   图"},
                                   {kIdAddPicture, L"添加图片"},
                                   {kIdSubmit, L"提交"},
                                   {kIdCancel, L"取消"}}) {
        uikit::Button* button = Add(std::make_unique<uikit::Button>(id, text));
        // Flat on the face colour, framed in blue under the mouse and in grey otherwise.
        uikit::SetButtonLook(*button,
                             uikit::ButtonLook{kButtonFace, uikit::Rgb(191, 191, 191), uikit::Rgb(98, 135, 177)});
    }
    // Created by hand rather than through Add, which would also set the font.
    auto pictures = std::make_unique<CImgListCtrl>(kIdPictures);
    m_pictures = pictures.get();
    pictures->Create(this);
    m_controls.push_back(std::move(pictures));

    for (auto* warning : {m_typeWarning, m_contentWarning}) {
        warning->SetColours(kWarningText, kWhite);
        warning->ShowWindow(false);
    }
    m_content->SetCueText(kContentPrompt, kPromptText);
    m_content->SetWantReturn(true);
    m_content->SetWordWrap(true);
    m_content->SetLimitText(kContentLimit);
    m_contact->SetCueText(kContactPrompt, kPromptText);
    m_contact->SetLimitText(kContactLimit);

    SetCommandHandler(kIdScreenshot, [this](int) { OnScreenshot(); });
    SetCommandHandler(kIdAddPicture, [this](int) { OnAddPicture(); });
    SetCommandHandler(kIdSubmit, [this](int) { OnSubmit(); });
    SetCommandHandler(kIdCancel, [this](int) { EndDialog(uikit::IDCANCEL); });
    // A choice or a text typed may take a warning away (the design looks at each mouse move).
    SetCommandHandler(kIdType, [this](int) { HideWarnings(); });
    SetCommandHandler(kIdContent, [this](int) { HideWarnings(); });
    SetMessageHandler(WM_IMGLIST_CHANGED, [this](uintptr_t, intptr_t) {
        OnPicturesChanged();
        return intptr_t{0};
    });
    // The size packs the width in the low 16 bits and the height in the next 16: 500 by 350
    // arrives as 350 * 65536 + 500.
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        Relayout(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return intptr_t{0};
    });
}

CFeedbackDlg::~CFeedbackDlg() = default;

bool CFeedbackDlg::OnInitDialog()
{
    SetWindowText(m_settings.title);
    // On the bus under its title: a second start finds it, and the closing rule counts it.
    JoinMessageBus();
    const uikit::Size size = GetInitialSize();
    Relayout(size.cx, size.cy);
    SetTimer(kTimerId, kTimerMs, [this] { CheckClientGone(); });
    // Each type is inserted at its own index, so the selection in the box can index m_problemTypes
    // in OnSubmit. Sorting the box would break that.
    m_problemTypes = CFeedbackService(m_settings.serverAddress).GetProblemTypes(m_settings.productId);
    for (std::size_t i = 0; i < m_problemTypes.size(); ++i)
        m_types->InsertString(static_cast<int>(i), m_problemTypes[i].name);
    // Brings buttons, warnings and height in line with the picture list's starting state.
    SendMessage(WM_IMGLIST_CHANGED);
    return true;
}

// A width or height of zero leaves everything where it is. The picture list arranges its own
// content only after it has its new rectangle.
void CFeedbackDlg::Relayout(int W, int H)
{
    if (W <= 0 || H <= 0) return;
    for (const Placement& p : DialogLayout(W, H, m_pictures->GetShownCount() > 0))
        if (uikit::Window* control = GetDlgItem(p.id)) control->MoveWindow(p.rect);
    m_pictures->Layout();
    UpdateAddButtons();
}

void CFeedbackDlg::UpdateAddButtons()
{
    const bool room = m_pictures->GetShownCount() < CImgListCtrl::kMaxShown;
    Control(kIdScreenshot).EnableWindow(room);
    Control(kIdAddPicture).EnableWindow(room);
}

// The height changes only when the list turns from empty to filled or back: a second picture
// leaves it alone. The top left corner and the width stay as the user has them.
void CFeedbackDlg::OnPicturesChanged()
{
    UpdateAddButtons();
    HideWarnings();
    const bool empty = m_pictures->GetShownCount() == 0;
    if (empty == m_lastEmpty) return;
    // Noted before the window is resized, so a further notice for the same state stops at the
    // check above.
    m_lastEmpty = empty;
    if (!GetPeer()) {
        // Not on screen yet: the size it will open with.
        const uikit::Size size = GetInitialSize();
        const int height = std::max(ResizedHeight(size.cx, size.cy, empty), kMinimumSize.cy);
        SetInitialSize(uikit::Size{size.cx, height});
        Relayout(size.cx, height);
        return;
    }
    const uikit::Rect r = GetWindowRect();
    const int height = std::max(ResizedHeight(r.Width(), r.Height(), empty), kMinimumSize.cy);
    MoveWindow(uikit::Rect{r.left, r.top, r.right, r.top + height});
}

// Only takes warnings away; showing them is left to Validate. Either a text or one picture is
// enough for the content warning to go.
void CFeedbackDlg::HideWarnings()
{
    if (m_types->GetCurSel() >= 0) m_typeWarning->ShowWindow(false);
    if (!m_content->GetWindowText().IsEmpty() || m_pictures->GetShownCount() > 0) m_contentWarning->ShowWindow(false);
}

// Returns true only when it closes the dialog. Without a dependency text it never does, and with
// two or more matching windows the client counts as still there.
bool CFeedbackDlg::CheckClientGone()
{
    // Hidden for a screenshot, this dialog is no visible window, and the waits of that flow (the
    // clipboard's picture, a message box) handle events, this timer's too.
    if (m_settings.dependency.IsEmpty() || m_takingShot) return false;
    // Exactly one visible window holding the text: this dialog, whose title ends with it.
    if (os::bus::FindWindows(m_settings.dependency, os::bus::TitleMatch::Contains).size() != 1) return false;
    KillTimer(kTimerId);
    EndDialog(uikit::IDCANCEL);
    return true;
}

// m_takingShot is set before the dialog hides and cleared only after it shows again; otherwise
// CheckClientGone could count windows while this one is missing.
void CFeedbackDlg::OnScreenshot()
{
    m_takingShot = true;
    ShowWindow(false);
    const CString name = os::FormatLocalTime(L"%Y-%m-%d %H-%M-%S.bmp");
    // Emptied first, so that a picture found after the tool ends is not one copied earlier. If the
    // user takes none, the clipboard stays empty and nothing is added.
    uikit::Clipboard::Empty();
    // The system's program search, which begins with the tool's own folder and then follows PATH.
    const CString beside = os::GetProgramFolder() + kGlimpse;
    os::process::ProcessId pid = 0;
    if (os::process::Start(os::PathExists(beside) ? beside : CString(kGlimpse), {}, pid)) {
        os::process::Wait(pid, -1);
        const CString path = CString(kSnapshotFolder) + name;
        const uikit::Picture shot = uikit::Clipboard::GetPicture();
        if (!shot.IsEmpty()) {
            // A fresh installation has no snapshot folder yet.
            os::CreateDirectory(kSnapshotFolder);
            if (SaveBitmapFile(shot, path)) {
                std::this_thread::sleep_for(kAddDelay);
                CString added = path;
                // The message carries the address of a local string, so its receiver has to copy
                // the text and not keep the pointer.
                m_pictures->SendMessage(WM_IMGLIST_ADD, reinterpret_cast<uintptr_t>(&added));
            } else {
                uikit::MessageBox(kSnapshotNotSaved, kTitleWord, uikit::MB_OK);
            }
        }
    } else {
        uikit::MessageBox(kGlimpseFailed, kTitleWord, uikit::MB_OK);
    }
    ShowAndActivate();
    m_takingShot = false;
}

void CFeedbackDlg::OnAddPicture()
{
    uikit::OpenFileRequest request;
    request.filter = kOpenFilter;
    request.defaultExt = L"bmp";
    // The working folder, the tool's own, is where the dialog opens.
    const CString path = uikit::ChooseOpenFile(request);
    if (path.IsEmpty()) return;
    std::error_code error;
    const auto size = std::filesystem::file_size(os::text::ToUtf8(path), error);
    // The error is tested by itself because a failed file_size returns the largest value, which
    // becomes -1 in the cast and would pass the limit. A file of exactly kMaxPictureBytes is
    // accepted.
    if (error || static_cast<long long>(size) > kMaxPictureBytes) {
        uikit::MessageBox(kPictureTooLarge, kTitleWord, uikit::MB_OK);
        return;
    }
    // Without a separator both searches give -1, and Mid(0) keeps the whole path as the name.
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    m_pictures->AddPicture(path, path.Mid(slash + 1));
}

// Shows each warning or takes it away, then reads the answer from its visibility. The content is
// not looked at until a type is chosen.
bool CFeedbackDlg::Validate()
{
    m_typeWarning->ShowWindow(m_types->GetCurSel() < 0);
    if (m_typeWarning->IsWindowVisible()) return false;
    m_contentWarning->ShowWindow(m_content->GetWindowText().IsEmpty() && m_pictures->GetShownCount() == 0);
    return !m_contentWarning->IsWindowVisible();
}

// The uploads come first because the record carries the ids they return. The first refused picture
// ends it, and the record is not sent.
bool CFeedbackDlg::Submit(FeedbackRecord& record)
{
    CFeedbackService service(m_settings.serverAddress);
    for (const CString& path : m_pictures->GetPicturePaths()) {
        const CString id = service.UploadPicture(path);
        if (id.IsEmpty()) return false;
        record.attachments.push_back({path, id, 1});
    }
    return service.SubmitFeedback(record, m_settings);
}

// After a failure the dialog stays open with its input, so the user can submit again; only success
// closes it with IDOK.
void CFeedbackDlg::OnSubmit()
{
    if (!Validate()) return;
    FeedbackRecord record;
    const int chosen = m_types->GetCurSel();
    if (chosen >= 0 && chosen < static_cast<int>(m_problemTypes.size())) {
        record.type = m_problemTypes[static_cast<std::size_t>(chosen)].id;
        record.typeName = m_problemTypes[static_cast<std::size_t>(chosen)].name;
    }
    record.content = m_content->GetWindowText();
    record.contactInfo = m_contact->GetWindowText();
    // A refused picture fails the submission as a refused record does, with the same message.
    if (!Submit(record)) {
        uikit::MessageBox(kSubmitFailed, m_settings.title, uikit::MB_OK | uikit::MB_ICONWARNING);
        return;
    }
    uikit::MessageBox(kSubmitted, m_settings.title, uikit::MB_OK | uikit::MB_ICONINFORMATION);
    EndDialog(uikit::IDOK);
}

}  // namespace feedback
