#pragma once
// Helpers of the tests that feed the readers damaged, lying or unusual files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A crafted file of the fuzz corpus, fuzz/corpus/<target>/<name>; empty when missing.
std::vector<uint8_t> CorpusFile(const std::string& target, const std::string& name);

// Runs `fn` in a child process; true when the child ends normally having used at most `ms`
// milliseconds of processor time (a child that uses more, or still runs after two minutes, is
// killed; both bounds times kTestTimeScale). A reader that blocks or loops forever returns false,
// however busy the machine is.
bool FinishesWithin(int ms, const std::function<void()>& fn);

// Replaces the archive "<dataFolder>gamedat.afd" (a link is replaced, its target left alone) by a
// copy in which 16 bytes in the middle of the entry of file `name` are inverted. False when the
// archive has no such entry or cannot be rewritten.
bool DamageArchiveEntry(const std::string& dataFolder, const std::string& name);

// Replaces the archive in `dataFolder` (links replaced, their targets left alone) by a copy whose
// data file ends inside the entry of file `name`: the entry's bytes are moved to the end of the
// data file (its index record follows them) and the last half of them is cut off. False when the
// archive has no such entry or cannot be rewritten.
bool CutArchiveEntry(const std::string& dataFolder, const std::string& name);

// A sparse file of `size` bytes (nothing written).
void MakeSparseFile(const std::string& path, uint64_t size);

// Drops, for this process, the capabilities with which root reads, writes, deletes or changes
// files whatever their permissions say, so that a test run as root meets them as a player would.
// True when this process now has none of them.
bool DropFileAccessCapabilities();
