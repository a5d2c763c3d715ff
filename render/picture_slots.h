#pragma once
// The renderer's texture slots that hold the screen's pictures. Header only, so that the scenes,
// stage play and the tools name the slots without linking the renderer.

inline constexpr int kTextureSlotCount = 100;

enum PictureSlot : int {
  PICTURE_FILL = -1,        // no picture: DrawSprite fills the rectangle with the colour
  PICTURE_STAR = 0,         // the star field's star
  PICTURE_LOGO = 1,         // the opening's logo
  PICTURE_TITLE = 2,        // the title menu's and the final roll's title
  PICTURE_STAGE_CLEAR = 3,  // the stage-clear picture (Japanese or English)
  PICTURE_FALL = 4,         // the picture shown while the player falls (Japanese or English)
};

// The world backdrops lie in texture slots kBackdropSlot + world.
inline constexpr int kBackdropSlot = 10;
constexpr int BackdropSlot(int world) { return kBackdropSlot + world; }
