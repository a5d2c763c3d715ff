// Places of the run pages: shelves by height, space given back and used again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d2d/lru_cache.h"
#include "platform/d2d/shelf_packer.h"

namespace {

using Rect = ShelfPacker::Rect;

TEST(ShelfPacker, ShelvesByHeightAndSpaceGivenBack) {
  ShelfPacker p(100, 40);
  Rect a, b, c, d, e;
  ASSERT_TRUE(p.Allocate(60, 10, a));  // shelf 0: rows 0-15
  ASSERT_TRUE(p.Allocate(40, 12, b));  // same height class, beside it
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(b.x, 60);
  ASSERT_TRUE(p.Allocate(30, 20, c));  // another class: shelf 1 at row 16 (24 rows)
  EXPECT_EQ(c.y, 16);
  EXPECT_FALSE(p.Allocate(30, 10, d));  // shelf 0 full, no rows left
  EXPECT_FALSE(p.Allocate(101, 1, d));

  // Freed places join their neighbours: 60 + 40 free again takes a 100-wide rectangle.
  p.Free(a);
  EXPECT_FALSE(p.Allocate(100, 10, d));
  p.Free(b);
  ASSERT_TRUE(p.Allocate(100, 10, d));
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);

  // Empty shelves at the top go back to the area.
  p.Free(c);
  ASSERT_TRUE(p.Allocate(50, 24, e));
  EXPECT_EQ(e.y, 16);
  p.Free(d);
  p.Free(e);
  EXPECT_TRUE(p.empty());
  ASSERT_TRUE(p.Allocate(100, 40, d));  // the whole area again
}

TEST(ShelfPacker, EmptyShelvesAreCutToLowerHeightsAndJoinAgain) {
  ShelfPacker p(50, 48);
  Rect low, high, top, again, rest, big;
  ASSERT_TRUE(p.Allocate(50, 8, low));    // rows 0-7
  ASSERT_TRUE(p.Allocate(50, 24, high));  // rows 8-31
  ASSERT_TRUE(p.Allocate(50, 16, top));   // rows 32-47
  p.Free(high);
  ASSERT_TRUE(p.Allocate(40, 12, again));  // the 16-row shelf is full, no rows left: 16 of the empty 24
  EXPECT_EQ(again.y, 8);
  ASSERT_TRUE(p.Allocate(50, 8, rest));  // and the 8 rows left of it
  EXPECT_EQ(rest.y, 24);
  p.Free(again);
  p.Free(rest);
  ASSERT_TRUE(p.Allocate(50, 24, big));  // the two empty shelves are one again
  EXPECT_EQ(big.y, 8);
}

TEST(LruCache, EvictsTheOldestThatMayGoAndSaysSo) {
  LruCache<std::string, int> cache(3);
  std::vector<int> gone;
  cache.onEvict = [&](int& v) { gone.push_back(v); };
  cache.Insert("a", 1);
  cache.Insert("b", 2);
  cache.Insert("c", 3);
  EXPECT_TRUE(cache.EvictOldest([](int v) { return v != 1; }));  // "a" is oldest but stays
  EXPECT_EQ(cache.Find("b"), nullptr);
  cache.Insert("d", 4);
  cache.Insert("e", 5);  // beyond the capacity: the oldest goes
  EXPECT_EQ(cache.Find("a"), nullptr);
  EXPECT_FALSE(cache.EvictOldest([](int) { return false; }));
  EXPECT_EQ(gone, (std::vector<int>{2, 1}));
}

TEST(LruCache, InsertAtTheCapacityKeepsWhatMayNotGo) {
  LruCache<std::string, int> cache(2);
  std::vector<int> gone;
  cache.onEvict = [&](int& v) { gone.push_back(v); };
  auto notPinned = [](int v) { return v > 0; };  // negative values are in use
  cache.Insert("a", -1, notPinned);
  cache.Insert("b", -2, notPinned);
  cache.Insert("c", 3, notPinned);  // nothing may go: the cache grows
  EXPECT_EQ(cache.size(), 3u);
  ASSERT_NE(cache.Find("a"), nullptr);
  *cache.Find("a") = 1;
  *cache.Find("b") = 2;
  cache.Insert("d", 4, notPinned);  // back to the capacity, oldest first
  EXPECT_EQ(gone, (std::vector<int>{3, 1}));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_NE(cache.Find("b"), nullptr);
  EXPECT_NE(cache.Find("d"), nullptr);
}

}  // namespace
