// Feeds every file of the given folders (or the given files) to the target once, as the
// ordinary test run's replay of the corpus.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The fuzz target linked with this runner defines this function.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  // A folder contributes only the regular files directly inside it, without recursion. Any other
  // argument is taken as a file path.
  for (int i = 1; i < argc; ++i) {
    if (fs::is_directory(argv[i])) {
      for (const auto& e : fs::directory_iterator(argv[i]))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.emplace_back(argv[i]);
    }
  }
  // Sorting gives the same replay order on every run.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no corpus files\n");
    // An empty corpus exits with 1, so a run that finds nothing fails.
    return 1;
  }
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    // Each file is fed once, and its time is measured around this call alone.
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu bytes, %.1f ms\n", f.filename().c_str(), bytes.size(), ms);
  }
  std::printf("%zu corpus files replayed\n", files.size());
  return 0;
}
