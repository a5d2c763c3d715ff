/*
 * Turns pictures and DDS files into shader-resource views. Named pictures come from the archive.
 * They are decoded, converted to the back buffer's format and premultiplied, then uploaded as an
 * immutable one-mip 2-D texture through the device that SetPictureDevice stored. DDS data is
 * parsed into a layout that CreateFromLayout turns into a 1-D, 2-D, cube or 3-D texture. If the
 * device refuses it, the data is parsed again with a size limit. Device calls in Loadbmp happen
 * under the stored render lock, while reading and decoding stay outside it.
 */
#include "render/pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "archive/file_io.h"
#include "archive/libarc.h"
#include "formats/save_data.h"
#include "formats/stage_file.h"
#include "formats/worlds.h"
#include "platform/sys/debug_output.h"

namespace {

// Empty until SetPictureDevice is called; Loadbmp fails while its device is null.
PictureDevice g_pictureDevice;

void Debug(const char* message) { DebugOutput(message); }

// Holds the render lock, when there is one, for the device work of a loader.
class DeviceLock {
 public:
  // A null lock means no locking at all. The lock is taken here and released at the end of the
  // scope, even on early return.
  explicit DeviceLock(gpu::RenderLock* lock) : lock_(lock) {
    if (lock_ != nullptr) lock_->lock();
  }
  ~DeviceLock() {
    if (lock_ != nullptr) lock_->unlock();
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  gpu::RenderLock* lock_;
};

// Reads a whole file, refusing sizes beyond 32 bits; errno-based result codes.
gpu::HRESULT ReadDdsFile(const char* path, std::vector<uint8_t>& out) {
  uint64_t fileSize = 0;
  errno = 0;  // stays 0 when the path is not a regular file
  const int fd = OpenRegularFile(path, &fileSize);
  // A negative descriptor with errno still 0 means the path is not a regular file, which is
  // reported as the generic failure.
  if (fd < 0) return errno != 0 ? texres::FromErrno(errno) : texres::kFail;
  // Larger files are refused before resizing, so the size cast below cannot truncate.
  if (fileSize > UINT32_MAX) {
    close(fd);
    return texres::kFail;
  }
  out.resize(static_cast<size_t>(fileSize));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = read(fd, out.data() + got, out.size() - got);
    // A read interrupted by a signal is retried without counting it as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : 0;
      close(fd);
      return err != 0 ? texres::FromErrno(err) : texres::kFail;  // the file shrank under us
    }
    got += static_cast<size_t>(n);
  }
  close(fd);
  return texres::kOk;
}

// Mip count a texture of this size can have.
uint32_t FullMipCount(uint32_t w, uint32_t h, uint32_t d) {
  // The count is halvings of the largest side plus one: 256 × 64 × 1 gives 256, 128 … 1, which is
  // 9 levels.
  uint32_t m = std::max(w, std::max(h, d)), n = 1;
  while (m > 1) {
    m /= 2;
    ++n;
  }
  return n;
}

