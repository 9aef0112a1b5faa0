#pragma once
// Text as coverage masks, from a TrueType font.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One line of text: coverage from 0 to 255 per pixel, rows from the top.
struct TextMask {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Empty when the text cannot be drawn.
  virtual TextMask render(const std::string& utf8, int32_t pixelSize) = 0;
  // The same mask, which a renderer that keeps its masks can share instead of copying.
  virtual std::shared_ptr<const TextMask> renderShared(const std::string& utf8, int32_t pixelSize) {
    return std::make_shared<const TextMask>(render(utf8, pixelSize));
  }
};

// The font the engine draws text with unless told otherwise.
std::filesystem::path defaultFontFile();

// A font file, read once and opened with SDL_ttf at each size asked for.
class TrueTypeText final : public TextRenderer {
 public:
  // Null, with `error` saying why, when the font cannot be loaded.
  static std::unique_ptr<TrueTypeText> open(const std::filesystem::path& file, std::string& error);
  ~TrueTypeText() override;
  TextMask render(const std::string& utf8, int32_t pixelSize) override { return *renderShared(utf8, pixelSize); }
  std::shared_ptr<const TextMask> renderShared(const std::string& utf8, int32_t pixelSize) override;

 private:
  explicit TrueTypeText(std::string bytes) : bytes_(std::move(bytes)) {}
  void* font(int32_t size);  // TTF_Font*
  std::string bytes_;  // the font file
  std::map<int32_t, void*> fonts_;
  std::map<std::pair<std::string, int32_t>, std::shared_ptr<const TextMask>> cache_;
};

}  // namespace engine
