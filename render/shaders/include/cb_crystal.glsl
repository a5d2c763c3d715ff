// Crystal Palace: objects and characters.
layout(std140, binding = 0) uniform CBufferForCrystalRendering {  // 1072 bytes
  layout(offset = 0) mat4 World;
  layout(offset = 64) mat4 WorldViewProjection;
  layout(offset = 128) mat4 LightViewProjection;
  layout(offset = 192) mat4 BiasMatrix;
  layout(offset = 256) vec4 LightDir;
  layout(offset = 272) vec4 CameraPos;
  layout(offset = 288) vec4 pcfOffsets[12];
  layout(offset = 480) float Time;
  layout(offset = 484) float Alpha;
  layout(offset = 488) float MaxTessellationFactor;
  layout(offset = 492) float DisplacementScale;
  layout(offset = 496) float RefractiveIndexRatio;
  layout(offset = 500) float ChromaticAberrationStrength;
  layout(offset = 504) float FresnelPower;
  layout(offset = 508) float InternalDiffusionStrength;
  layout(offset = 512) float RefractionStrength;
  layout(offset = 516) float EmissiveIntensity;
  layout(offset = 520) int ActiveLightOrbs;
  layout(offset = 528) vec4 EmissiveColor;
  layout(offset = 544) vec4 LightOrbPositions[16];
  layout(offset = 800) vec4 LightOrbColors[16];
};
