#pragma once

#include <vector>

#include "uikit/ItemPaint.h"

namespace uikit {

// The texts a recording painter drew, in drawing order.
inline std::vector<CString> Texts(const std::vector<PaintOp>& ops)
{
    std::vector<CString> out;
    for (const auto& op : ops)
        if (op.kind == PaintOp::Text) out.push_back(op.text);
    return out;
}

}  // namespace uikit
