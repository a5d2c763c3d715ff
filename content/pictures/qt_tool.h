#pragma once
// Set-up shared by the build-time generators, called before QGuiApplication is made: they run
// offscreen (never needing a display), in UTC, without Qt's note about a missing runtime folder.
void PrepareQtTool();
