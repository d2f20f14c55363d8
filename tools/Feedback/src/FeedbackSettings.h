#pragma once

#include <string>
#include <vector>

#include "os/CString.h"

namespace feedback {

// The title word: base of the window title and caption of the tool's messages.
inline const wchar_t* const kTitleWord = L"Feedback";
inline const wchar_t* const kDeploymentCloud = L"cloud";
inline const wchar_t* const kDeploymentEnterprise = L"enterprise";
inline const wchar_t* const kBadArgument = L"非法参数，启动失败!";
// Paths relative to the working folder, which the client sets to the tool's folder.
inline const wchar_t* const kConfigFile = L"./QuestionConfig.ini";
// Each ini value is read into 1024 characters.
constexpr int kConfigValueChars = 1024;

// What the client's argument and QuestionConfig.ini say: one record for the process.
struct CFeedbackSettings {
    CString serverAddress;
    CString client = L"客户端";
    CString version = L"版本";
    int productId = -1;
    CString company;
    CString userName;
    int epid = 0;
    CString cloudKey;
    CString address;     // only decides the deployment kind
    CString dependency;  // a fragment of the client window's title
    CString title;       // "Feedback " + dependency

    // The process's record, made on first use.
    static CFeedbackSettings& Instance();

    // Reads the assembled argument (JSON); false, the message shown, when it is not the client's
    // object of seven keys.
    bool ParseArgument(const std::string& text);
    // Reads the settings file and builds the title.
    void LoadConfig(const CString& file = kConfigFile);
};

// The command-line pieces after the program name as one argument: each loses one leading "-" or
// "/", they are joined with one blank (where the system split the unquoted text), and every "$"
// becomes a double quote. Empty when there are none.
std::string AssembleArgument(const std::vector<std::string>& pieces);

}  // namespace feedback
