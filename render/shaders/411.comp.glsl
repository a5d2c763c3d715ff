#version 450
// Snow layer: clears both copies of the height and footprint maps.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, r32f) uniform writeonly image2D g_Height0;
layout(binding = 1, r32f) uniform writeonly image2D g_Height1;
layout(binding = 2, r32f) uniform writeonly image2D g_Footprint0;
layout(binding = 3, r32f) uniform writeonly image2D g_Footprint1;

void main() {
  ivec2 p = ivec2(gl_GlobalInvocationID.xy);
  imageStore(g_Height0, p, vec4(0.0));
  imageStore(g_Height1, p, vec4(0.0));
  imageStore(g_Footprint0, p, vec4(0.0));
  imageStore(g_Footprint1, p, vec4(0.0));
}
