#include "game/model_loading.h"

#include "render/draw_types.h"
#include "render/dxsystem_dx11.h"

// Until the model loader exists every entry is an empty model at its index.
void LoadModelFile(const std::string&) { AppendEmptyModel(); }

void AppendEmptyModel() {
  if (g_pDXSystem == nullptr) return;
  const int32_t n = static_cast<int32_t>(MeshStore().size());
  g_pDXSystem->modelList.push_back(ModelRange{n, n});
}
