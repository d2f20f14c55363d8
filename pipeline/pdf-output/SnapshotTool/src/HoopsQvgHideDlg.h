#pragma once

#include "QVSmartGraph/QVSmartGraph.h"

namespace SnapshotTool {

// The hidden dialog the graphics view draws into: never shown, so only its size is kept (what
// the view's window handle points to). Its template is 289 x 148 dialog units in "MS Shell Dlg"
// 8 pt, whose base units are 6 x 13 pixels.
class CHoopsQvgHideDlg {
public:
    static constexpr int kTemplateWidthDlu = 289, kTemplateHeightDlu = 148;
    static constexpr int kBaseUnitX = 6, kBaseUnitY = 13;

    CHoopsQvgHideDlg() : size_{kTemplateWidthDlu * kBaseUnitX / 4, kTemplateHeightDlu * kBaseUnitY / 8} {}
    void* Window() { return &size_; }
    // Resized in place, staying hidden.
    void Resize(int width, int height) { size_ = {width, height}; }
    const QVSG::WindowSize& Size() const { return size_; }
    bool Visible() const { return false; }

private:
    QVSG::WindowSize size_;
};

}  // namespace SnapshotTool
