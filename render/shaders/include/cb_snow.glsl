// Ice and Snow: surface and character draws.
layout(std140, binding = 0) uniform CBufferPerFrame {  // 448 bytes
  layout(offset = 0) mat4 WorldViewProjection;
  layout(offset = 64) mat4 LightViewProjection;
  layout(offset = 128) mat4 World;
  layout(offset = 192) vec4 LightDir;
  layout(offset = 208) vec4 CameraPos;
  layout(offset = 224) vec4 pcfOffsets[12];
  layout(offset = 416) float Time;
  layout(offset = 420) float MaxTessellationFactor;
  layout(offset = 424) float SnowDisplacementScale;
  layout(offset = 428) float Alpha;
  layout(offset = 432) vec2 StageOrigin;
  layout(offset = 440) vec2 StageSize;
};
layout(std140, binding = 1) uniform CBufferForCharacter {  // 80 bytes
  layout(offset = 0) mat4 CharWorldViewProjection;
  layout(offset = 64) float SnowLevel;
};

// Where a world position lies on the snow layer's maps (x and z over the stage).
vec2 SnowMapCoord(vec3 worldPos) { return (worldPos.xz - StageOrigin) / max(StageSize, vec2(1.0)); }

// Snow above the ground in world units: the layer's height scaled, pressed down by the print
// depth, never below the ground.
float SnowDepth(float height, float print) {
  return max(clamp(height, 0.0, 8.0) * SnowDisplacementScale - print, 0.0);
}
