/*
 * Packs rectangles into shelves kept sorted by y. Allocate rounds the height up to a row height,
 * then tries occupied shelves of exactly that height, then the shortest empty shelf that is tall
 * enough (splitting off the rows it does not need), then new rows above top_. Free puts the width
 * back into the shelf's sorted span list, joining touching spans. Once a shelf is empty it merges
 * with its empty neighbours, and an empty top shelf returns its rows.
 */
#include "platform/d2d/shelf_packer.h"

#include <algorithm>

// First fit in x order: the rectangle takes the left end of a span, and a span used up is removed,
// so no zero-width span remains. The height is not checked here because callers pass only shelves
// of at least rowHeight.
bool ShelfPacker::TakeFrom(Shelf& s, int width, int height, Rect& out) {
  for (size_t i = 0; i < s.free.size(); ++i) {
    Span& span = s.free[i];
    if (span.width < width) continue;
    out = {span.x, s.y, width, height};
    span.x += width;
    span.width -= width;
    if (span.width == 0) s.free.erase(s.free.begin() + static_cast<std::ptrdiff_t>(i));
    ++s.placed;
    ++placed_;
    return true;
  }
  return false;
}

bool ShelfPacker::Allocate(int width, int height, Rect& out) {
  if (width <= 0 || height <= 0 || width > width_ || height > height_) return false;
  // Rounds up to a multiple of kShelfStep: a height of 10 gives 16, 20 gives 24, and 16 stays 16.
  const int rowHeight = (height + kShelfStep - 1) / kShelfStep * kShelfStep;
  for (Shelf& s : shelves_)
    if (s.placed > 0 && s.height == rowHeight && TakeFrom(s, width, height, out)) return true;
  // The lowest empty shelf that is high enough, cut to the height; else new rows at the top.
  size_t best = shelves_.size();
  // Ties keep the first empty shelf, which is the lowest in y.
  for (size_t i = 0; i < shelves_.size(); ++i)
    if (shelves_[i].placed == 0 && shelves_[i].height >= rowHeight &&
        (best == shelves_.size() || shelves_[i].height < shelves_[best].height))
      best = i;
  if (best < shelves_.size()) {
    Shelf& s = shelves_[best];
    if (s.height > rowHeight) {
      // The unused rows become an empty shelf right after this one, so shelves_ stays sorted by y.
      const Shelf rest{s.y + rowHeight, s.height - rowHeight, 0, {{0, width_}}};
      s.height = rowHeight;
      shelves_.insert(shelves_.begin() + static_cast<std::ptrdiff_t>(best) + 1, rest);
    }
    return TakeFrom(shelves_[best], width, height, out);
  }
  if (top_ + rowHeight > height_) return false;
  shelves_.push_back({top_, rowHeight, 0, {{0, width_}}});
  top_ += rowHeight;
  return TakeFrom(shelves_.back(), width, height, out);
}

void ShelfPacker::Free(const Rect& r) {
  // The binary search relies on shelves_ being sorted by y. A rectangle that matches no shelf
  // start, or that lies in a shelf with nothing placed, is ignored.
  auto shelf = std::lower_bound(shelves_.begin(), shelves_.end(), r.y, [](const Shelf& s, int y) { return s.y < y; });
  if (shelf == shelves_.end() || shelf->y != r.y || shelf->placed == 0) return;
  std::vector<Span>& free = shelf->free;
  auto next = std::lower_bound(free.begin(), free.end(), r.x, [](const Span& s, int x) { return s.x < x; });
  Span joined{r.x, r.width};
  // For example, with the span {60, 40} free, freeing {0, 60} finds that span starting at 0 + 60,
  // and the two join as {0, 100}.
  if (next != free.end() && next->x == r.x + r.width) {
    joined.width += next->width;
    next = free.erase(next);
  }
  if (next != free.begin() && std::prev(next)->x + std::prev(next)->width == r.x) {
    std::prev(next)->width += joined.width;
  } else {
    free.insert(next, joined);
  }
  --placed_;
  if (--shelf->placed > 0) return;
  // An empty shelf joins the empty shelves beside it; empty shelves at the top give their rows back.
  auto after = std::next(shelf);
  if (after != shelves_.end() && after->placed == 0) {
    shelf->height += after->height;
    shelves_.erase(after);
  }
  // After this erase, `shelf` is not used again.
  if (shelf != shelves_.begin() && std::prev(shelf)->placed == 0) {
    std::prev(shelf)->height += shelf->height;
    shelves_.erase(shelf);
  }
  // Empty neighbours have already been merged, so one pop removes the empty rows at the top.
  if (!shelves_.empty() && shelves_.back().placed == 0) {
    top_ = shelves_.back().y;
    shelves_.pop_back();
  }
}
