/*
 * Implements RenderLock: lock and try_lock take the recursive mutex and, on a thread's outermost
 * entry, make the attached GL context current; the matching outermost unlock releases it.
 * TakeContext keeps retrying MakeCurrent, giving the mutex up for a millisecond between tries.
 */
#include "platform/gpu/render_lock.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/gpu/gl_host.h"

namespace gpu {

namespace {
// Nesting depth of the calling thread, shared by every RenderLock used on it.
thread_local int t_depth = 0;
}

void RenderLock::TakeContext() {
  GlHost* h = host_.load();
  if (!GlHostAlive(h) || !h->ContextAlive() || h->IsCurrent()) return;
  auto start = std::chrono::steady_clock::now();
  bool warned = false;
  while (!h->MakeCurrent()) {
    if (!GlHostAlive(h) || !h->ContextAlive()) return;
    // Warns once, after two seconds of waiting.
    if (!warned && std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) {
      std::fputs("render lock: waiting for another thread to give the GL context up\n", stderr);
      warned = true;
    }
    // Held once here (the outermost section): let the holder of the context, which may be
    // waiting for the mutex, go on meanwhile.
    mutex_.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mutex_.lock();
  }
}

void RenderLock::lock() {
  mutex_.lock();
  if (++t_depth == 1) TakeContext();
}

bool RenderLock::try_lock() {
  if (!mutex_.try_lock()) return false;
  if (++t_depth == 1) TakeContext();
  return true;
}

void RenderLock::unlock() {
  // Only the outermost unlock gives the context back, and only if it is current on this thread.
  if (--t_depth == 0) {
    GlHost* h = host_.load();
    if (GlHostAlive(h) && h->ContextAlive() && h->IsCurrent()) h->ReleaseCurrent();
  }
  mutex_.unlock();
}

void RenderLock::ReleaseContext() {
  // Does nothing while this thread is inside a locked section; the outermost unlock releases the
  // context then.
  if (t_depth != 0) return;
  GlHost* h = host_.load();
  if (GlHostAlive(h) && h->ContextAlive() && h->IsCurrent()) h->ReleaseCurrent();
}

}  // namespace gpu