gpu::HRESULT CreateFromLayout(gpu::Device* device, const uint8_t* data, const DdsTexture& tex,
                              gpu::ShaderResourceView** out) {
  const gpu::Format format = static_cast<gpu::Format>(tex.format);
  if (!gpu::IsTextureFormatSupported(format)) return texres::kNotSupported;
  // A header asking for more mips than the size allows is refused before any subresource is used.
  if (tex.mipCount > FullMipCount(tex.width, tex.height, tex.depth)) return gpu::E_INVALIDARG;
  std::vector<gpu::SubresourceData> init(tex.subresources.size());
  for (size_t i = 0; i < init.size(); ++i) {
    // Each subresource points into the caller's buffer at its parsed offset, so `data` must stay
    // valid until the texture is created.
    init[i].data = data + tex.subresources[i].offset;
    init[i].rowPitch = tex.subresources[i].rowPitch;
    init[i].slicePitch = tex.subresources[i].slicePitch;
  }
  gpu::Ref<gpu::Resource> resource;
  gpu::ShaderResourceViewDesc view;
  view.format = format;
  view.mipLevels = tex.mipCount;
  view.arraySize = tex.arraySize;
  gpu::HRESULT hr = gpu::S_OK;
  switch (tex.dimension) {
    case DdsDimension::Texture1D: {
      gpu::Texture1DDesc d;
      d.width = tex.width;
      d.mipLevels = tex.mipCount;
      d.arraySize = tex.arraySize;
      d.format = format;
      d.bindFlags = gpu::BIND_SHADER_RESOURCE;
      gpu::Texture1D* t = nullptr;
      hr = device->CreateTexture1D(&d, init.data(), &t);
      if (gpu::Failed(hr)) return hr;
      resource = t;
      t->Release();
      view.dimension = tex.arraySize > 1 ? gpu::ViewDimension::Texture1DArray : gpu::ViewDimension::Texture1D;
      break;
    }
    case DdsDimension::Texture2D: {
      gpu::Texture2DDesc d;
      d.width = tex.width;
      d.height = tex.height;
      d.mipLevels = tex.mipCount;
      d.arraySize = tex.arraySize;
      d.format = format;
      d.bindFlags = gpu::BIND_SHADER_RESOURCE;
      d.miscFlags = tex.isCube ? uint32_t{gpu::MISC_TEXTURECUBE} : 0u;
      gpu::Texture2D* t = nullptr;
      hr = device->CreateTexture2D(&d, init.data(), &t);
      if (gpu::Failed(hr)) return hr;
      resource = t;
      t->Release();
      if (tex.isCube) {
        // For cubes the array size counts faces, six per cube: 12 faces make a cube array of 2
        // cubes, while 6 faces make a single cube.
        view.dimension = tex.arraySize > 6 ? gpu::ViewDimension::TextureCubeArray : gpu::ViewDimension::TextureCube;
        view.arraySize = tex.arraySize / 6;
      } else {
        view.dimension = tex.arraySize > 1 ? gpu::ViewDimension::Texture2DArray : gpu::ViewDimension::Texture2D;
      }
      break;
    }
    case DdsDimension::Texture3D: {
      gpu::Texture3DDesc d;
      d.width = tex.width;
      d.height = tex.height;
      d.depth = tex.depth;
      d.mipLevels = tex.mipCount;
      d.format = format;
      d.bindFlags = gpu::BIND_SHADER_RESOURCE;
      gpu::Texture3D* t = nullptr;
      hr = device->CreateTexture3D(&d, init.data(), &t);
      if (gpu::Failed(hr)) return hr;
      resource = t;
      t->Release();
      view.dimension = gpu::ViewDimension::Texture3D;
      // A 3-D texture has no array, so the view's array size is forced to 1.
      view.arraySize = 1;
      break;
    }
  }
  // The view describes the whole resource with the dimension chosen above.
  return device->CreateShaderResourceView(resource.get(), &view, out);
}

}  // namespace

void SetPictureDevice(const PictureDevice& target) { g_pictureDevice = target; }

// Slots outside the named pictures are treated as backdrops. For example, slot 12 maps to world 2
// and gives "contexts_" + that world's stem + ".png" if IsWorld(2). It gives "" otherwise.
std::string TextureSlotPictureName(int slot, int language) {
  switch (slot) {
    case PICTURE_STAR:
      return "__star.png";
    case PICTURE_LOGO:
      return "__logo.png";
    case PICTURE_TITLE:
      return "__title.png";
    case PICTURE_STAGE_CLEAR:
      return language == LANGUAGE_JAPANESE ? "stageclear.png" : "stagecleare.png";
    case PICTURE_FALL:
      return language == LANGUAGE_JAPANESE ? "rakka.png" : "rakkae.png";
    default:
      return IsWorld(slot - kBackdropSlot) ? std::string("contexts_") + NamesOfWorld(slot - kBackdropSlot).stem + ".png" : "";
  }
}

