/*
 * Holds the effect table as constant rows and turns the letter codes in those rows into device
 * descriptions. FindEffectRow looks up a row by id, and kShaderLoadOrder gives the order in which
 * the full effect load builds them. For each row, InputLayoutElements expands its layout code into
 * packed vertex elements. EffectSamplers expands its sampler code into up to two samplers, both
 * starting from MakeEffectSamplerDesc. Nothing here touches a device, and the only state is the
 * constant tables.
 */
#include "render/effect_table.h"

#include "render/device_objects.h"

namespace {

using gpu::Topology;
using L = LayoutCode;
using S = SamplerCode;
// kNone marks rows whose topology is left Undefined. The other aliases keep each row on one line.
constexpr Topology kNone = Topology::Undefined;
constexpr Topology TL = Topology::TriangleList;
constexpr Topology TS = Topology::TriangleStrip;
constexpr Topology PL = Topology::PointList;
constexpr Topology P3 = Topology::PatchList3;
// These are the program-file keys for the rows. Many rows share one of these string pointers.
constexpr const char* a = "main_dx11_0.hshl";
constexpr const char* b = "main_dx11_1.hshl";
constexpr const char* m = "main_dx11.hshl";
constexpr const char* s = "SpriteVS.hshl";

// id, name, key, VS, HS, DS, GS, PS, buffer bytes, default usage, topology, layout, samplers
const EffectRow kRows[] = {
    {0, "EFFECT_SHADOW_MAP_CREATE", m, 332, 0, 0, 0, 333, 496, true, kNone, L::M, S::A, 0, 0},
    {1, "EFFECT_SHADOW_MAP_RENDER", m, 334, 0, 0, 0, 335, 496, true, kNone, L::M, S::A, 0, 0},
    {2, "EFFECT_SPRITE", s, 341, 0, 0, 0, 342, 112, true, kNone, L::M, S::A, 0, 0},
    {3, "EFFECT_SPRITE_NO_TEXTURE", s, 341, 0, 0, 0, 342, 112, true, kNone, L::M, S::A, 0, 0},
    {4, "EFFECT_MESH", m, 339, 0, 0, 0, 340, 96, true, kNone, L::M, S::A, 0, 0},
    {5, "EFFECT_SNOW_PARTICLE", b, 343, 0, 0, 349, 344, 0, false, kNone, L::SP, S::A, 0, 0},
    {7, "EFFECT_SNOW_TESSELLATION", b, 400, 401, 402, 0, 403, 448, true, P3, L::MT, S::A, 0, 0},
    {9, "EFFECT_SNOW_CHARACTER", b, 404, 0, 0, 0, 405, 448, false, TL, L::MT, S::None, 0, 0},
    {10, "EFFECT_BRICK_WATER", a, 413, 414, 415, 0, 416, 720, false, P3, L::M, S::A, 0, 0},
    {11, "EFFECT_WATER_SURFACE", a, 417, 0, 0, 0, 418, 720, false, TL, L::M, S::A, 0, 0},
    {12, "EFFECT_FLOWING_WATERFALL", a, 419, 0, 0, 0, 421, 720, false, TL, L::M, S::None, 0, 0},
    {13, "EFFECT_BRICK_CHARACTER", a, 422, 0, 0, 0, 423, 0, false, TL, L::MT, S::B, 0, 0},
    {14, "EFFECT_WATER_DROPLET", a, 424, 0, 0, 425, 426, 720, false, PL, L::M, S::A, 0, 0},
    {15, "EFFECT_SCRAP_OBJECT", a, 450, 0, 0, 0, 451, 704, false, TL, L::M, S::A, 0, 0},
    {16, "EFFECT_SCRAP_PARTICLE", a, 452, 0, 0, 453, 454, 352, false, PL, L::XP, S::A, 0, 0},
    {17, "EFFECT_SCRAP_CHARACTER", a, 455, 0, 0, 0, 456, 704, false, TL, L::MT, S::A, 0, 0},
    {18, "EFFECT_SCRAP_GODRAY", a, 457, 0, 0, 0, 458, 288, false, TL, L::Q, S::None, 0, 0},
    {19, "EFFECT_OCCLUSION_MASK", a, 459, 0, 0, 0, 460, 16, false, TL, L::Q, S::None, 0, 0},
    {20, "EFFECT_ADDITIVE_DRAW", a, 461, 0, 0, 0, 462, 704, false, TL, L::Q, S::None, 0, 0},
    {21, "EFFECT_EDGE_GLOW", a, 463, 0, 0, 0, 464, 0, false, TL, L::Q, S::None, 0, 0},
    {22, "EFFECT_SKY_OBJECT", a, 550, 0, 0, 0, 551, 576, false, TL, L::MT, S::A, 0, 0},
    {23, "EFFECT_SKY_POSTPROCESS", a, 554, 0, 0, 0, 553, 32, false, TS, L::None, S::W, 0, 0},
    {24, "EFFECT_SKY_RING", a, 556, 0, 0, 0, 555, 352, false, TL, L::M, S::W, 0, 0},
    {25, "EFFECT_SKY_PARTICLE_SIM", a, 0, 0, 0, 0, 0, 48, false, kNone, L::None, S::LW, 557, 558},
    {26, "EFFECT_SKY_PARTICLE_DRAW", a, 559, 0, 0, 560, 561, 80, false, PL, L::None, S::W, 0, 0},
    {27, "EFFECT_SKY_OCCLUSION", a, 562, 0, 0, 0, 563, 64, false, TL, L::M, S::None, 0, 0},
    {28, "EFFECT_RUINS_TESSELLATION", a, 470, 471, 472, 0, 473, 560, false, P3, L::RI, S::B, 0, 0},
    {29, "EFFECT_RUINS_CHARACTER", a, 474, 0, 0, 0, 475, 560, false, TL, L::MT, S::A, 0, 0},
    {30, "EFFECT_RUINS_PUDDLE", a, 480, 0, 0, 0, 481, 624, false, TL, L::M, S::W, 0, 0},
    {31, "EFFECT_RUINS_PARTICLE", a, 477, 0, 0, 478, 479, 0, false, PL, L::RP, S::None, 0, 0},
    {32, "EFFECT_DARK_OBJECT", a, 600, 0, 0, 0, 601, 5776, false, TL, L::MTB, S::B, 0, 0},
    {33, "EFFECT_VELOCITY_MAP", a, 602, 0, 0, 0, 603, 192, false, kNone, L::P, S::None, 0, 0},
    {34, "EFFECT_MOTION_BLUR", a, 604, 0, 0, 0, 605, 16, false, kNone, L::None, S::LC, 0, 0},
    {35, "EFFECT_FULLSCREEN_DRAW", a, 606, 0, 0, 0, 607, 16, false, kNone, L::None, S::LC, 0, 0},
    {36, "EFFECT_ACCUMULATION_SHADER", a, 608, 0, 0, 0, 609, 16, false, kNone, L::Q4, S::LC, 0, 0},
    {37, "EFFECT_CRYSTAL_OBJECT", a, 650, 651, 652, 0, 653, 1072, false, P3, L::MT, S::A, 0, 0},
    {38, "EFFECT_CRYSTAL_CHARACTER", a, 654, 0, 0, 0, 655, 1072, false, TL, L::MT, S::A, 0, 0},
    {39, "EFFECT_BLOOM_EXTRACT", a, 656, 0, 0, 0, 657, 16, false, TL, L::None, S::LC, 0, 0},
    {40, "EFFECT_GAUSSIAN_BLUR_H", a, 656, 0, 0, 0, 658, 16, false, TL, L::None, S::LB, 0, 0},
    {41, "EFFECT_GAUSSIAN_BLUR_V", a, 656, 0, 0, 0, 659, 16, false, TL, L::None, S::LB, 0, 0},
    {42, "EFFECT_BLOOM_COMBINE", a, 656, 0, 0, 0, 660, 0, false, TL, L::None, S::LC, 0, 0},
    {43, "EFFECT_LIGHTSHAFT_MASK", a, 656, 0, 0, 0, 665, 16, false, TL, L::None, S::LC, 0, 0},
    {44, "EFFECT_RADIAL_BLUR", a, 656, 0, 0, 0, 666, 16, false, TL, L::None, S::LC, 0, 0},
    {45, "EFFECT_CAUSTICS", a, 667, 0, 0, 0, 668, 144, false, TL, L::M, S::LW, 0, 0},
    {47, "EFFECT_UNDERWATER_OBJECT", a, 700, 0, 0, 0, 701, 512, false, TL, L::MT, S::A, 0, 0},
    {48, "EFFECT_UNDERWATER_CHARACTER", a, 709, 0, 0, 0, 710, 512, false, TL, L::MT, S::A, 0, 0},
    {49, "EFFECT_UNDERWATER_KELP", a, 702, 0, 0, 0, 703, 512, false, TS, L::K, S::None, 0, 0},
    {50, "EFFECT_UNDERWATER_PARTICLE", a, 704, 0, 0, 705, 706, 96, false, PL, L::UP, S::None, 0, 0},
    {51, "EFFECT_UNDERWATER_POSTEFFECT", a, 707, 0, 0, 0, 708, 96, false, TL, L::Q, S::None, 0, 0},
};

using gpu::Format;
using gpu::InputClassification;
constexpr InputClassification V = InputClassification::PerVertex;
constexpr InputClassification I = InputClassification::PerInstance;
// These formats are named by float count: F1 holds one 32-bit float and F4 holds four, so F1 is 4
// bytes, F2 8, F3 12 and F4 16 in the offsets below.
constexpr Format F1 = Format::R32_FLOAT, F2 = Format::R32G32_FLOAT, F3 = Format::R32G32B32_FLOAT,
                 F4 = Format::R32G32B32A32_FLOAT;

}  // namespace

