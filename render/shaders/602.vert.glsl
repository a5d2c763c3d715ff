#version 450
// Velocity map: the mesh now and one frame before.
layout(std140, binding = 0) uniform CBufferVelocity {  // 192 bytes
  layout(offset = 0) mat4 CurrentWorldViewProjection;
  layout(offset = 64) mat4 PreviousWorldViewProjection;
  layout(offset = 128) mat4 VelocityWorld;
};
layout(location = 0) in vec3 a_POSITION;
layout(location = 0) out vec4 v_now;
layout(location = 1) out vec4 v_before;

void main() {
  v_now = vec4(a_POSITION, 1.0) * CurrentWorldViewProjection;
  v_before = vec4(a_POSITION, 1.0) * PreviousWorldViewProjection;
  gl_Position = v_now;
}
