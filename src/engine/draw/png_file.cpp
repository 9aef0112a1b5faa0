#include "engine/draw/png_file.h"

#include <png.h>

#include <cstring>

#include "engine/io/save_file_io.h"

namespace engine {

std::vector<uint8_t> encodePng(const PixelBuffer& picture) {
  std::vector<uint8_t> out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width());
  image.height = static_cast<png_uint_32>(picture.height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.bytes(), 0, nullptr)) return out;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.bytes(), 0, nullptr)) out.clear();
  out.resize(size);
  return out;
}

std::string writePng(const std::filesystem::path& file, const PixelBuffer& picture, const FileWriter& write) {
  const std::vector<uint8_t> bytes = encodePng(picture);
  if (bytes.empty()) return "cannot encode the picture for " + file.string();
  const std::string error = write ? write(file, bytes) : replaceFileAtomically(file, bytes);
  return error.empty() ? error : "cannot write " + file.string() + ": " + error;
}

ImageRead readPng(const std::filesystem::path& file) {
  ImageRead result;
  const FileBytes bytes = readWholeFile(file, size_t{64} << 20);
  if (!bytes.ok()) {
    result.error = bytes.error;
    return result;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.bytes.data(), bytes.bytes.size())) {
    result.error = file.string() + " is not a PNG image (" + image.message + ")";
    return result;
  }
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
    png_image_free(&image);
    result.error = file.string() + " is too large an image";
    return result;
  }
  Texture& t = result.image;
  t.width = static_cast<int32_t>(image.width);
  t.height = static_cast<int32_t>(image.height);
  t.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
  if (!png_image_finish_read(&image, nullptr, t.pixels.data(), 0, nullptr)) {
    result.error = file.string() + " is not a readable PNG image (" + image.message + ")";
    result.image = {};
  }
  return result;
}

}  // namespace engine
