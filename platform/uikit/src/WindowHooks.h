#pragma once

#include <cstdint>
#include <memory>

class wxKeyEvent;
class wxWindow;

namespace uikit {

class Button;
class Window;
class WindowHook;

// What Window.cpp asks of the hook chains (WindowInput.cpp).
namespace hooks {
// Whether the window has a hook (else SendMessage runs its own handling alone).
bool HasHooks(const Window* window);
// The message through the window's chain; *reachedOwn (when given) tells whether it reached the
// window's own handling at the chain's end.
std::intptr_t Dispatch(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam, bool* reachedOwn);
// The window is going: its hooks are unhooked, its capture and cursor forgotten.
void WindowGone(Window* window);
// The window got a peer: a hooked window's peer delivers its input through the chain.
void PeerAttached(Window* window, wxWindow* peer);
// A token that turns null when the window goes (for work queued on a peer whose destruction the
// toolkit defers).
std::weak_ptr<Window*> AliveToken(Window& window);
// A button given a look (ButtonLook.h) is drawn by the kit: its peer, null for the others; and the
// look forgotten when the button goes.
wxWindow* BuildLookedButton(Button& button, wxWindow* parentPeer);
void ForgetButtonLook(Window* window);
// The virtual key of a key event (0: a key the kit does not name).
unsigned VirtualKeyOf(const wxKeyEvent& e);
}  // namespace hooks

}  // namespace uikit