bool ReadPictureForBackBuffer(const std::string& name, gpu::Format backBufferFormat, Image& out) {
  // Only bare file names are accepted, so a name cannot reach outside the archive's entries.
  if (!IsBareFileName(name)) {
    Debug("Loadbmp: picture name with a path refused\n");
    return false;
  }
  const std::string mapped = MapImageNameForHdr(name);
  libarc arc;
  // An empty path means the archive did not yield the entry. Nothing is reported here for it.
  const std::string file = arc.Extract(mapped);
  if (file.empty()) {
    arc.Release();
    return false;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  const bool read = ReadWholeFile(file, bytes);
  bool ok = false;
  // Decoding only runs when the read succeeded. An exception from the decoder is caught, the entry
  // is marked damaged, and false is returned.
  try {
    ok = read && DecodePicture(bytes.data(), bytes.size(), ChoosePictureReader(mapped), out, why);
  } catch (...) {
    // The entry's one line names it and its fault.
    arc.ReportDamaged("reading its picture raised an exception");
    arc.Release();
    return false;
  }
  if (read && !ok) {  // bytes that are no picture: said once, by the entry's own name
    arc.ReportDamaged("it holds no picture: " + why);
    arc.Release();
    return false;
  }
  arc.Release();
  // Only a failed read reaches here, because a read that decoded nothing returned above.
  if (!ok) {
    Debug("Loadbmp: LoadFromWICFile failed\n");
    return false;
  }
  // Conversion happens before premultiplying, so the alpha is multiplied in the target format.
  if (!ConvertImage(out, static_cast<uint32_t>(backBufferFormat))) {
    Debug("Loadbmp: Convert to R16G16B16A16_FLOAT failed\n");
    return false;
  }
  if (!PremultiplyAlpha(out)) {
    Debug("Loadbmp: PremultiplyAlpha failed\n");
    return false;
  }
  return true;
}

bool Loadbmp(const std::string& name, gpu::ShaderResourceView** out) {
  if (out == nullptr) return false;
  // A copy taken once, so the device, format and lock stay the same for the whole call.
  const PictureDevice target = g_pictureDevice;
  Image image;
  if (target.device == nullptr || !ReadPictureForBackBuffer(name, target.backBufferFormat, image)) {
    if (target.device == nullptr) Debug("Loadbmp: CreateShaderResourceView failed\n");
    return false;
  }
  gpu::Texture2DDesc desc;
  desc.width = image.width;
  desc.height = image.height;
  desc.format = target.backBufferFormat;
  desc.usage = gpu::Usage::Immutable;
  desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
  // The slice pitch is the whole pixel buffer, because the texture has one slice.
  const gpu::SubresourceData init{image.pixels.data(), static_cast<uint32_t>(image.RowPitch()),
                                  static_cast<uint32_t>(image.pixels.size())};
  gpu::ShaderResourceView* view = nullptr;
  {
    // Only texture and view creation run under the lock. If creation fails, `view` stays null and
    // `*out` is left untouched.
    DeviceLock lock(target.renderLock);
    gpu::Texture2D* texture = nullptr;
    if (gpu::Succeeded(target.device->CreateTexture2D(&desc, &init, &texture))) {
      target.device->CreateShaderResourceView(texture, nullptr, &view);
      texture->Release();
    }
  }
  if (view == nullptr) {
    Debug("Loadbmp: CreateShaderResourceView failed\n");
    return false;
  }
  *out = view;
  return true;
}

gpu::HRESULT CreateDdsTexture(gpu::Device* device, const uint8_t* data, size_t size,
                              gpu::ShaderResourceView** out) {
  // `out` is cleared before the argument checks, so callers see null on every failure where it was
  // given.
  if (out != nullptr) *out = nullptr;
  if (device == nullptr || data == nullptr || out == nullptr) return texres::kInvalidArg;
  DdsTexture tex;
  gpu::HRESULT hr = ParseDds(data, size, 0, tex);
  if (gpu::Failed(hr)) return hr;
  hr = CreateFromLayout(device, data, tex, out);
  // Too large for the device: again without the mips beyond its limits.
  if (gpu::Failed(hr) && hr != texres::kNotSupported && tex.mipCount > 1) {
    DdsTexture smaller;
    hr = ParseDds(data, size, DdsRetryMaxSize(tex), smaller);
    if (gpu::Succeeded(hr)) hr = CreateFromLayout(device, data, smaller, out);
  }
  return hr;
}

gpu::HRESULT LoadDdsTexture(gpu::Device* device, const char* path, gpu::ShaderResourceView** out) {
  if (out != nullptr) *out = nullptr;
  if (device == nullptr || path == nullptr || out == nullptr) return texres::kInvalidArg;
  std::vector<uint8_t> bytes;
  // The whole file is read into memory first and parsed from there.
  gpu::HRESULT hr = ReadDdsFile(path, bytes);
  if (gpu::Failed(hr)) return hr;
  return CreateDdsTexture(device, bytes.data(), bytes.size(), out);
}
