#pragma once
// Places rectangles in a fixed area in shelves: rows as high as the rectangle rounded up to
// kShelfStep, filled from the left. A place given back becomes free again (joined with the free
// space beside it); an empty shelf joins the empty shelves beside it and can be cut to any lower
// height, and empty shelves at the top give their rows back.
#include <vector>

class ShelfPacker {
 public:
  static constexpr int kShelfStep = 8;
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };

  ShelfPacker(int width, int height) : width_(width), height_(height) {}

  // A place for a width x height rectangle; false when none is free.
  bool Allocate(int width, int height, Rect& out);
  // Gives back a place that Allocate returned.
  void Free(const Rect& r);
  // Nothing is placed.
  bool empty() const { return placed_ == 0; }

 private:
  struct Span {
    int x, width;
  };
  struct Shelf {
    int y, height;
    int placed;
    std::vector<Span> free;  // by x, never touching
  };
  bool TakeFrom(Shelf& s, int width, int height, Rect& out);

  int width_, height_;
  int top_ = 0;  // the first row no shelf holds
  int placed_ = 0;
  std::vector<Shelf> shelves_;  // by y
};
