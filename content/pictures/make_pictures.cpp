// Paints one of the game's pictures: make_pictures NAME OUTPUT
#include "content/pictures/picture_files.h"
#include "content/pictures/qt_tool.h"

#include <QGuiApplication>

#include <cstdio>

// Checks for exactly a picture name and an output path (exit 2 otherwise), sets up the Qt GUI
// application that fonts and painting need, then paints and writes the picture, exiting 1 with the
// error text on failure.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pictures NAME OUTPUT\n");
    return 2;
  }
  PrepareQtTool();
  QGuiApplication app(argc, argv);
  std::string error;
  if (!WritePicture(argv[1], argv[2], error)) {
    std::fprintf(stderr, "make_pictures: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
