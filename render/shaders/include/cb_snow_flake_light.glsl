// Ice and Snow: the snowfall (b4 of the vertex and geometry stages, b1 of the pixel stage).
layout(std140, binding = 1) uniform CrystallineSnowParametersPS_Snow {  // 64 bytes
  layout(offset = 0) vec4 ambientLightColor;
  layout(offset = 16) vec4 directionalLightColor;
  layout(offset = 32) vec4 directionalLightDirection;
  layout(offset = 48) vec4 snowflakeProperties;
};
