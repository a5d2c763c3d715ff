#pragma once
// Where the Ogg stream of a scrambled music file ends.
#include <cstdint>
#include <string>

#include "sound/scramble.h"

// The end of the last whole Ogg page (its checksum correct) in the first `size` bytes of the
// file `fd`, scrambled with `key`; 0 when there is none. The file is read backwards in chunks,
// each byte about once, and a file that keeps offering false pages is given up once their
// checksums have cost a few times its size: the time stays linear in the file.
// `tail` (optional) receives the granule positions of the last page and of the page before it.
struct OggTail {
  int64_t last = -1;
  int64_t previous = -1;
  bool previousFound = false;  // a whole page ends where the last one begins
  bool sameStream = false;     // and both belong to one logical stream
};
int64_t OggStreamEnd(int fd, uint64_t size, const MusicKey& key, OggTail* tail = nullptr);

// What the tail's positions say is wrong with the stream's length (the last page's granule
// position gives it): "" when nothing.
std::string OggTailProblem(const OggTail& tail);
