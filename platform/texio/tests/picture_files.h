#pragma once
// Picture files made in memory for tests.
#include <cstdint>
#include <vector>

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> EncodeHdr(int width, int height, const std::vector<float>& rgb);
