// The Renderer seam over SDL_Renderer: window (accelerated or software) and off-screen surface renderers.
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace mf {

namespace {

class SdlRenderer : public Renderer {
  public:
    // `surface` is the off-screen target when there is no window; the renderer owns both.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : mRenderer(renderer), mSurface(surface) {
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(mRenderer, &info) == 0) {
            mSoftware = info.flags & SDL_RENDERER_SOFTWARE;
            // Zero where the renderer has no limit (the software one).
            mMaxSide = std::min(info.max_texture_width > 0 ? info.max_texture_width : INT_MAX,
                                info.max_texture_height > 0 ? info.max_texture_height : INT_MAX);
            if (mMaxSide == INT_MAX) mMaxSide = 0;
        }
        if (mSoftware) mTextureFormat = blendsFastestOnto(targetFormat());
    }
    ~SdlRenderer() override {
        for (auto& [id, tex] : mTextures)
            SDL_DestroyTexture(tex.texture);
        if (mScratch) SDL_DestroyTexture(mScratch);
        SDL_DestroyRenderer(mRenderer);
        if (mSurface) SDL_FreeSurface(mSurface);
    }

    TextureId createTexture(const Image& image) override {
        if (image.empty()) return 0;
        SDL_Texture* tex =
            SDL_CreateTexture(mRenderer, mTextureFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!tex) {
            logOnce(std::string("sdl-texture:") + SDL_GetError(),
                    std::string("renderer: cannot create a texture: ") + SDL_GetError());
            return 0;
        }
        if (image.outside) {
            // Straight from where the platform decoded it into the GL texture where it can go, else
            // through rows as any picture.
            if (!uploadOutside(tex, *image.outside)) {
                Image rows = image;
                if (!rows.takeRowsIn()) {
                    SDL_DestroyTexture(tex);
                    return 0;
                }
                updateTexture(tex, rows);
            }
        } else {
            updateTexture(tex, image);
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        TextureId id = ++mNextId;
        mTextures[id] = {tex, image.width, image.height};
        return id;
    }

    bool uploadOutside(SDL_Texture* tex, OutsidePixels& pixels) {
        if (mSoftware || mTextureFormat != SDL_PIXELFORMAT_RGBA32) return false;
        if (SDL_GL_BindTexture(tex, nullptr, nullptr) != 0) return false;
        const bool uploaded = pixels.uploadToBoundTexture();
        SDL_GL_UnbindTexture(tex);
        return uploaded;
    }

    void updateTexture(SDL_Texture* tex, const Image& image) {
        if (mTextureFormat == SDL_PIXELFORMAT_RGBA32) {
            SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
        } else {
            mConverted.resize(image.rgba.size());
            SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                              image.width * 4, mTextureFormat, mConverted.data(), image.width * 4);
            SDL_UpdateTexture(tex, nullptr, mConverted.data(), image.width * 4);
        }
    }

    void destroyTexture(TextureId id) override {
        auto it = mTextures.find(id);
        if (it == mTextures.end()) return;
        SDL_DestroyTexture(it->second.texture);
        mTextures.erase(it);
    }

    // A frame's calls are kept until it ends: a window frame that would show exactly what the window
    // already shows is not drawn or presented again (an idle menu then costs next to nothing).
    void beginFrame(int frameWidth, int frameHeight, Color4B clear) override {
        mDrawCalls = 0;
        mCalls.clear();
        mFrameVertices.clear();
        mFrameIndices.clear();
        mClear = clear;
        mExecuted = false;
        mHash = kHashSeed;
        const int head[] = {frameWidth, frameHeight, clear.r, clear.g, clear.b, clear.a};
        hashBytes(head, sizeof head);
    }

    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override {
        if (vertexCount <= 0 || indexCount <= 0) return;
        Call call;
        call.texture = texture;
        call.firstVertex = static_cast<int>(mFrameVertices.size());
        call.vertexCount = vertexCount;
        call.firstIndex = static_cast<int>(mFrameIndices.size());
        call.indexCount = indexCount;
        mFrameVertices.insert(mFrameVertices.end(), vertices, vertices + vertexCount);
        mFrameIndices.insert(mFrameIndices.end(), indices, indices + indexCount);
        mCalls.push_back(call);
        hashBytes(&texture, sizeof texture);
        hashBytes(vertices, sizeof(Vertex) * static_cast<size_t>(vertexCount));
        hashBytes(indices, sizeof(int) * static_cast<size_t>(indexCount));
    }

    void fillRect(float x, float y, float w, float h, Color4B color) override {
        Call call;
        call.fill = true;
        call.rect = {x, y, w, h};
        call.color = color;
        mCalls.push_back(call);
        const float r[] = {x, y, w, h};
        hashBytes(r, sizeof r);
        hashBytes(&color, sizeof color);
    }

    void endFrame() override {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (mSurface) {
            execute();
            SDL_RenderFlush(mRenderer);
        } else if (mExecuted || mMustPresent || mHash != mShownHash) {
            execute();
            SDL_RenderPresent(mRenderer);
            mShownHash = mHash;
            mMustPresent = false;
            ++mPresents;
        }
        mEndFrameSeconds =
            double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        mLastDrawCalls = mDrawCalls;
    }

    // The window lost what it showed (uncovered, resized, restored): the next frame is presented.
    void mustPresent() { mMustPresent = true; }
    int presents() const { return mPresents; }

    bool readPixels(Image& out) override {
        execute();
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(mRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        return SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    }

    int maxTextureSide() const override { return mMaxSide; }
    int drawCallsLastFrame() const override { return mLastDrawCalls; }
    double endFrameSeconds() const override { return mEndFrameSeconds; }
    // SDL's software renderer says it presents with vsync when asked, but does not wait for the display.
    bool vsync() const {
        SDL_RendererInfo info;
        return !mSoftware && SDL_GetRendererInfo(mRenderer, &info) == 0 &&
               (info.flags & SDL_RENDERER_PRESENTVSYNC);
    }

  private:
    // The pixel format the software renderer draws into: the window's surface, or the off-screen one.
    Uint32 targetFormat() const {
        if (mSurface) return mSurface->format->format;
        SDL_Window* window = SDL_RenderGetWindow(mRenderer);
        SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
        return surface ? surface->format->format : Uint32(SDL_PIXELFORMAT_UNKNOWN);
    }
    // SDL's software blitter blends a picture onto the target in its fast loop only when both have
    // their colour channels in the same places; otherwise each pixel is taken apart and put back
    // together (a battle frame's drawing took a fifth longer). Pictures are kept in the target's
    // layout with alpha in its spare byte.
    static Uint32 blendsFastestOnto(Uint32 target) {
        int bpp = 0;
        Uint32 r = 0, g = 0, b = 0, a = 0;
        if (!SDL_PixelFormatEnumToMasks(target, &bpp, &r, &g, &b, &a) || bpp != 32 ||
            SDL_BYTESPERPIXEL(target) != 4)
            return SDL_PIXELFORMAT_RGBA32;
        const Uint32 format = SDL_MasksToPixelFormatEnum(32, r, g, b, a ? a : ~(r | g | b));
        return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32(SDL_PIXELFORMAT_RGBA32) : format;
    }

    struct Tex {
        SDL_Texture* texture;
        int width, height;
    };
    // One drawTriangles or fillRect of the frame, its vertices and indices in the frame's arrays.
    struct Call {
        bool fill = false;
        TextureId texture = 0;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        SDL_FRect rect{};
        Color4B color{};
    };
    static constexpr uint64_t kHashSeed = 14695981039346656037ull;

    // FNV-1a over the frame's calls: texture ids are never reused, so equal calls draw equal pixels.
    void hashBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            mHash = (mHash ^ p[i]) * 1099511628211ull;
    }

    // Sends the frame's calls to SDL (once a frame).
    void execute() {
        if (mExecuted) return;
        mExecuted = true;
        SDL_RenderSetViewport(mRenderer, nullptr);
        SDL_SetRenderDrawColor(mRenderer, mClear.r, mClear.g, mClear.b, mClear.a);
        SDL_RenderClear(mRenderer);
        for (const Call& call : mCalls) {
            if (call.fill) {
                SDL_SetRenderDrawColor(mRenderer, call.color.r, call.color.g, call.color.b, call.color.a);
                SDL_RenderFillRectF(mRenderer, &call.rect);
                ++mDrawCalls;
            } else {
                sendTriangles(call.texture, mFrameVertices.data() + call.firstVertex, call.vertexCount,
                              mFrameIndices.data() + call.firstIndex, call.indexCount);
            }
        }
    }

    void sendTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) {
        const Tex* tex = nullptr;
        if (texture) {
            auto it = mTextures.find(texture);
            if (it == mTextures.end()) return;
            tex = &it->second;
        }
        if (!mSoftware) {
            // The frame's own vertices and indices as they are: SDL copies each indexed corner into its
            // command queue once, so a copy of them in its vertex layout first would only double that.
            static_assert(sizeof(Color4B) == sizeof(SDL_Color));
            SDL_RenderGeometryRaw(mRenderer, tex ? tex->texture : nullptr, &vertices[0].x, sizeof(Vertex),
                                  reinterpret_cast<const SDL_Color*>(&vertices[0].color), sizeof(Vertex),
                                  &vertices[0].u, sizeof(Vertex), vertexCount, indices, indexCount,
                                  sizeof(int));
            ++mDrawCalls;
            return;
        }
        mVertices.clear();
        mIndices.clear();
        for (int q = 0; q + 6 <= indexCount; q += 6) {
            // The software renderer fills triangles with a slow generic loop but copies rectangles with
            // its fast blitter: quads that are plain rectangles of whole texture pixels go that way.
            if (mSoftware && tex && copyAsRect(*tex, vertices, indices + q)) continue;
            for (int k = 0; k < 6; ++k) {
                const Vertex& v = vertices[indices[q + k]];
                mIndices.push_back(static_cast<int>(mVertices.size()));
                mVertices.push_back(
                    SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
            }
        }
        if (!mVertices.empty()) {
            SDL_RenderGeometry(mRenderer, tex ? tex->texture : nullptr, mVertices.data(),
                               static_cast<int>(mVertices.size()), mIndices.data(),
                               static_cast<int>(mIndices.size()));
            ++mDrawCalls;
        }
    }

    // Draws the quad of six indices (two triangles over four corners, as DrawContext makes them) as one
    // copy when it is an axis-aligned rectangle showing a whole-pixel texture rectangle in one colour.
    bool copyAsRect(const Tex& tex, const Vertex* vertices, const int* six) {
        if (six[3] != six[0] || six[4] != six[2]) return false;
        const Vertex& a = vertices[six[0]]; // bottom-left
        const Vertex& b = vertices[six[1]]; // bottom-right
        const Vertex& c = vertices[six[2]]; // top-right
        const Vertex& d = vertices[six[5]]; // top-left
        if (a.y != b.y || c.y != d.y || a.x != d.x || b.x != c.x) return false;
        if (a.v != b.v || c.v != d.v || a.u != d.u || b.u != c.u) return false;
        if (!(a.color == b.color && a.color == c.color && a.color == d.color)) return false;
        auto pixel = [](float f, int size, float& out) {
            out = f * size;
            return std::fabs(out - std::round(out)) < 1e-3f;
        };
        float u0, u1, v0, v1;
        if (!pixel(a.u, tex.width, u0) || !pixel(b.u, tex.width, u1) || !pixel(d.v, tex.height, v0) ||
            !pixel(a.v, tex.height, v1))
            return false;
        // Frame y grows downwards: the top edge is c/d. A texture rectangle running backwards is a flip.
        int flip = SDL_FLIP_NONE;
        if ((u1 < u0) != (b.x < a.x)) flip |= SDL_FLIP_HORIZONTAL;
        if ((v1 < v0) != (a.y < d.y)) flip |= SDL_FLIP_VERTICAL;
        SDL_Rect src{int(std::round(std::min(u0, u1))), int(std::round(std::min(v0, v1))),
                     int(std::round(std::fabs(u1 - u0))), int(std::round(std::fabs(v1 - v0)))};
        SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, d.y), std::fabs(b.x - a.x), std::fabs(a.y - d.y)};
        if (src.w <= 0 || src.h <= 0) return true;
        if (flip == SDL_FLIP_NONE) clipToTarget(src, dst);
        if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;
        if (flip == SDL_FLIP_NONE && copyScaled(tex, src, dst, a.color)) return true;
        SDL_SetTextureColorMod(tex.texture, a.color.r, a.color.g, a.color.b);
        SDL_SetTextureAlphaMod(tex.texture, a.color.a);
        SDL_RenderCopyExF(mRenderer, tex.texture, &src, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex.texture, 255);
        ++mDrawCalls;
        return true;
    }

    // SDL's software renderer scales a blended copy through a scratch picture of the copy's size that it
    // allocates, clears and frees each time: for a skill's screen-wide glow 3.7 MB of fresh pages a
    // frame, about a third of a skill frame's time. The same two steps through one kept scratch texture:
    // the stretch without blending, then a copy of the same size, which SDL blends without a scratch.
    // SDL takes the destination in whole pixels (it truncates each figure), so the pixels are the same.
    bool copyScaled(const Tex& tex, const SDL_Rect& src, const SDL_FRect& dst, Color4B color) {
        const SDL_Rect to{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
        if (to.w <= 0 || to.h <= 0 || (to.w == src.w && to.h == src.h)) return false;
        if (!mScratch || mScratchW < to.w || mScratchH < to.h) {
            if (mScratch) SDL_DestroyTexture(mScratch);
            mScratchW = std::max(mScratchW, to.w);
            mScratchH = std::max(mScratchH, to.h);
            mScratch =
                SDL_CreateTexture(mRenderer, mTextureFormat, SDL_TEXTUREACCESS_TARGET, mScratchW, mScratchH);
            if (!mScratch) return false;
        }
        const SDL_Rect at{0, 0, to.w, to.h};
        if (SDL_SetRenderTarget(mRenderer, mScratch) != 0) return false;
        SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(mRenderer, tex.texture, &src, &at);
        SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(mRenderer, nullptr);
        SDL_SetTextureBlendMode(mScratch, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(mScratch, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(mScratch, color.a);
        SDL_RenderCopy(mRenderer, mScratch, &at, &to);
        ++mDrawCalls;
        return true;
    }

    // SDL stretches a scaled copy whole before it cuts it to the frame: a skill's glow drawn at five
    // times its size stretched 2.7 million pixels to show 0.9 million, up to 16 ms a frame. Only the
    // source pixels that land in the frame are sent, with one more on each side so that the filter
    // blends the visible edge as before, and each lands where the whole copy would put it.
    void clipToTarget(SDL_Rect& src, SDL_FRect& dst) const {
        int fw = 0, fh = 0;
        if (SDL_GetRendererOutputSize(mRenderer, &fw, &fh) != 0) return;
        // In whole pixels as SDL takes the rectangle (it truncates each figure), so that the part sent
        // maps its source pixels where the whole would have.
        auto clip = [](int& s0, int& sw, float& d0f, float& dwf, int frame) {
            const int d0 = int(d0f), dw = int(dwf);
            if (d0 >= 0 && d0 + dw <= frame) return;
            const double scale = double(dw) / sw;
            const int first = std::max(0, int(std::floor(-d0 / scale)) - 1);
            const int end = std::min(sw, int(std::ceil((frame - d0) / scale)) + 1);
            if (end <= first) {
                sw = 0;
                return;
            }
            const long x0 = std::lround(d0 + first * scale), x1 = std::lround(d0 + end * scale);
            d0f = float(x0);
            dwf = float(x1 - x0);
            s0 += first;
            sw = end - first;
        };
        clip(src.x, src.w, dst.x, dst.w, fw);
        clip(src.y, src.h, dst.y, dst.h, fh);
    }

    SDL_Renderer* mRenderer;
    SDL_Surface* mSurface;
    bool mSoftware = false;
    Uint32 mTextureFormat = SDL_PIXELFORMAT_RGBA32;
    std::vector<uint8_t> mConverted; // a picture in mTextureFormat on its way to a texture
    int mMaxSide = 0;
    std::unordered_map<TextureId, Tex> mTextures;
    TextureId mNextId = 0;
    SDL_Texture* mScratch = nullptr; // the software renderer's scaled copies, stretched before blending
    int mScratchW = 0, mScratchH = 0;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
    std::vector<Call> mCalls;
    std::vector<Vertex> mFrameVertices;
    std::vector<int> mFrameIndices;
    Color4B mClear{};
    uint64_t mHash = kHashSeed, mShownHash = 0;
    bool mExecuted = false, mMustPresent = true;
    int mPresents = 0;
    int mDrawCalls = 0, mLastDrawCalls = 0;
    double mEndFrameSeconds = 0;
};

void setRenderHints() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

// A Linux desktop without a GPU device has only a software GL rasteriser behind the accelerated
// renderer. Measured under Xvfb, SDL's own software renderer drawing straight into the window costs less
// in every respect: the rasteriser and its shader compiler stay resident (about 80 MiB before the first
// picture) and hold a second copy of every texture, its start takes some 80 ms more, and its threads
// spend more processor time per frame than one thread blitting the frame.
bool softwareGlOnly() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return false;
#endif
}

} // namespace

std::unique_ptr<Renderer> createWindowRenderer(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    setRenderHints();
    const Uint32 paced = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = nullptr;
    // A renderer named in SDL's own hint (SDL_RENDER_DRIVER) is taken as asked.
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && softwareGlOnly()) {
        // Into the window's own surface, not through a GL texture (SDL's default on X11).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (r) log("renderer: no GPU device; drawing the window with the software renderer");
    }
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | paced);
    if (!r) {
        log("renderer: no accelerated renderer (%s); using the software one", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | paced);
    }
    if (!r && vsync) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("renderer: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(r, nullptr);
}

bool presentsWithVsync(const Renderer& renderer) {
    auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer);
    return sdl && sdl->vsync();
}

void mustPresent(Renderer& renderer) {
    if (auto* sdl = dynamic_cast<SdlRenderer*>(&renderer)) sdl->mustPresent();
}

int framesPresented(const Renderer& renderer) {
    auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer);
    return sdl ? sdl->presents() : 0;
}

std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height) {
    setRenderHints();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("renderer: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log("renderer: cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(r, surface);
}

} // namespace mf
