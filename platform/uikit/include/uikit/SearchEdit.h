#pragma once

#include "uikit/BitmapButton.h"
#include "uikit/Controls.h"

namespace uikit {

// A single-line search box with a clear button at its inner right end (the design's search edit
// with its bitmap button child). The button stays hidden until the owner shows a search
// (SetSearchShown); clicking it, or emptying the text while a search shows, hides it again and posts
// the owner's cleared message (both parameters 0) to the box's parent.
class KVX_API SearchEdit : public Edit {
public:
    SearchEdit(int id, int buttonId, unsigned clearedMessage);
    // Makes the clear button over the box's right end: the box's rectangle in its parent's client
    // pixels, the button's picture and its picture while the pointer is over it. The button is a
    // sibling of the box (a text box takes no children on screen), sized to its picture, hidden.
    bool CreateClearButton(const Rect& boxRect, const Picture& normal, const Picture& hover);
    BitmapButton& GetClearButton() { return m_clear; }
    // The owner ran a search with a non-empty text: the flag is set and the button shows.
    void SetSearchShown(bool shown);
    bool IsSearchShown() const { return m_searchShown; }
    // Virtual so an owner's subclass may add to it; runs for the button's click.
    virtual void OnClearClicked();

    bool OnCommand(int id) override;

protected:
    // On screen the button follows the box wherever a line lays the box out.
    wxWindow* BuildPeer(wxWindow* parentPeer) override;

private:
    void Cleared();
    // The button at the box's right end, for the box's rectangle in its parent's client pixels.
    void PlaceClearButton(const Rect& boxRect);
    BitmapButton m_clear;
    unsigned m_clearedMessage;
    bool m_searchShown = false;
};

}  // namespace uikit
