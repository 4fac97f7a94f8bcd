// The bare SDL loop: textures uploaded once, one SDL_RenderCopyF per rectangle, nothing else.
#include "bench/sdl/BareSdl.h"

#include <SDL.h>

namespace benchsdl {

// Draws quads with SDL's software renderer into a surface in memory, so no window is needed. The
// constructor uploads the pictures, drawFrame copies from them, and the BareScene destructor frees
// these raw handles.
struct BareScene::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
};

BareScene::BareScene(int width, int height, const std::vector<mf::Image>& atlases)
    : mImpl(std::make_unique<Impl>()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    mImpl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    mImpl->renderer = SDL_CreateSoftwareRenderer(mImpl->surface);
    SDL_SetRenderDrawBlendMode(mImpl->renderer, SDL_BLENDMODE_BLEND);
    for (const mf::Image& img : atlases) {
        SDL_Texture* t = SDL_CreateTexture(mImpl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           img.width, img.height);
        // Rows are tightly packed at 4 bytes a pixel, hence the pitch of width * 4.
        SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        // Keeps the order of the constructor's list, which Quad::atlas indexes.
        mImpl->textures.push_back(t);
    }
}

BareScene::~BareScene() {
    // Textures go before their renderer, and the surface last because the renderer draws into it.
    for (SDL_Texture* t : mImpl->textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(mImpl->renderer);
    SDL_FreeSurface(mImpl->surface);
}

void BareScene::drawFrame(const std::vector<Quad>& quads) {
    SDL_SetRenderDrawColor(mImpl->renderer, 0, 0, 0, 255);
    SDL_RenderClear(mImpl->renderer);
    for (const Quad& q : quads) {
        SDL_Rect src{int(q.sx), int(q.sy), int(q.sw), int(q.sh)};
        SDL_FRect dst{q.dx, q.dy, q.dw, q.dh};
        // The atlas index is not checked, so callers must pass a valid one.
        SDL_RenderCopyF(mImpl->renderer, mImpl->textures[q.atlas], &src, &dst);
    }
    // Runs copies still queued, so their cost falls inside the caller's timing.
    SDL_RenderFlush(mImpl->renderer);
}

} // namespace benchsdl
