#pragma once
// Where text, pictures and images plug into the renderer: the renderer calls these in its
// initialisation, frame brackets and release. renderer_plugs_stub.cpp holds stand-ins (no text
// system) until the text-and-pictures unit defines them.
#include <string>

namespace gpu {
class Device;
class SwapChain;
}  // namespace gpu

// The language-change text object (made by a language change, released with the renderer).
struct TextObject;

// Builds the text system on the device; false when it cannot (the game then runs without 2-D).
bool InitializeTextSystem_DX11(gpu::Device* device, gpu::SwapChain* swapChain);
// (Re)creates the text format of the record's language; false when it cannot.
bool UpdateTextFormat();
// Whether the text system is up (its device context exists).
bool TextSystemAvailable();
// The colour and outline brushes of text drawing (white and black).
void CreateTextBrushes();
void ReleaseTextSystem_DX11();
void ReleaseTextObject(TextObject*& object);

// One line of outlined text, colour components 0 to 255.
void TextDraw(const std::string& text, int x, int y, int red, int green, int blue, int alpha);

// The 2-D phase of a frame over the back buffer.
enum class TextFrameBegin { Started, NoContext, Failed };
TextFrameBegin BeginTextFrame();
void EndTextFrame();
