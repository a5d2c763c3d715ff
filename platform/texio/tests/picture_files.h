#pragma once
// Picture files made in memory for tests.
#include <cstdint>
#include <vector>

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> EncodeHdr(int width, int height, const std::vector<float>& rgb);

struct JpegOptions {
  bool gray = false;
  bool progressive = false;
  bool arithmetic = false;
  bool scanPerCoefficient = false;  // progressive, one scan per component and AC coefficient
};
// RGB (or gray) samples, quality 95.
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& samples, JpegOptions options = {});
