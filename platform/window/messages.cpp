/*
 * Implements the mouse-move merging of the message queue and the per-key latches the game polls.
 */
#include "platform/window/messages.h"

namespace win {

void MessageQueue::Post(const WindowMessage& m) {
  // Only a move directly behind another move is replaced, so a move that follows a click is queued
  // anew.
  if (m.type == MessageType::MouseMove && !queue_.empty() && queue_.back().type == MessageType::MouseMove) {
    queue_.back() = m;
    return;
  }
  queue_.push_back(m);
}

bool MessageQueue::Take(WindowMessage& m) {
  if (queue_.empty()) return false;
  m = queue_.front();
  queue_.pop_front();
  return true;
}

void InputLatches::Press(int key) {
  // Key 0, which unmapped keys and buttons become, is dropped along with numbers outside the
  // table.
  if (key <= 0 || key >= kKeyCount) return;
  held_[key] = true;
  pressed_[key] = true;
}

void InputLatches::Release(int key) {
  if (key <= 0 || key >= kKeyCount) return;
  held_[key] = false;
}

int16_t InputLatches::AsyncKeyState(int key) {
  if (key <= 0 || key >= kKeyCount) return 0;
  // A press and release before any query gives 1, so a quick tap is still reported once.
  int v = (held_[key] ? 0x8000 : 0) | (pressed_[key] ? 1 : 0);
  pressed_[key] = false;
  return static_cast<int16_t>(v);
}

bool InputLatches::Held(int key) const { return key > 0 && key < kKeyCount && held_[key]; }

void InputLatches::ReleaseAll() {
  for (bool& h : held_) h = false;
}

void InputLatches::ForgetPresses() {
  for (bool& p : pressed_) p = false;
}

}  // namespace win