// Each of the 49 ids that has a row appears here exactly once. Ids 6, 8 and 46 have no row and
// never appear. The order mostly runs from the highest ids down, with 1, 0 and 4 coming last.
const int kShaderLoadOrder[kLoadedEffectCount] = {47, 48, 49, 50, 51, 45, 43, 44, 39, 40, 41, 42, 37, 38, 36, 35, 33,
                                                  34, 32, 28, 29, 30, 31, 25, 26, 27, 24, 23, 22, 21, 20, 18, 19, 17,
                                                  16, 15, 14, 13, 10, 11, 12, 9,  5,  7,  2,  3,  1,  0,  4};

// This is a linear scan of the row table. Ids are unique, so the first match is the only one. The
// pointer returned points into static storage and stays valid for the whole program.
const EffectRow* FindEffectRow(int id) {
  for (const EffectRow& r : kRows)
    if (r.id == id) return &r;
  return nullptr;
}

// Elements are appended in the order the shaders read them. Offsets are packed byte offsets with
// no padding, so each layout's stride is its last offset plus that element's size.
std::vector<gpu::InputElementDesc> InputLayoutElements(LayoutCode layout) {
  std::vector<gpu::InputElementDesc> e;
  auto add = [&](const char* name, uint32_t index, Format f, uint32_t slot, uint32_t offset, InputClassification c) {
    // The last field is the instance step rate: 1 for per-instance data and 0 for per-vertex data.
    // Direct3D 11 requires 0 for per-vertex elements.
    e.push_back({name, index, f, slot, offset, c, c == I ? 1u : 0u});
  };
  // This is the shared mesh start: position at 0, normal at 12 and texcoord at 24, 32 bytes in
  // all. Layout MT adds a tangent to make 44 bytes, and MTB adds a binormal at 44 to make 56
  // bytes.
  auto mesh = [&] {
    add("POSITION", 0, F3, 0, 0, V);
    add("NORMAL", 0, F3, 0, 12, V);
    add("TEXCOORD", 0, F2, 0, 24, V);
  };
  switch (layout) {
    // No elements are added, so the vector comes back empty.
    case L::None: break;
    case L::M: mesh(); break;
    case L::MT: mesh(); add("TANGENT", 0, F3, 0, 32, V); break;
    case L::MTB:
      mesh();
      add("TANGENT", 0, F3, 0, 32, V);
      add("BINORMAL", 0, F3, 0, 44, V);
      break;
    case L::RI:
      mesh();
      add("TANGENT", 0, F3, 0, 32, V);
      // The per-instance world matrix comes from slot 1 as four float4 rows. INSTANCE_WORLD 0 to 3
      // sit at offsets 0, 16, 32 and 48, which is 64 bytes per instance.
      for (uint32_t i = 0; i < 4; ++i) add("INSTANCE_WORLD", i, F4, 1, i * 16, I);
      break;
    case L::SP:
      // The turbulence value at offset 68 ends the vertex at 72 bytes.
      add("POSITION", 0, F3, 0, 0, V);
      add("SIZE", 0, F2, 0, 12, V);
      add("COLOR", 0, F4, 0, 20, V);
      add("VELOCITY", 0, F3, 0, 36, V);
      add("AGE", 0, F1, 0, 48, V);
      add("LIFETIME", 0, F1, 0, 52, V);
      add("INITPOSITION", 0, F3, 0, 56, V);
      add("TURBULENCE", 0, F1, 0, 68, V);
      break;
    case L::XP:
      // The lifetime value at offset 36 ends this vertex at 40 bytes.
      add("POSITION", 0, F3, 0, 0, V);
      add("COLOR", 0, F4, 0, 12, V);
      add("PSIZE", 0, F1, 0, 28, V);
      add("AGE", 0, F1, 0, 32, V);
      add("LIFETIME", 0, F1, 0, 36, V);
      break;
    case L::RP:
      // The uint TYPE at offset 40 ends the vertex at 44 bytes. It is the only element in the
      // table that is not a float.
      add("POSITION", 0, F3, 0, 0, V);
      add("VELOCITY", 0, F3, 0, 12, V);
      add("AGE", 0, F1, 0, 24, V);
      add("LIFETIME", 0, F1, 0, 28, V);
      add("SIZE", 0, F1, 0, 32, V);
      add("TURBULENCE", 0, F1, 0, 36, V);
      add("TYPE", 0, Format::R32_UINT, 0, 40, V);
      break;
    case L::Q:
      // The quad vertex is 20 bytes: a float3 position followed by a float2 texcoord at offset 12.
      add("POSITION", 0, F3, 0, 0, V);
      add("TEXCOORD", 0, F2, 0, 12, V);
      break;
    case L::Q4:
      // This layout uses a four-component position, which pushes the texcoord to offset 16 for a
      // 24-byte vertex.
      add("POSITION", 0, F4, 0, 0, V);
      add("TEXCOORD", 0, F2, 0, 16, V);
      break;
    case L::P: add("POSITION", 0, F3, 0, 0, V); break;
    case L::K:
      // Both elements are per instance in slot 0, and there is no per-vertex element. Each
      // instance supplies a 12-byte position and an 8-byte size.
      add("INST_POSITION", 0, F3, 0, 0, I);
      add("INST_SIZE", 0, F2, 0, 12, I);
      break;
    case L::UP:
      // The life value at offset 32 ends this vertex at 36 bytes.
      add("POSITION", 0, F3, 0, 0, V);
      add("VELOCITY", 0, F3, 0, 12, V);
      add("SIZE", 0, F2, 0, 24, V);
      add("LIFE", 0, F1, 0, 32, V);
      break;
  }
  return e;
}

