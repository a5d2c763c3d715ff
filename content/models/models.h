#pragma once
// The models of the table: each world's cell blocks, floors, baggage, magnets and belts, the
// filled-goal marker and the character.
#include "content/models/mesh.h"
#include "content/models/picture.h"

// Sizes in the game's units. Models are centred on their cell; the floor's top is y = 6 when a
// floor model stands at y = 0, and a wall or baggage model stands at y = 12.
inline constexpr float kHalfCell = 6.0f;
inline constexpr float kBaggageHalfWidth = 5.2f;
inline constexpr float kBaggageTop = 4.4f;     // baggage rests on the floor: bottom at -6
inline constexpr float kArrowRaise = 0.4f;     // arrows stand this high on their top face
inline constexpr float kCharacterFeet = -6.0f;

// A world block model (slot of the model table); `parts` is the world's palette.
Model BuildWorldModel(int world, int slot, Palette& parts);
// The marker over a filled goal spot ("place.glb").
Model BuildGoalMarker(Palette& parts);
// The character at rest (frame -1) or in walk frame 0 to 11, facing +z.
Model BuildCharacter(int frame, Palette& palette);

// The way the arrow of a one-way or arrow-baggage slot points, as a unit step in x or z.
Vec3 SlotArrowDirection(int slot);
