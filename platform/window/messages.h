#pragma once
// Window messages and key state without a window system, so the game's handlers and the pump's
// rules are tested headless.
#include <cstddef>
#include <cstdint>
#include <deque>

namespace win {

// Virtual-key numbers (the usual values; letters and digits are their ASCII codes).
enum VirtualKey : int {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04,
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E,
  VK_F1 = 0x70, VK_F12 = 0x7B,
};
inline constexpr int kKeyCount = 256;

enum class MessageType : uint8_t {
  Close,         // the close box
  LButtonDown, LButtonUp, RButtonDown, RButtonUp, MButtonDown, MButtonUp,
  MouseWheel,    // wheelDelta: 120 per notch, positive away from the user
  MouseMove,
  MouseLeave,
  Activate,      // activation: Inactive, Active or ClickActive
  KeyDown, KeyUp,
};
enum class Activation : uint8_t { Inactive, Active, ClickActive };

struct WindowMessage {
  MessageType type = MessageType::MouseMove;
  int x = 0, y = 0;  // cursor in client pixels (mouse messages)
  int wheelDelta = 0;
  Activation activation = Activation::Active;
  int key = 0;  // virtual key (key messages)
  // Button-down messages of the window: the number of the press among the button's presses (0:
  // not counted), and whether the game had already read that press (GetAsyncKeyState, or
  // ForgetKeyPresses) when the message was handed on.
  uint32_t press = 0;
  bool pressRead = false;
};

// Messages waiting for dispatch, one taken per frame. A mouse move that follows a mouse move
// replaces it, so motion never piles up behind the frames; every other message keeps its place.
class MessageQueue {
 public:
  void Post(const WindowMessage& m);
  bool Take(WindowMessage& m);
  bool empty() const { return queue_.empty(); }
  size_t size() const { return queue_.size(); }
  void Clear() { queue_.clear(); }

 private:
  std::deque<WindowMessage> queue_;
};

// The key state that the game polls: held now, and pressed since the last query.
class InputLatches {
 public:
  void Press(int key);
  void Release(int key);
  // 0x8000 while held, | 1 when pressed since the last query of this key (cleared by the query).
  int16_t AsyncKeyState(int key);
  bool Held(int key) const;
  // Losing the focus lets every key go (nothing stays held behind the player's back).
  void ReleaseAll();
  // Every key's "pressed since the last query" mark is taken back, as a query of each would.
  void ForgetPresses();

 private:
  bool held_[kKeyCount] = {};
  bool pressed_[kKeyCount] = {};
};

}  // namespace win
