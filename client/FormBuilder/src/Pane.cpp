#include "FormBuilder/Frames.h"

namespace AutoUI {

IDialog* CreateFloatPane(CWnd*, unsigned) { return nullptr; }

}  // namespace AutoUI
