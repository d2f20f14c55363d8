#pragma once

#include "uikit/Dialog.h"
#include "uikit/Prompter.h"

// Small helpers the dispatch dialogs share.
namespace WorkOrders {

// A quantity as the dispatch texts show it.
inline CString Two(double value) { return CString::Formatted(L"%.2f", value); }

// The standard box with caption "提示" and the exclamation icon.
inline void Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

}  // namespace WorkOrders
