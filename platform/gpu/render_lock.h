#pragma once
// The render lock: a recursive lock that also hands the one GL context to the thread holding
// it. Taking it makes the context current on the calling thread (waiting while another thread
// still has it current); giving it up for the last time releases the context again.
//
// Work outside the lock (the main thread, while no other thread renders) makes the context
// current by itself and keeps it; such a thread gives the context back the next time it takes
// and gives up the lock, or through ReleaseContext (the frame's end does). A thread that waits
// for the context lets go of the mutex meanwhile, so holders of the bare mutex (mutex()) keep
// working and nothing deadlocks; the wait ends when the context's holder gives it back.
#include <atomic>
#include <mutex>

namespace gpu {

class GlHost;

class RenderLock {
 public:
  // The context that follows the lock; null detaches it (the lock still serialises).
  void Attach(GlHost* host) { host_.store(host); }
  GlHost* host() const { return host_.load(); }

  void lock();
  void unlock();
  bool try_lock();

  // Gives the context up on this thread if it is current here and the lock is not held.
  void ReleaseContext();

  // The bare mutex, for code that only needs to keep the lock's users out while it works on the
  // device (the context then follows the work itself).
  std::recursive_mutex& mutex() { return mutex_; }

 private:
  void TakeContext();
  std::recursive_mutex mutex_;
  std::atomic<GlHost*> host_{nullptr};
};

}  // namespace gpu
