// Stand-ins for the text and picture system (see renderer_plugs.h): no text system.
#include "render/renderer_plugs.h"

bool InitializeTextSystem_DX11(gpu::Device*, gpu::SwapChain*) { return false; }
bool UpdateTextFormat() { return false; }
bool TextSystemAvailable() { return false; }
void CreateTextBrushes() {}
void ReleaseTextSystem_DX11() {}
void ReleaseTextObject(TextObject*& object) { object = nullptr; }
void TextDraw(const std::string&, int, int, int, int, int, int) {}
TextFrameBegin BeginTextFrame() { return TextFrameBegin::NoContext; }
void EndTextFrame() {}
