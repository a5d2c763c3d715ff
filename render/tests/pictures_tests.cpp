/*
 * Exercises the picture layer on a recording GPU device: slot-to-file names by language, and how a
 * requested name maps to the file and reader actually used. It also covers single-mip texture
 * loads under the render lock, refusal of paths and damaged files along with the damaged-entry
 * list, and DDS parsing into views of each dimension and its error codes. The fixture registers
 * its 16x16 device, the RGBA8 back-buffer format and its own lock as the picture device, and
 * unregisters them before releasing the device.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "archive/libarc.h"
#include "formats/save_data.h"   // Language
#include "formats/stage_file.h"  // kWorldCount
#include "platform/gpu/recording.h"
#include "platform/texio/tests/picture_files.h"
#include "render/picture_slots.h"
#include "render/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    gpu::SwapChainDesc sc;
    sc.width = 16;
    sc.height = 16;
    ASSERT_EQ(gpu::CreateRecordingDeviceAndSwapChain(&sc, &device, &context, &swapChain), gpu::S_OK);
    SetPictureDevice({device, gpu::Format::R8G8B8A8_UNORM, &lock});
  }
  void TearDown() override {
    SetPictureDevice({});
    gpu::SafeRelease(swapChain);
    gpu::SafeRelease(context);
    gpu::SafeRelease(device);
  }
  TempExeFolder folder;
  gpu::RenderLock lock;
  gpu::Device* device = nullptr;
  gpu::DeviceContext* context = nullptr;
  gpu::SwapChain* swapChain = nullptr;
};

TEST(TextureSlots, PictureNamesByLanguage) {
  // The star and title names do not depend on language. Stage clear and fall have a Japanese name
  // and an "e" name used by every language from English up.
  EXPECT_EQ(TextureSlotPictureName(PICTURE_STAR, LANGUAGE_ITALIAN), "__star.png");
  EXPECT_EQ(TextureSlotPictureName(PICTURE_TITLE, LANGUAGE_JAPANESE), "__title.png");
  EXPECT_EQ(TextureSlotPictureName(PICTURE_STAGE_CLEAR, LANGUAGE_JAPANESE), "stageclear.png");
  EXPECT_EQ(TextureSlotPictureName(PICTURE_FALL, LANGUAGE_JAPANESE), "rakka.png");
  for (int lang = LANGUAGE_ENGLISH; lang < kLanguageCount; ++lang) {
    EXPECT_EQ(TextureSlotPictureName(PICTURE_STAGE_CLEAR, lang), "stagecleare.png");
    EXPECT_EQ(TextureSlotPictureName(PICTURE_FALL, lang), "rakkae.png");
  }
  const char* const backdrops[] = {"contexts_brick.png", "contexts_yuki.png",  "contexts_scrap.png",
                                   "contexts_hai.png",   "contexts_ten.png",   "contexts_space.png",
                                   "contexts_crystal.png", "contexts_sea.png"};
  // Backdrop names depend only on the world: Japanese and English get the same file.
  for (int world = 0; world < kWorldCount; ++world)
    for (int lang : {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH})
      EXPECT_EQ(TextureSlotPictureName(BackdropSlot(world), lang), backdrops[world]) << world;
  // Slots past the last known one give an empty name.
  EXPECT_EQ(TextureSlotPictureName(PICTURE_FALL + 1, LANGUAGE_JAPANESE), "");
  EXPECT_EQ(TextureSlotPictureName(BackdropSlot(kWorldCount), LANGUAGE_JAPANESE), "");
}

TEST_F(Pictures, ReadersFollowTheMappedName) {
  // "stageclear.png" is read from "stageclear.hdr" with the Radiance reader.
  WriteBytes(folder.data() + "stageclear.hdr", EncodeHdr(1, 1, {2.0f, 0.5f, 0.25f}));
  Image im;
  ASSERT_TRUE(ReadPictureForBackBuffer("stageclear.png", gpu::Format::R16G16B16A16_FLOAT, im));
  EXPECT_EQ(im.format, DXGI_FORMAT_R16G16B16A16_FLOAT);
  uint16_t h[4];
  std::memcpy(h, im.pixels.data(), 8);
  // 2.0 comes back from the half-float pixel, so values above 1 are not clamped.
  EXPECT_FLOAT_EQ(HalfToFloat(h[0]), 2.0f);

  // "__logo.jpeg" is read from "__logo.png" through the PNG/JPEG reader, premultiplied.
  WriteBytes(folder.data() + "__logo.png", EncodePng(1, 1, {200, 100, 50, 128}));
  ASSERT_TRUE(ReadPictureForBackBuffer("__logo.jpeg", gpu::Format::R8G8B8A8_UNORM, im));
  // Premultiplied by alpha 128/255: 200 becomes 100, 100 becomes 50 and 50 becomes 25, while alpha
  // stays 128.
  EXPECT_EQ(im.pixels, (std::vector<uint8_t>{100, 50, 25, 128}));

  // A PNG under a plain name is looked for as ".hdr" and fails there.
  WriteBytes(folder.data() + "plain.png", EncodePng(1, 1, {1, 2, 3, 4}));
  // "plain.png" is looked for as "plain.hdr", which does not exist.
  EXPECT_FALSE(ReadPictureForBackBuffer("plain.png", gpu::Format::R8G8B8A8_UNORM, im));
  // A name with "__" inside is mapped to ".hdr" but read as PNG.
  WriteBytes(folder.data() + "a__b.hdr", EncodePng(1, 1, {1, 2, 3, 255}));
  // The mapped file "a__b.hdr" holds PNG bytes, and reading succeeds.
  EXPECT_TRUE(ReadPictureForBackBuffer("a__b.png", gpu::Format::R8G8B8A8_UNORM, im));
}

TEST_F(Pictures, LoadbmpMakesOneMipInTheBackBufferFormat) {
  // A 2x3 RGBA picture takes 24 bytes, all 255.
  WriteBytes(folder.data() + "__star.png", EncodePng(2, 3, std::vector<uint8_t>(24, 255)));
  gpu::ShaderResourceView* view = nullptr;
  ASSERT_TRUE(Loadbmp("__star.png", &view));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->range().format, gpu::Format::R8G8B8A8_UNORM);
  EXPECT_EQ(view->resource()->width(), 2u);
  EXPECT_EQ(view->resource()->height(), 3u);
  EXPECT_EQ(view->resource()->mipLevels(), 1u);
  gpu::SafeRelease(view);
  // The lock can be taken, so Loadbmp does not leave it held.
  EXPECT_TRUE(lock.try_lock());  // released again
  lock.unlock();
}

TEST_F(Pictures, LoadbmpRefusesPathsAndDamagedFiles) {
  auto png = EncodePng(4, 4, std::vector<uint8_t>(64, 9));
  // Only the first 30 bytes of a valid PNG are kept.
  WriteBytes(folder.data() + "__cut.png", std::vector<uint8_t>(png.begin(), png.begin() + 30));
  // Written beside the data folder, where only "../" could reach it.
  WriteBytes(folder.path() + "__outside.png", png);
  // The sentinel is never dereferenced. It shows that each failed load leaves `view` untouched.
  gpu::ShaderResourceView* sentinel = reinterpret_cast<gpu::ShaderResourceView*>(0x1);
  gpu::ShaderResourceView* view = sentinel;
  ClearDamagedEntries();
  for (const char* name : {"__cut.png", "../__outside.png", "/etc/__passwd.png", "__missing.png"}) {
    EXPECT_FALSE(Loadbmp(name, &view)) << name;
    EXPECT_EQ(view, sentinel) << name;
  }
  // Only the file that is there but holds no picture is damaged.
  ASSERT_EQ(DamagedEntries().size(), 1u);
  // The entry holds the full path in the data folder.
  EXPECT_EQ(DamagedEntries()[0].file, folder.data() + "__cut.png");
  ClearDamagedEntries();
  // With no picture device registered, even a good file fails.
  SetPictureDevice({});
  WriteBytes(folder.data() + "__ok.png", png);
  EXPECT_FALSE(Loadbmp("__ok.png", &view));  // no device
}

// Builds a 128-byte DDS file header followed by `data` zero bytes. It sets height at 12, width at
// 16, a mip count of 1 at 28 and the pixel-format size at 76, with its flags at 80. It also sets
// the four-character code at 84, a 32-bit pixel size with four channel masks, and caps2 at 112.
std::vector<uint8_t> Dds(uint32_t w, uint32_t h, uint32_t caps2, uint32_t pfFlags, uint32_t fourCC,
                         size_t data) {
  std::vector<uint8_t> f(128 + data, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
  put(0, 0x20534444);
  put(4, 124);
  put(8, 0x1007);
  put(12, h);
  put(16, w);
  put(28, 1);
  put(76, 32);
  put(80, pfFlags);
  put(84, fourCC);
  put(88, 32);
  put(92, 0xFF);
  put(96, 0xFF00);
  put(100, 0xFF0000);
  put(104, 0xFF000000);
  put(112, caps2);
  return f;
}

TEST_F(Pictures, DdsTexturesOfEveryDimension) {
  // Recorded so the end can check that every view made and released leaves no live object behind.
  const int live = device->liveObjects();
  gpu::ShaderResourceView* view = nullptr;
  // 4x4 pixels at 32 bits make 64 bytes of data.
  auto plain = Dds(4, 4, 0, 0x40, 0, 64);
  ASSERT_EQ(CreateDdsTexture(device, plain.data(), plain.size(), &view), gpu::S_OK);
  EXPECT_EQ(view->range().dimension, gpu::ViewDimension::Texture2D);
  gpu::SafeRelease(view);

  // These caps2 bits make a cube, and the data holds six 64-byte faces.
  auto cube = Dds(4, 4, 0xFE00, 0x40, 0, 6 * 64);
  ASSERT_EQ(CreateDdsTexture(device, cube.data(), cube.size(), &view), gpu::S_OK);
  EXPECT_EQ(view->range().dimension, gpu::ViewDimension::TextureCube);
  gpu::SafeRelease(view);

  // 8x8 in BC1 is four 8-byte blocks, 32 bytes in all.
  auto bc1 = Dds(8, 8, 0, 0x4, 0x31545844, 32);
  ASSERT_EQ(CreateDdsTexture(device, bc1.data(), bc1.size(), &view), gpu::S_OK);
  EXPECT_EQ(view->range().format, gpu::Format::BC1_UNORM);
  gpu::SafeRelease(view);

  // YUY2 is a valid DDS format that textures here cannot hold.
  auto yuy2 = Dds(4, 4, 0, 0x4, 0x32595559, 32);
  // Unlike Loadbmp's failures, this one sets the view to null.
  EXPECT_EQ(CreateDdsTexture(device, yuy2.data(), yuy2.size(), &view), texres::kNotSupported);
  EXPECT_EQ(view, nullptr);

  // A missing file gives the ENOENT code, a file one byte short gives kEndOfFile, and a null
  // device gives kInvalidArg.
  EXPECT_EQ(LoadDdsTexture(device, (folder.data() + "missing.dds").c_str(), &view), texres::FromErrno(ENOENT));
  WriteBytes(folder.data() + "short.dds", std::vector<uint8_t>(plain.begin(), plain.end() - 1));
  EXPECT_EQ(LoadDdsTexture(device, (folder.data() + "short.dds").c_str(), &view), texres::kEndOfFile);
  EXPECT_EQ(LoadDdsTexture(nullptr, "x", &view), texres::kInvalidArg);
  EXPECT_EQ(device->liveObjects(), live);
}

}  // namespace
