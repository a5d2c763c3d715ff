#pragma once
// The renderer started headless for one command of the developer tool: the renderer's record
// set to the size (and the caller's other settings), a hidden window, g_pDXSystem initialised.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/held_diagnostics.h"  // HeldDiagnostics: a drawing command shows them when it fails
#include "platform/window/window.h"

class Options;

// The set-up of a command that draws (shot, capture, bench): SDL's offscreen video driver when
// there is no display to open a window on (so that no other driver is probed and complains on
// stderr), and SIGTERM and SIGINT as a request to stop that the frame loops answer.
void PrepareDrawingCommand();

// A drawing command that stopped at a request to end (SIGTERM, SIGINT) after `frames` frames:
// says so on stderr and returns the exit code, 128 + the signal's number.
int StoppedOnRequest(const std::string& command, long long frames);

// A drawing command's size: the renderer's memory grows with its pixels (about 75 bytes each), so
// it is bounded by a 4K screen's pixels.
inline constexpr int kMinSide = 16, kMaxSide = 4096;
inline constexpr long long kMaxPixels = 3840LL * 2160;
// "WxH" with both sides kMinSide to kMaxSide and at most kMaxPixels pixels.
bool ParseSize(const std::string& text, int& width, int& height);
// --size WxH and --language N (0 to 11), as every command that draws takes them.
void AddSizeOption(Options& options, int& width, int& height);
void AddLanguageOption(Options& options, long long& language);

class RenderSession {
 public:
  RenderSession() = default;
  ~RenderSession();
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;

  // The record (RendererRecord()) must already hold the size. False with the reason.
  bool Start(std::string& error);
  // The back buffer as the bytes of a PNG file; false with the reason.
  static bool BackBufferPng(std::vector<uint8_t>& png, int& width, int& height, std::string& why);
  win::GameWindow* window() { return window_.get(); }

 private:
  std::unique_ptr<win::GameWindow> window_;
};
