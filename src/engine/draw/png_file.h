#pragma once
// PNG pictures: encoding a pixel buffer, writing it whole, and reading
// images back (sprites, tests).
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/draw/draw_list.h"
#include "engine/draw/pixel_buffer.h"

namespace engine {

// The PNG bytes of the picture (8-bit RGBA, no interlacing).
std::vector<uint8_t> encodePng(const PixelBuffer& picture);

// Writes bytes to a file whole; returns empty on success, else why not.
using FileWriter = std::function<std::string(const std::filesystem::path&, std::span<const uint8_t>)>;
// Replaces `file` by the picture through `write` (by default a write beside
// it and a rename over it, so no half-written picture is left). Returns empty
// on success, else a text naming the file and the reason.
std::string writePng(const std::filesystem::path& file, const PixelBuffer& picture, const FileWriter& write = {});

struct ImageRead {
  Texture image;
  std::string error;  // empty when `image` holds the picture
};
// Reads a PNG file of any colour type into RGBA.
ImageRead readPng(const std::filesystem::path& file);

}  // namespace engine
