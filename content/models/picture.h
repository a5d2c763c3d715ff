#pragma once
// Base-colour pictures of the models: painting and encoding (Radiance HDR, or PNG for names
// starting with "__"). The archive entry a picture reference is read from is the picture
// loader's own renaming, MapImageNameForHdr.
#include <cstdint>
#include <string>
#include <vector>

#include "content/models/mesh.h"

struct Picture {
  Picture() = default;
  Picture(int w, int h, Vec3 fill = {});
  int width = 0, height = 0;
  std::vector<Vec3> pixels;  // display colours 0..1, row by row from the top

  Vec3& At(int x, int y) { return pixels[static_cast<size_t>(Wrap(y, height)) * width + Wrap(x, width)]; }
  Vec3 At(int x, int y) const { return pixels[static_cast<size_t>(Wrap(y, height)) * width + Wrap(x, width)]; }
  static int Wrap(int i, int n) { return ((i % n) + n) % n; }
};

// Whether the entry is read as PNG (the name starts with "__"); else as Radiance HDR.
bool PictureEntryIsPng(const std::string& reference);

std::vector<uint8_t> EncodeHdr(const Picture& picture);
std::vector<uint8_t> EncodePng(const Picture& picture);
// The file of a picture reference, encoded as its entry name says.
std::vector<uint8_t> EncodePictureEntry(const std::string& reference, const Picture& picture);

// Deterministic noise: a hash of integer coordinates and smooth tileable value noise.
float Hash01(int x, int y, int seed);
// Value noise over a grid of `cells` per picture side, tileable, 0..1.
float TileNoise(float x, float y, int cells, int seed);
// Sum of octaves of TileNoise, 0..1.
float TileFbm(float x, float y, int cells, int octaves, int seed);

// Flat colours for the small parts of a set of models: each colour gets a swatch of a small
// picture, and faces sample the swatch's centre.
class Palette {
 public:
  explicit Palette(std::string reference) : reference_(std::move(reference)) {}
  const std::string& reference() const { return reference_; }
  // A swatch mapping for the colour (the same colour gives the same swatch).
  Mapping Swatch(Vec3 colour);
  Picture Render() const;
  size_t size() const { return colours_.size(); }

 private:
  static constexpr int kSide = 8;   // swatches per row and column
  static constexpr int kCell = 16;  // pixels per swatch
  std::string reference_;
  std::vector<Vec3> colours_;
};
