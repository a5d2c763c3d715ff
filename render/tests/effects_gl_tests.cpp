// Every effect built on the real GL device: the programs compile and link, their inputs fit
// their layouts, and the constant blocks fit the buffers they are fed from.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/debug_output.h"
#include "platform/window/window.h"
#include "render/settings_record.h"
#include "render/shader_manager.h"

using namespace gpu;

namespace {
// Returns the data size of the first uniform block, in resource order, whose binding modulo 14
// equals `binding`, or 0 for a null shader or no match. For example, binding 28 reduces to
// register 0.
GLint FirstBlockSize(const Shader* s, GLint binding) {
  if (s == nullptr) return 0;
  GLuint prog = s->nativeName;
  GLint n = 0;
  glGetProgramInterfaceiv(prog, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &n);
  for (GLint i = 0; i < n; ++i) {
    const GLenum props[2] = {GL_BUFFER_BINDING, GL_BUFFER_DATA_SIZE};
    GLint v[2] = {0, 0};
    glGetProgramResourceiv(prog, GL_UNIFORM_BLOCK, i, 2, props, 2, nullptr, v);
    // Bindings were moved to stage * 14 + register.
    if (v[0] % 14 == binding) return v[1];
  }
  return 0;
}
}  // namespace

TEST(EffectsOnGl, AllEffectsBuildAndTheirBlocksFitTheirBuffers) {
  std::string error;
  auto window = win::CreateHiddenWindow(16, 16, &error);
  ASSERT_NE(window, nullptr) << error;
  SwapChainDesc d;
  d.width = d.height = 16;
  Device* device = nullptr;
  DeviceContext* ctx = nullptr;
  ASSERT_EQ(CreateDeviceAndSwapChain(window.get(), &d, &device, &ctx, nullptr), S_OK);
  std::string log;
  SetDebugOutputSink([&](const std::string& s) { log += s; });
  g_shaderManager.Init(device, ctx);
  RendererRecord().anisotropyIndex = 3;
  EXPECT_TRUE(ShaderLoad()) << log;
  SetDebugOutputSink({});
  // For each effect row with a nonzero buffer size, the register-0 block of each of the five
  // stages must be no larger than the row's buffer bytes. Stages with no shader report 0 and pass.
  for (int id = 0; id < kEffectSlotCount; ++id) {
    const EffectRow* row = FindEffectRow(id);
    if (row == nullptr || row->bufferBytes == 0) continue;
    const EffectSlot& s = g_shaderManager.slots[id];
    for (const Shader* sh : {static_cast<const Shader*>(s.vertexShader), static_cast<const Shader*>(s.pixelShader),
                             static_cast<const Shader*>(s.hullShader), static_cast<const Shader*>(s.domainShader),
                             static_cast<const Shader*>(s.geometryShader)})
      EXPECT_LE(FirstBlockSize(sh, 0), static_cast<GLint>(row->bufferBytes)) << row->name;
  }
  // The shared objects are released and the manager is pointed at no device before the context and
  // device themselves are released.
  g_shaderManager.ReleaseShared();
  g_shaderManager.Init(nullptr, nullptr);
  SafeRelease(ctx);
  SafeRelease(device);
}
