// The Renderer seam over SDL_Renderer: window (accelerated or software) and off-screen surface renderers.
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"

#include <SDL.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace mf {

namespace {

class SdlRenderer : public Renderer {
  public:
    // `surface` is the off-screen target when there is no window; the renderer owns both.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : mRenderer(renderer), mSurface(surface) {
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    }
    ~SdlRenderer() override {
        for (auto& [id, tex] : mTextures)
            SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(mRenderer);
        if (mSurface) SDL_FreeSurface(mSurface);
    }

    TextureId createTexture(const Image& image) override {
        if (image.empty()) return 0;
        SDL_Texture* tex = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
        if (!tex) {
            logOnce(std::string("sdl-texture:") + SDL_GetError(),
                    std::string("renderer: cannot create a texture: ") + SDL_GetError());
            return 0;
        }
        SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        TextureId id = ++mNextId;
        mTextures[id] = tex;
        return id;
    }

    void destroyTexture(TextureId id) override {
        auto it = mTextures.find(id);
        if (it == mTextures.end()) return;
        SDL_DestroyTexture(it->second);
        mTextures.erase(it);
    }

    void beginFrame(int, int, Color4B clear) override {
        mDrawCalls = 0;
        SDL_RenderSetViewport(mRenderer, nullptr);
        SDL_SetRenderDrawColor(mRenderer, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(mRenderer);
    }

    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override {
        if (vertexCount <= 0 || indexCount <= 0) return;
        SDL_Texture* tex = nullptr;
        if (texture) {
            auto it = mTextures.find(texture);
            if (it == mTextures.end()) return;
            tex = it->second;
        }
        mVertices.resize(vertexCount);
        for (int i = 0; i < vertexCount; ++i) {
            const Vertex& v = vertices[i];
            mVertices[i] = SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
        }
        SDL_RenderGeometry(mRenderer, tex, mVertices.data(), vertexCount, indices, indexCount);
        ++mDrawCalls;
    }

    void fillRect(float x, float y, float w, float h, Color4B color) override {
        SDL_SetRenderDrawColor(mRenderer, color.r, color.g, color.b, color.a);
        SDL_FRect r{x, y, w, h};
        SDL_RenderFillRectF(mRenderer, &r);
        ++mDrawCalls;
    }

    void endFrame() override {
        if (mSurface)
            SDL_RenderFlush(mRenderer);
        else
            SDL_RenderPresent(mRenderer);
        mLastDrawCalls = mDrawCalls;
    }

    bool readPixels(Image& out) override {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(mRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        return SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    }

    int drawCallsLastFrame() const override { return mLastDrawCalls; }

  private:
    SDL_Renderer* mRenderer;
    SDL_Surface* mSurface;
    std::unordered_map<TextureId, SDL_Texture*> mTextures;
    TextureId mNextId = 0;
    std::vector<SDL_Vertex> mVertices;
    int mDrawCalls = 0, mLastDrawCalls = 0;
};

void setRenderHints() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

} // namespace

std::unique_ptr<Renderer> createWindowRenderer(SDL_Window* window) {
    if (!window) return nullptr;
    setRenderHints();
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        log("renderer: no accelerated renderer (%s); using the software one", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log("renderer: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(r, nullptr);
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
