#pragma once
// What the GL backend needs from the window that owns the OpenGL context.
namespace gpu {

class GlHost {
 public:
  virtual ~GlHost() = default;
  // Makes the context current on the calling thread; false when it is current on another one
  // or gone.
  virtual bool MakeCurrent() = 0;
  virtual void ReleaseCurrent() = 0;
  virtual bool IsCurrent() const = 0;
  // False once the context has been destroyed: objects released later free nothing.
  virtual bool ContextAlive() const = 0;
  virtual void SwapBuffers() = 0;
  virtual void DrawableSize(int& width, int& height) const = 0;
  virtual void SetSwapInterval(int interval) = 0;
};

// A host that announces its end (UnregisterGlHost, before it is destroyed) is never touched
// again, so objects released after a window has gone leave it alone. RegisterGlHost announces a
// (new) host at that address; a host that announces nothing counts as alive.
void RegisterGlHost(GlHost* host);
void UnregisterGlHost(GlHost* host);
bool GlHostAlive(const GlHost* host);

}  // namespace gpu
