#pragma once

#include <memory>
#include <vector>

#include "FeedbackLayout.h"
#include "FeedbackRecord.h"
#include "FeedbackSettings.h"
#include "ImgListCtrl.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace feedback {

inline const wchar_t* const kTypeWarning = L"请选择问题类型";
inline const wchar_t* const kContentPrompt = L"请输入反馈内容或添加图片";
inline const wchar_t* const kContactPrompt = L"QQ/邮箱/电话（选填）";
inline const wchar_t* const kSubmitted = L"提交成功，我们会尽快为您解决问题。";
inline const wchar_t* const kSubmitFailed = L"提交失败，请重新尝试！";
inline const wchar_t* const kGlimpseFailed = L"截图工具启动失败!";
inline const wchar_t* const kSnapshotNotSaved = L"截图保存失败!";
inline const wchar_t* const kPictureTooLarge = L"请选择小于2M的图片";
inline const wchar_t* const kSnapshotFolder = L"./snapshot/";
inline const wchar_t* const kOpenFilter =
    L"All Image Files|*.bmp;*.ico;*.gif;*.jpeg;*.jpg;*.png;*.tif;*.tiff|Windows Bitmap(*.bmp)|*.bmp|"
    L"Windows Icon(*.ico)|*.ico|Graphics Interchange Format (*.gif)|*.gif|JPEG File Interchange Format "
    L"(*.jpg)|*.jpg;*.jpeg|"
    L"Portable Network Graphics (*.png)|*.png|Tag Image File Format (*.tif)|*.tif;*.tiff||";
constexpr long long kMaxPictureBytes = 2097152;  // exactly 2 MiB is accepted

// The picture as a 24-bit BMP file (the clipboard's bitmap saved for the strip).
bool SaveBitmapFile(const uikit::Picture& picture, const CString& path);

// Dialog 102: the problem type, the text, the contact, up to four pictures, submit or cancel. It
// closes itself when the client's window (the dependency text in a visible title) has gone.
class CFeedbackDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 102;
    static constexpr unsigned kTimerId = 2000;
    static constexpr unsigned kTimerMs = 500;

    explicit CFeedbackDlg(const CFeedbackSettings& settings);
    ~CFeedbackDlg() override;

    void OnScreenshot();
    void OnAddPicture();
    void OnSubmit();
    void OnPicturesChanged();
    void HideWarnings();
    // The closing rule; true when it closed the dialog.
    bool CheckClientGone();
    // Places every control for a client area of W x H.
    void Relayout(int clientWidth, int clientHeight);

    uikit::ComboBox& Types() { return *m_types; }
    uikit::Edit& Content() { return *m_content; }
    uikit::Edit& Contact() { return *m_contact; }
    uikit::StaticText& Warning(int id) { return id == kIdTypeWarning ? *m_typeWarning : *m_contentWarning; }
    CImgListCtrl& Pictures() { return *m_pictures; }
    uikit::Window& Control(int id) { return *GetDlgItem(id); }
    const std::vector<ProblemType>& ProblemTypes() const { return m_problemTypes; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}  // Return is no command of this dialog

private:
    template <typename T>
    T* Add(std::unique_ptr<T> control);
    bool Validate();
    bool Submit(FeedbackRecord& record);
    void UpdateAddButtons();

    const CFeedbackSettings m_settings;
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    uikit::ComboBox* m_types = nullptr;
    uikit::StaticText* m_typeWarning = nullptr;
    uikit::StaticText* m_contentWarning = nullptr;
    uikit::Edit* m_content = nullptr;
    uikit::Edit* m_contact = nullptr;
    CImgListCtrl* m_pictures = nullptr;
    std::vector<ProblemType> m_problemTypes;
    bool m_lastEmpty = false;   // so the first change message shrinks the window once
    bool m_takingShot = false;  // hidden for a screenshot: not among the visible windows meanwhile
};

}  // namespace feedback
