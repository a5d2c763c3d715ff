// Writes one player's manual: make_manuals OUTPUT.pdf PICTURES_FOLDER TEXT...
// (several texts make one manual of several languages, each on its own pages).
#include "archive/file_io.h"
#include "content/manuals/manual_pdf.h"
#include "content/pictures/qt_tool.h"

#include <QGuiApplication>
#include <QHashFunctions>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_manuals OUTPUT.pdf PICTURES_FOLDER TEXT...\n");
    return 2;
  }
  // Qt's hash order decides the order of the fonts in the file: a fixed seed makes every build
  // write the same bytes.
  QHashSeed::setDeterministicGlobalSeed();
  PrepareQtTool();
  QGuiApplication app(argc, argv);
  auto fail = [](const std::string& message) {
    std::fprintf(stderr, "make_manuals: %s\n", message.c_str());
    return 1;
  };
  std::string error;
  std::vector<ManualText> parts;
  for (int i = 3; i < argc; ++i) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(argv[i], bytes)) return fail(std::string("cannot read ") + argv[i]);
    ManualText text;
    if (!ParseManualText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), argv[i], text, error))
      return fail(error);
    parts.push_back(std::move(text));
  }
  ManualPictures pictures;
  if (!LoadManualPictures(argv[2], pictures, error)) return fail(error);
  const QByteArray pdf = RenderManual(parts, pictures, error);
  if (pdf.isEmpty()) return fail(error);
  if (!WriteFileAtomic(argv[1], pdf.constData(), size_t(pdf.size()), "manual")) return fail(std::string("cannot write ") + argv[1]);
  return 0;
}
