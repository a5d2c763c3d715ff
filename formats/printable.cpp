/*
 * Escapes up to `limit` bytes of text one byte at a time into printable ASCII, adding "..." when
 * input was cut.
 */
#include "formats/printable.h"

#include <cstdio>

std::string PrintableExcerpt(const std::string& text, size_t limit) {
  std::string out;
  const size_t n = text.size() < limit ? text.size() : limit;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      // Five bytes hold the four characters of \xNN and the terminator.
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}
