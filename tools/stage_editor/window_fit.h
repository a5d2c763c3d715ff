#pragma once
// Where a resizable top-level window goes so that its frame stays inside the screen's free area.
// Plain numbers: the dialog measures the window manager's frame and applies the result.

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The frame the window manager draws round the client area (all 0 without one).
struct FrameMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The client rectangle of a window whose client is now `client`, that should be `want` wide and
// high at most, with `frame` round it, inside `area`: never larger than fits with its frame,
// and moved only as far as needed to bring the whole frame inside (the top-left corner first).
ScreenRect FitWindow(const ScreenRect& client, int wantWidth, int wantHeight, const FrameMargins& frame,
                     const ScreenRect& area);
