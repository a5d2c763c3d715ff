#pragma once
// Text from a file or the command line, made safe to print in a message.
#include <cstddef>
#include <string>

// Printable ASCII stays as it is (a backslash is doubled, a double quote escaped); every other
// byte (control characters, bytes of multi-byte characters) is written as \xNN. Longer input is cut
// after `limit` bytes and ends with "...".
std::string PrintableExcerpt(const std::string& text, size_t limit = 60);
