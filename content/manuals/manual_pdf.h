#pragma once
// Lays out the player's manual and writes it as PDF: every part (one language) fills three A4
// pages: the controls, the cells, then the pause menu, the worlds and the tools.
#include <QByteArray>
#include <QImage>

#include <string>
#include <vector>

#include "content/manuals/manual_text.h"

struct ManualPictures {
  QImage title;                // the title lettering, with alpha
  std::vector<QImage> worlds;  // the eight world backdrops, small
};

// Reads "__title.png" and the "contexts_*.hdr" backdrops from the folder of the game's pictures.
bool LoadManualPictures(const std::string& folder, ManualPictures& out, std::string& error);

// The PDF of the parts in order; empty with a message in `error` when a text is incomplete or
// does not fit its page.
QByteArray RenderManual(const std::vector<ManualText>& parts, const ManualPictures& pictures, std::string& error);
