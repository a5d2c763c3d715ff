// Sky: particles simulated on the graphics card.
layout(std140, binding = 0) uniform CBuffer {  // 80 bytes (the draw)
  layout(offset = 0) mat4 ViewProjection;
  layout(offset = 64) vec4 CameraPos;
};
