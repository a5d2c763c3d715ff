// Ice and Snow: the snow-layer simulation step.
layout(std140, binding = 0) uniform CBufferSimParams {  // 1104 bytes
  layout(offset = 0) float DeltaTime;
  layout(offset = 4) float AccumulationRate;
  layout(offset = 8) float MeltRate;
  layout(offset = 12) float AvalancheThreshold;
  layout(offset = 16) float FlowSpeed;
  layout(offset = 20) float FootprintDepth;
  layout(offset = 24) float FootprintRadius;
  layout(offset = 28) float FootprintDecayRate;
  layout(offset = 32) vec2 TexelSize;
  layout(offset = 40) int FootCount;
  layout(offset = 44) float CharacterRotationY;
  layout(offset = 48) vec2 StageOrigin;
  layout(offset = 56) vec2 StageSize;
  layout(offset = 64) vec4 CharacterFootPositions[64];
};
