#pragma once
// Where the Ogg stream of a scrambled music file ends.
#include <cstdint>

#include "sound/scramble.h"

// The end of the last whole Ogg page (its checksum correct) in the first `size` bytes of the
// file `fd`, scrambled with `key`; 0 when there is none. The file is read backwards in chunks,
// each byte about once, and a file that keeps offering false pages is given up once their
// checksums have cost a few times its size: the time stays linear in the file.
int64_t OggStreamEnd(int fd, uint64_t size, const MusicKey& key);
