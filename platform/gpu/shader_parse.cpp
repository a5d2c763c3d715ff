// Light reading of GLSL sources where no compiler is at hand (the recording backend) and for
// what GL's reflection does not tell (sampler registers).
#include <regex>
#include <string>

#include "platform/gpu/backend.h"

namespace gpu {

namespace {
std::string StripComments(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A line comment is dropped up to its newline, which is kept so later text stays on its own
    // line.
    if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      if (i < s.size()) out += '\n';
    } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      // An unterminated block comment swallows the rest of the text.
      i += 2;
      while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) ++i;
      // Steps onto the closing '/', which the loop's ++i then passes; the comment leaves one space
      // so the tokens on either side stay apart.
      ++i;
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}
}  // namespace

std::vector<VertexInput> ParseVertexInputs(const std::string& source) {
  // Matches an optional layout location, the word in, any interpolation or precision words, a type
  // and a name starting with a_; the rest of the name is the semantic, so layout(location = 0) in
  // vec2 a_POSITION; gives POSITION at 0.
  static const std::regex kInput(
      R"((?:layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*)?\bin\s+(?:(?:flat|smooth|highp|mediump|lowp)\s+)*\w+\s+a_(\w+)\s*;)");
  std::string text = StripComments(source);
  std::vector<VertexInput> out;
  int next = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kInput); it != std::sregex_iterator(); ++it) {
    VertexInput v;
    v.semantic = (*it)[2].str();
    // Without a layout, a location follows the previous input: the first gets 0, and one after
    // location 3 gets 4.
    v.location = (*it)[1].matched ? std::stoi((*it)[1].str()) : next;
    next = v.location + 1;
    out.push_back(v);
  }
  return out;
}

std::vector<std::pair<std::string, int>> ParseSamplerPragmas(const std::string& source) {
  static const std::regex kPragma(R"(#\s*pragma\s+sampler\s*\(\s*(\w+)\s*,\s*(\d+)\s*\))");
  std::vector<std::pair<std::string, int>> out;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), kPragma); it != std::sregex_iterator(); ++it)
    out.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
  return out;
}

}  // namespace gpu
