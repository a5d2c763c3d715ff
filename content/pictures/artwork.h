#pragma once
// The game's pictures, painted procedurally. Pictures with a transparent background come back as
// ARGB32 premultiplied images; the full-frame ones (stage clear, fall, the world backdrops) opaque.
#include <QImage>
#include <QSize>

namespace artwork {

QImage Star(int side);                           // soft star of the star field
QImage Logo(QSize size);                         // emblem and name shown by the opening
QImage Title(QSize size);                        // title lettering over the title menu
QImage StageClear(QSize size, bool japanese);    // shown when a stage is cleared
QImage Fall(QSize size, bool japanese);          // shown when the player falls
QImage World(int world, QSize size);             // backdrop of a world (World)

}  // namespace artwork
