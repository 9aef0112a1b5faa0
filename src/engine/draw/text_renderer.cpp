#include "engine/draw/text_renderer.h"

#include <SDL_ttf.h>

#include "engine/io/input_file.h"

namespace engine {

std::filesystem::path defaultFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::unique_ptr<TrueTypeText> TrueTypeText::open(const std::filesystem::path& file, std::string& error) {
  InputFile<std::string> read = readInputFile(file);
  if (!read.ok()) {
    error = "cannot load the font " + file.string() + ": " +
            (isRefusedInput(read.failure) ? describeInputFailure(read.failure) : "no such readable file");
    return nullptr;
  }
  if (TTF_Init() != 0) {
    error = std::string("cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<TrueTypeText> text(new TrueTypeText(std::move(read.bytes)));
  if (!text->font(16)) {
    error = "cannot load the font " + file.string() + ": " + TTF_GetError();
    return nullptr;  // the destructor ends the library's use
  }
  return text;
}

TrueTypeText::~TrueTypeText() {
  for (auto& [size, f] : fonts_)
    if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
  TTF_Quit();
}

void* TrueTypeText::font(int32_t size) {
  auto [it, fresh] = fonts_.try_emplace(size, nullptr);
  if (fresh)
    it->second = TTF_OpenFontRW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1, size);
  return it->second;
}

std::shared_ptr<const TextMask> TrueTypeText::renderShared(const std::string& utf8, int32_t pixelSize) {
  if (utf8.empty() || pixelSize <= 0) return std::make_shared<const TextMask>();
  const auto key = std::make_pair(utf8, pixelSize);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  TextMask mask;
  auto* f = static_cast<TTF_Font*>(font(pixelSize));
  if (SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr) {
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
      mask.width = argb->w;
      mask.height = argb->h;
      mask.coverage.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
      for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) mask.coverage[static_cast<size_t>(y * argb->w + x)] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
  }
  if (cache_.size() > 4096) cache_.clear();  // labels that count up should not grow it without end
  return cache_.emplace(key, std::make_shared<const TextMask>(std::move(mask))).first->second;
}

}  // namespace engine
