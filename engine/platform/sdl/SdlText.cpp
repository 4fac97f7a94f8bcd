// TrueType text rendering with SDL_ttf; main thread only. Opened fonts are kept per (file, size).
#include "engine/platform/PlatformServices.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace mf {

namespace {

// Turns UTF-8 text into an RGBA image, one surface per line, then copies the surfaces into a
// single picture. Each render goes through open, which starts the font library on first use and
// looks the font up by file and requested size. The font cache, its error texts and the started
// flag live as long as the object, and the destructor releases the fonts before the library.
class SdlTextRasterizer : public TextRasterizer {
  public:
    ~SdlTextRasterizer() override {
        for (auto& [key, font] : mFonts)
            if (font) TTF_CloseFont(font);
        if (mInitialised) TTF_Quit();
    }

    bool render(const std::string& fontFile, int pixelSize, Color3B color, const std::string& utf8,
                Image& out, std::string& error) override {
        TTF_Font* font = open(fontFile, pixelSize, error);
        if (!font) return false;
        // Lines are rendered one by one and centred on the widest, the usual look of a dialog text.
        std::vector<SDL_Surface*> lines;
        size_t start = 0;
        while (true) {
            size_t end = utf8.find('\n', start);
            std::string line = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Null stands for a blank line from here on, since a line that fails to render returns
            // below.
            SDL_Surface* s = nullptr;
            if (!line.empty()) {
                SDL_Surface* blended =
                    TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, 255});
                if (blended) {
                    // RGBA32 means the bytes lie in memory as R, G, B, A on any processor, so rows
                    // can be copied straight into the image.
                    s = SDL_ConvertSurfaceFormat(blended, SDL_PIXELFORMAT_RGBA32, 0);
                    SDL_FreeSurface(blended);
                }
                if (!s) {
                    error = fontFile + ": cannot render text: " + TTF_GetError();
                    for (auto* l : lines)
                        SDL_FreeSurface(l);
                    return false;
                }
            }
            lines.push_back(s);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // The larger of the two keeps lines apart when a font's suggested spacing is less than its
        // height.
        const int skip = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
        int width = 0;
        for (auto* l : lines)
            if (l) width = std::max(width, l->w);
        // A single line keeps its surface's own height; several take one skip each, blank ones
        // included: 3 lines at a skip of 30 give 90.
        int height = lines.size() == 1 ? (lines[0] ? lines[0]->h : 0) : skip * static_cast<int>(lines.size());
        out = Image{};
        if (width == 0) {
            for (auto* l : lines)
                SDL_FreeSurface(l);
            out.width = 0;
            out.height = height;
            return true;
        }
        out.width = width;
        out.height = height;
        // Zero is fully transparent, which is what blank lines and side margins stay, as nothing
        // is copied there.
        out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            SDL_Surface* l = lines[i];
            if (!l) continue;
            // An odd remainder goes to the right: a 61 pixel line in a width of 100 starts at 19
            // and leaves 20.
            const int x0 = (width - l->w) / 2;
            const int y0 = static_cast<int>(i) * skip;
            SDL_LockSurface(l);
            for (int y = 0; y < l->h && y0 + y < height; ++y)
                std::memcpy(out.pixel(x0, y0 + y),
                            static_cast<const uint8_t*>(l->pixels) + static_cast<size_t>(y) * l->pitch,
                            static_cast<size_t>(l->w) * 4);
            SDL_UnlockSurface(l);
            SDL_FreeSurface(l);
        }
        return true;
    }

  private:
    TTF_Font* open(const std::string& file, int size, std::string& error) {
        if (!mInitialised) {
            if (TTF_Init() != 0) {
                error = std::string("cannot start the font library: ") + TTF_GetError();
                return nullptr;
            }
            // Set only after success, so a failed start is tried again on the next call and never
            // matched by TTF_Quit.
            mInitialised = true;
        }
        auto key = std::make_pair(file, size);
        auto it = mFonts.find(key);
        if (it == mFonts.end()) {
            TTF_Font* font = TTF_OpenFont(file.c_str(), std::max(1, size));
            // A font that failed to open is remembered as null so we do not retry every label.
            it = mFonts.emplace(key, font).first;
            if (!font) mErrors[key] = file + ": cannot open the font: " + TTF_GetError();
        }
        if (!it->second) error = mErrors[key];
        return it->second;
    }

    bool mInitialised = false;
    std::map<std::pair<std::string, int>, TTF_Font*> mFonts;
    std::map<std::pair<std::string, int>, std::string> mErrors;
};

} // namespace

std::unique_ptr<TextRasterizer> createTextRasterizer() {
    return std::make_unique<SdlTextRasterizer>();
}

} // namespace mf
