// Ice and Snow: the snowfall (b4 of the vertex and geometry stages, b1 of the pixel stage).
layout(std140, binding = 4) uniform CrystallineSnowParametersVSGS_Snow {  // 256 bytes
  layout(offset = 0) mat4 worldMatrixSnow;
  layout(offset = 64) mat4 viewMatrixSnow;
  layout(offset = 128) mat4 projectionMatrixSnow;
  layout(offset = 192) vec4 systemTime;
  layout(offset = 208) vec4 atmosphericSettings;
  layout(offset = 224) vec4 stormIntensity;
  layout(offset = 240) vec4 playerPosition;
};
