// The graphics probe: a hidden OpenGL context asked for its maximum texture anisotropy.
#include <QGuiApplication>
#include <QLocale>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>

#include <cmath>

#include "tools/settings/tuner_app.h"

namespace {
// Returned when no OpenGL surface or context can be made. This keeps it distinct from 1, which
// means OpenGL works but offers no anisotropic filtering.
constexpr uint32_t kNoGlAnisotropy = 16;
constexpr unsigned kMaxTextureMaxAnisotropy = 0x84FF;  // GL_MAX_TEXTURE_MAX_ANISOTROPY(_EXT)
}  // namespace

uint32_t ProbeMaxAnisotropy() {
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return kNoGlAnisotropy;
  uint32_t result = 1;  // no anisotropic filtering at all
  const QSurfaceFormat f = context.format();
  // Anisotropic filtering is core from OpenGL 4.6, so the extension names are only checked for
  // older contexts.
  const bool core46 = f.majorVersion() > 4 || (f.majorVersion() == 4 && f.minorVersion() >= 6);
  if (core46 || context.hasExtension("GL_EXT_texture_filter_anisotropic") ||
      context.hasExtension("GL_ARB_texture_filter_anisotropic")) {
    float v = 0;
    context.functions()->glGetFloatv(kMaxTextureMaxAnisotropy, &v);
    // The float maximum is rounded to a whole factor. A value below 1, including the 0 left when
    // the query sets nothing, keeps the result at 1.
    if (v >= 1) result = static_cast<uint32_t>(std::lround(v));
  }
  context.doneCurrent();
  return result;
}

TunerEnvironment DetectEnvironment() {
  TunerEnvironment env;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Logical size times the device pixel ratio. For example, 1280x720 at a ratio of 1.5 gives
    // 1920x1080.
    const QSize s = screen->geometry().size() * screen->devicePixelRatio();  // in device pixels
    env.screenWidth = s.width();
    env.screenHeight = s.height();
  }
  env.localeName = QLocale::system().name().toStdString();
  env.maxAnisotropy = NormalizeMaxAnisotropy(ProbeMaxAnisotropy());
  return env;
}