// The common fields are wrap addressing on all three axes, no mip bias, comparison Never and a
// zero border. The LOD range runs from 0 to the largest float, so no mip level is clamped away.
// For example, an index of 3 gives maxAnisotropy 1 << 3 = 8, while 0 or 5 fall through to linear
// filtering with maxAnisotropy 1.
gpu::SamplerDesc MakeEffectSamplerDesc(int anisotropyIndex) {
  gpu::SamplerDesc d;
  if (anisotropyIndex >= 1 && anisotropyIndex <= 4) {
    d.filter = gpu::Filter::ANISOTROPIC;
    d.maxAnisotropy = 1u << anisotropyIndex;
  } else {
    d.filter = gpu::Filter::MIN_MAG_MIP_LINEAR;
    d.maxAnisotropy = 1;
  }
  d.addressU = d.addressV = d.addressW = gpu::AddressMode::Wrap;
  d.mipLODBias = 0;
  d.comparisonFunc = gpu::ComparisonFunc::Never;
  for (float& c : d.borderColor) c = 0;
  d.minLOD = 0;
  d.maxLOD = gpu::kFloatMax;
  return d;
}

// Both samplers start as the setting-dependent texture sampler, so set W returns exactly that
// sampler with has1 false. When has1 is false, s1 is still written but carries no meaning. Set
// None also fills s0 even though has0 is false.
void EffectSamplers(SamplerCode code, int anisotropyIndex, gpu::SamplerDesc& s0, bool& has0, gpu::SamplerDesc& s1,
                    bool& has1) {
  has0 = code != S::None;
  has1 = false;
  s0 = MakeEffectSamplerDesc(anisotropyIndex);
  s1 = s0;
  switch (code) {
    case S::None:
    case S::W: break;
    // Sampler 1 keeps s0's wrap addressing and LOD range. It switches to comparison filtering with
    // LessEqual, so a sample returns the result of a depth comparison rather than a texel.
    case S::A:
      has1 = true;
      s1.filter = gpu::Filter::COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
      s1.comparisonFunc = gpu::ComparisonFunc::LessEqual;
      break;
    case S::B:
      has1 = true;
      // Starting from a default description, rather than from s0, keeps the anisotropy setting out
      // of this sampler. Border addressing with a border of 1 makes lookups outside the texture
      // compare against 1. A maxLOD of 0 limits sampling to mip 0.
      s1 = gpu::SamplerDesc{};
      s1.filter = gpu::Filter::COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
      s1.addressU = s1.addressV = s1.addressW = gpu::AddressMode::Border;
      for (float& c : s1.borderColor) c = 1;
      s1.comparisonFunc = gpu::ComparisonFunc::LessEqual;
      s1.mipLODBias = 0;
      s1.maxAnisotropy = 0;
      s1.minLOD = 0;
      s1.maxLOD = 0;
      break;
    // These three sets replace s0 with a linear sampler and ignore the anisotropy index. has1
    // stays false.
    case S::LC: s0 = devobj::LinearSampler(gpu::AddressMode::Clamp); break;
    case S::LB: s0 = devobj::LinearSampler(gpu::AddressMode::Border); break;
    case S::LW: s0 = devobj::LinearSampler(gpu::AddressMode::Wrap); break;
  }
}
