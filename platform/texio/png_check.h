#pragma once
// A PNG file's structure checked before it is decoded: the signature, IHDR first and valid, every
// chunk whole up to IEND, and a size the compressed pixel data can hold (deflate turns one byte
// into at most 1,032).
#include <cstddef>
#include <cstdint>
#include <string>

bool IsPng(const uint8_t* data, size_t size);

// False with `error` set when the file is damaged, truncated, larger than `maxSide` a side or
// claims more pixels than its IDAT chunks can encode.
bool CheckPng(const uint8_t* data, size_t size, uint32_t maxSide, std::string& error);
