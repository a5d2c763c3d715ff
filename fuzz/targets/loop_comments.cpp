// The music's loop comments: one comment a line; the loop is checked against a stream length
// taken from the first line.
#include <algorithm>
#include <string>
#include <vector>

#include "sound/loop_comments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> comments;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    comments.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const LoopPoints loop = LoopFromComments(comments);
  (void)IsValidLoop(loop.start, loop.length, ParseLoopNumber(comments.front()));
  return 0;
}
