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
        for (Stretched& s : mStretched)
            SDL_DestroyTexture(s.picture);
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
        mFrameWidth = frameWidth;
        mFrameHeight = frameHeight;
        mPlanned = false;
        mExecuted = false;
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
    }

    void fillRect(float x, float y, float w, float h, Color4B color) override {
        Call call;
        call.fill = true;
        call.rect = {x, y, w, h};
        call.color = color;
        mCalls.push_back(call);
    }

    void endFrame() override {
        const Uint64 start = SDL_GetPerformanceCounter();
        mPresented.clear();
        if (mSurface) {
            execute();
            SDL_RenderFlush(mRenderer);
        } else if (mExecuted || mMustPresent || !sameAsShown()) {
            const bool whole = mExecuted || mMustPresent;
            mMustPresent = false;
            if (whole || !presentChangedPart()) {
                execute();
                SDL_RenderPresent(mRenderer);
                mPresented.assign(1, SDL_Rect{0, 0, mFrameWidth, mFrameHeight});
                for (Stretched& s : mStretched)
                    s.used = false;
                dropUnusedStretches();
            }
            // Kept to be compared with the next frame (swapped: the next beginFrame clears these).
            mShownCalls.swap(mCalls);
            mShownVertices.swap(mFrameVertices);
            mShownIndices.swap(mFrameIndices);
            mShownPieces.swap(mPieces);
            mShownWidth = mFrameWidth, mShownHeight = mFrameHeight;
            mShownClear = mClear;
            // Calls that differ but draw the same pixels (a piece moved outside the frame) change nothing.
            if (!mPresented.empty()) ++mPresents;
        }
        mEndFrameSeconds =
            double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        mLastDrawCalls = mDrawCalls;
    }

    // The window lost what it showed (uncovered, resized, restored): the next frame is presented whole.
    void mustPresent() { mMustPresent = true; }
    int presents() const { return mPresents; }
    const std::vector<SDL_Rect>& presented() const { return mPresented; }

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
    // One thing SDL is asked to draw, in the order it draws them: a filled rectangle, a quad copied as a
    // rectangle, or the other quads of one call as triangles (after that call's copies).
    struct Piece {
        enum class Kind : uint8_t { Fill, Copy, Triangles } kind = Kind::Fill;
        // Drawn clipped to a rectangle, each pixel inside gets what it gets drawn whole: SDL fills, blits
        // and fills triangles pixel by pixel, stretches a flipped copy whole before it blits it, and a
        // scaled copy the right way round is stretched whole here (copyScaled). Such a copy that stays on
        // screen while something near it changes is stretched once and kept (mStretched).
        bool stretched = false;
        TextureId id = 0;
        SDL_Rect bounds{}; // the frame pixels it may touch (none when empty)
        uint64_t key = 0;  // a hash of everything that decides its pixels
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};  // Copy
        SDL_FRect dst{}; // Copy; Fill: the rectangle
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        Color4B color{};                      // Copy: its tint; Fill: its colour
        int firstVertex = 0, vertexCount = 0; // Triangles, in mTriangles
    };
    static constexpr uint64_t kHashSeed = 14695981039346656037ull;

    // FNV-1a over what decides a piece's pixels.
    static void hashInto(uint64_t& hash, const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        // Eight bytes a step (a piece of triangles holds many vertices); each step is a bijection of the
        // hash, so no difference in one word is lost.
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            hash = (hash ^ word) * 1099511628211ull;
            hash ^= hash >> 32;
        }
        for (; i < size; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
    }

    static bool sameBytes(const void* a, const void* b, size_t size) {
        // A word at a time: the frames of a fight differ within their first few hundred bytes, an idle
        // menu's not at all (some 7 KB of vertices to go through).
        const auto *p = static_cast<const unsigned char*>(a), *q = static_cast<const unsigned char*>(b);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, p + i, sizeof x);
            std::memcpy(&y, q + i, sizeof y);
            if (x != y) return false;
        }
        for (; i < size; ++i)
            if (p[i] != q[i]) return false;
        return true;
    }
    template <class T> static bool sameItems(const std::vector<T>& a, const std::vector<T>& b) {
        return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size() * sizeof(T));
    }
    // Whether this frame's calls are exactly those of the frame on screen: texture ids are never reused,
    // so equal calls draw equal pixels.
    bool sameAsShown() const {
        if (mFrameWidth != mShownWidth || mFrameHeight != mShownHeight || !(mClear == mShownClear) ||
            mCalls.size() != mShownCalls.size())
            return false;
        for (size_t i = 0; i < mCalls.size(); ++i) {
            const Call &c = mCalls[i], &o = mShownCalls[i];
            if (c.fill != o.fill || c.texture != o.texture || c.vertexCount != o.vertexCount ||
                c.indexCount != o.indexCount || !sameBytes(&c.rect, &o.rect, sizeof c.rect) ||
                !sameBytes(&c.color, &o.color, sizeof c.color))
                return false;
        }
        return sameItems(mFrameVertices, mShownVertices) && sameItems(mFrameIndices, mShownIndices);
    }

    // Sends the whole frame to SDL (once a frame).
    void execute() {
        if (mExecuted) return;
        mExecuted = true;
        if (mSoftware) plan();
        SDL_RenderSetViewport(mRenderer, nullptr);
        SDL_SetRenderDrawColor(mRenderer, mClear.r, mClear.g, mClear.b, mClear.a);
        SDL_RenderClear(mRenderer);
        if (!mSoftware) {
            sendCalls();
            return;
        }
        for (const Piece& piece : mPieces)
            draw(piece);
    }

    // The GL renderer takes the frame's own vertices and indices as they are: SDL copies each indexed
    // corner into its command queue once, so a copy of them in its vertex layout first would only
    // double that.
    void sendCalls() {
        static_assert(sizeof(Color4B) == sizeof(SDL_Color));
        for (const Call& call : mCalls) {
            if (call.fill) {
                SDL_SetRenderDrawColor(mRenderer, call.color.r, call.color.g, call.color.b, call.color.a);
                SDL_RenderFillRectF(mRenderer, &call.rect);
                ++mDrawCalls;
                continue;
            }
            SDL_Texture* texture = nullptr;
            if (call.texture) {
                auto it = mTextures.find(call.texture);
                if (it == mTextures.end()) continue;
                texture = it->second.texture;
            }
            const Vertex* vertices = mFrameVertices.data() + call.firstVertex;
            SDL_RenderGeometryRaw(mRenderer, texture, &vertices[0].x, sizeof(Vertex),
                                  reinterpret_cast<const SDL_Color*>(&vertices[0].color), sizeof(Vertex),
                                  &vertices[0].u, sizeof(Vertex), call.vertexCount,
                                  mFrameIndices.data() + call.firstIndex, call.indexCount, sizeof(int));
            ++mDrawCalls;
        }
    }

    // The software window's frame usually differs from the one on screen in a small part (an idle menu's
    // moving arrows): only the rectangles around what changed are drawn again, clipped to them, and only
    // they are sent to the display. False when that does not apply or would not pay (a large change),
    // and nothing was drawn.
    bool presentChangedPart() {
        if (!mSoftware || mShownPieces.empty() || mFrameWidth != mShownWidth ||
            mFrameHeight != mShownHeight || !(mClear == mShownClear))
            return false;
        SDL_Window* window = SDL_RenderGetWindow(mRenderer);
        if (!window) return false;
        int outputWidth = 0, outputHeight = 0;
        if (SDL_GetRendererOutputSize(mRenderer, &outputWidth, &outputHeight) != 0 ||
            outputWidth != mFrameWidth || outputHeight != mFrameHeight)
            return false;
        plan();
        if (!changedRects()) return false;
        mExecuted = true;
        if (mPresented.empty()) return true;
        SDL_RenderSetViewport(mRenderer, nullptr);
        for (Stretched& s : mStretched)
            s.used = false;
        for (const SDL_Rect& rect : mPresented)
            for (const Piece& piece : mPieces)
                if (piece.stretched && SDL_HasIntersection(&piece.bounds, &rect) &&
                    !contains(rect, piece.bounds))
                    stretch(piece);
        for (const SDL_Rect& rect : mPresented) {
            SDL_RenderSetClipRect(mRenderer, &rect);
            // What the clear gives: the clear colour itself, not blended (the clear ignores the clip).
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(mRenderer, mClear.r, mClear.g, mClear.b, mClear.a);
            SDL_RenderFillRect(mRenderer, &rect);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
            for (const Piece& piece : mPieces) {
                if (!SDL_HasIntersection(&piece.bounds, &rect)) continue;
                if (piece.stretched && !contains(rect, piece.bounds))
                    drawStretched(piece);
                else
                    draw(piece);
            }
        }
        SDL_RenderSetClipRect(mRenderer, nullptr);
        SDL_RenderFlush(mRenderer);
        dropUnusedStretches();
        if (SDL_UpdateWindowSurfaceRects(window, mPresented.data(), static_cast<int>(mPresented.size())) !=
            0) {
            logOnce(std::string("sdl-update-rects:") + SDL_GetError(),
                    std::string("renderer: cannot update the window: ") + SDL_GetError());
            mMustPresent = true; // the next frame is presented whole
        }
        return true;
    }

    // The rectangles (in mPresented, disjoint) that hold every pixel where this frame and the one on
    // screen differ. The two frames' pieces are matched in order; outside the places (old and new) of
    // those left unmatched, each pixel gets the same pieces in the same order, so it is as on screen.
    bool changedRects() {
        mPresented.clear();
        const size_t oldCount = mShownPieces.size(), newCount = mPieces.size();
        size_t head = 0, tail = 0;
        while (head < oldCount && head < newCount && same(mShownPieces[head], mPieces[head]))
            ++head;
        while (tail < oldCount - head && tail < newCount - head &&
               same(mShownPieces[oldCount - 1 - tail], mPieces[newCount - 1 - tail]))
            ++tail;
        // In between, each new piece is looked for a little way on among the old ones.
        constexpr size_t kLookAhead = 16;
        size_t next = head;
        const size_t oldEnd = oldCount - tail;
        for (size_t i = head; i < newCount - tail; ++i) {
            size_t found = next;
            while (found < oldEnd && found < next + kLookAhead && !same(mShownPieces[found], mPieces[i]))
                ++found;
            if (found < oldEnd && found < next + kLookAhead) {
                for (; next < found; ++next)
                    addChanged(mShownPieces[next].bounds);
                ++next;
            } else {
                addChanged(mPieces[i].bounds);
            }
        }
        for (; next < oldEnd; ++next)
            addChanged(mShownPieces[next].bounds);
        if (mPresented.empty()) return true;
        if (mPresented.size() > kMaxRects) {
            SDL_Rect all = mPresented[0];
            for (const SDL_Rect& r : mPresented)
                SDL_UnionRect(&all, &r, &all);
            mPresented.assign(1, all);
        }
        long area = 0;
        for (const SDL_Rect& r : mPresented)
            area += long(r.w) * r.h;
        return area <= long(mFrameWidth) * mFrameHeight / 2;
    }
    static constexpr size_t kMaxRects = 8;

    // Adds a rectangle to mPresented, merged with those it overlaps so that they stay disjoint.
    void addChanged(SDL_Rect r) {
        if (r.w <= 0 || r.h <= 0) return;
        for (size_t i = 0; i < mPresented.size();) {
            if (SDL_HasIntersection(&mPresented[i], &r)) {
                SDL_UnionRect(&mPresented[i], &r, &r);
                mPresented.erase(mPresented.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        mPresented.push_back(r);
    }
    static bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    }
    static bool same(const Piece& a, const Piece& b) {
        return a.key == b.key && a.bounds.x == b.bounds.x && a.bounds.y == b.bounds.y &&
               a.bounds.w == b.bounds.w && a.bounds.h == b.bounds.h;
    }

    // The frame's calls as the pieces SDL draws, in its order (once a frame).
    void plan() {
        if (mPlanned) return;
        mPlanned = true;
        mPieces.clear();
        mTriangles.clear();
        for (const Call& call : mCalls) {
            if (call.fill) {
                Piece fill;
                fill.kind = Piece::Kind::Fill;
                fill.dst = call.rect;
                fill.color = call.color;
                // SDL fills at least one pixel each way.
                fill.bounds = cut(int(call.rect.x), int(call.rect.y), std::max(int(call.rect.w), 1),
                                  std::max(int(call.rect.h), 1));
                finish(fill, 0);
            } else {
                planTriangles(call.texture, mFrameVertices.data() + call.firstVertex,
                              mFrameIndices.data() + call.firstIndex, call.indexCount);
            }
        }
    }

    void planTriangles(TextureId texture, const Vertex* vertices, const int* indices, int indexCount) {
        const Tex* tex = nullptr;
        if (texture) {
            auto it = mTextures.find(texture);
            if (it == mTextures.end()) return;
            tex = &it->second;
        }
        Piece triangles;
        triangles.kind = Piece::Kind::Triangles;
        triangles.texture = tex ? tex->texture : nullptr;
        triangles.firstVertex = static_cast<int>(mTriangles.size());
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (int q = 0; q + 6 <= indexCount; q += 6) {
            // The software renderer fills triangles with a slow generic loop but copies rectangles with
            // its fast blitter: quads that are plain rectangles of whole texture pixels go that way.
            if (mSoftware && tex && planCopy(*tex, texture, vertices, indices + q)) continue;
            for (int k = 0; k < 6; ++k) {
                const Vertex& v = vertices[indices[q + k]];
                mTriangles.push_back(
                    SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
                y1 = std::max(y1, v.y);
            }
        }
        triangles.vertexCount = static_cast<int>(mTriangles.size()) - triangles.firstVertex;
        if (triangles.vertexCount == 0) return;
        // SDL truncates the corners to whole pixels and fills the pixels whose centres the triangles
        // cover, all before the rightmost and lowest corner.
        triangles.bounds = cut(int(x0), int(y0), int(x1) - int(x0), int(y1) - int(y0));
        triangles.key = kHashSeed;
        hashInto(triangles.key, mTriangles.data() + triangles.firstVertex,
                 sizeof(SDL_Vertex) * static_cast<size_t>(triangles.vertexCount));
        finish(triangles, texture);
    }

    // Plans the quad of six indices (two triangles over four corners, as DrawContext makes them) as one
    // copy when it is an axis-aligned rectangle showing a whole-pixel texture rectangle in one colour.
    bool planCopy(const Tex& tex, TextureId id, const Vertex* vertices, const int* six) {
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
        Piece copy;
        copy.kind = Piece::Kind::Copy;
        copy.texture = tex.texture;
        copy.flip = static_cast<SDL_RendererFlip>(flip);
        copy.color = a.color;
        SDL_Rect& src = copy.src;
        SDL_FRect& dst = copy.dst;
        src = {int(std::round(std::min(u0, u1))), int(std::round(std::min(v0, v1))),
               int(std::round(std::fabs(u1 - u0))), int(std::round(std::fabs(v1 - v0)))};
        dst = {std::min(a.x, b.x), std::min(a.y, d.y), std::fabs(b.x - a.x), std::fabs(a.y - d.y)};
        if (src.w <= 0 || src.h <= 0) return true;
        if (flip == SDL_FLIP_NONE) clipToTarget(src, dst);
        // SDL takes only the part of the source inside the texture and stretches it over the whole
        // destination (frames past the edge of a placeholder that stands in for a missing picture):
        // cut here as SDL cuts it, so that such a copy counts as stretched.
        const SDL_Rect inside{0, 0, tex.width, tex.height};
        if (!SDL_IntersectRect(&src, &inside, &src)) return true;
        if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;
        copy.stretched = flip == SDL_FLIP_NONE && !(int(dst.w) == src.w && int(dst.h) == src.h);
        copy.id = id;
        copy.bounds = cut(int(dst.x), int(dst.y), int(dst.w), int(dst.h)); // SDL truncates each figure
        copy.key = kHashSeed;
        hashInto(copy.key, &copy.src, sizeof copy.src);
        hashInto(copy.key, &copy.dst, sizeof copy.dst);
        hashInto(copy.key, &flip, sizeof flip);
        hashInto(copy.key, &copy.color, sizeof copy.color);
        finish(copy, id);
        return true;
    }

    // Adds the piece's kind and texture to its key and the piece to the frame's.
    void finish(Piece& piece, TextureId texture) {
        const auto kind = piece.kind;
        hashInto(piece.key, &kind, sizeof kind);
        hashInto(piece.key, &texture, sizeof texture);
        if (piece.kind == Piece::Kind::Fill) {
            hashInto(piece.key, &piece.dst, sizeof piece.dst);
            hashInto(piece.key, &piece.color, sizeof piece.color);
        }
        mPieces.push_back(piece);
    }

    // A rectangle of frame pixels cut to the frame (empty when none is left).
    SDL_Rect cut(int x, int y, int w, int h) const {
        const int left = std::max(0, x), top = std::max(0, y);
        const int right = std::min(mFrameWidth, x + w), bottom = std::min(mFrameHeight, y + h);
        if (right <= left || bottom <= top) return {0, 0, 0, 0};
        return {left, top, right - left, bottom - top};
    }

    // A scaled copy's source rectangle stretched to its size as copyScaled stretches it (linear filter,
    // no blending, no tint, in the picture's own format), kept while the frames presented draw it: an
    // idle menu's screen-wide picture is not stretched again for each change of its arrows.
    struct Stretched {
        TextureId id;
        SDL_Rect src;
        int width, height;
        SDL_Texture* picture;
        bool used;
    };
    Stretched* findStretched(const Piece& piece) {
        const int w = int(piece.dst.w), h = int(piece.dst.h);
        for (Stretched& s : mStretched)
            if (s.id == piece.id && SDL_RectEquals(&s.src, &piece.src) && s.width == w && s.height == h)
                return &s;
        return nullptr;
    }
    void stretch(const Piece& piece) {
        if (Stretched* s = findStretched(piece)) {
            s->used = true;
            return;
        }
        const int w = int(piece.dst.w), h = int(piece.dst.h);
        SDL_Texture* picture = SDL_CreateTexture(mRenderer, mTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!picture) return; // stretched at each draw instead
        SDL_SetRenderTarget(mRenderer, picture);
        SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(mRenderer, piece.texture, &piece.src, nullptr);
        SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(mRenderer, nullptr);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
        mStretched.push_back({piece.id, piece.src, w, h, picture, true});
    }
    void drawStretched(const Piece& piece) {
        Stretched* s = findStretched(piece);
        if (!s) {
            draw(piece);
            return;
        }
        Piece copy = piece;
        copy.texture = s->picture;
        copy.src = {0, 0, s->width, s->height};
        copy.dst = {float(int(piece.dst.x)), float(int(piece.dst.y)), float(s->width), float(s->height)};
        draw(copy);
    }
    void dropUnusedStretches() {
        std::erase_if(mStretched, [](const Stretched& s) {
            if (!s.used) SDL_DestroyTexture(s.picture);
            return !s.used;
        });
    }

    void draw(const Piece& piece) {
        switch (piece.kind) {
        case Piece::Kind::Fill:
            SDL_SetRenderDrawColor(mRenderer, piece.color.r, piece.color.g, piece.color.b, piece.color.a);
            SDL_RenderFillRectF(mRenderer, &piece.dst);
            break;
        case Piece::Kind::Copy:
            if (piece.stretched && copyScaled(piece.texture, piece.src, piece.dst, piece.color)) break;
            SDL_SetTextureColorMod(piece.texture, piece.color.r, piece.color.g, piece.color.b);
            SDL_SetTextureAlphaMod(piece.texture, piece.color.a);
            SDL_RenderCopyExF(mRenderer, piece.texture, &piece.src, &piece.dst, 0, nullptr, piece.flip);
            SDL_SetTextureColorMod(piece.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(piece.texture, 255);
            break;
        case Piece::Kind::Triangles:
            mIndices.resize(static_cast<size_t>(piece.vertexCount));
            for (int i = 0; i < piece.vertexCount; ++i)
                mIndices[static_cast<size_t>(i)] = i;
            SDL_RenderGeometry(mRenderer, piece.texture, mTriangles.data() + piece.firstVertex,
                               piece.vertexCount, mIndices.data(), piece.vertexCount);
            break;
        }
        ++mDrawCalls;
    }

    // SDL's software renderer scales a blended copy through a scratch picture of the copy's size that it
    // allocates, clears and frees each time: for a skill's screen-wide glow 3.7 MB of fresh pages a
    // frame, about a third of a skill frame's time. The same two steps through one kept scratch texture:
    // the stretch without blending, then a copy of the same size, which SDL blends without a scratch.
    // SDL takes the destination in whole pixels (it truncates each figure), so the pixels are the same.
    bool copyScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, Color4B color) {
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
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(mRenderer, texture, &src, &at);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(mRenderer, nullptr);
        SDL_SetTextureBlendMode(mScratch, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(mScratch, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(mScratch, color.a);
        SDL_RenderCopy(mRenderer, mScratch, &at, &to);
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
    std::vector<int> mIndices;
    std::vector<Call> mCalls, mShownCalls;
    std::vector<Vertex> mFrameVertices, mShownVertices;
    std::vector<int> mFrameIndices, mShownIndices;
    std::vector<Piece> mPieces, mShownPieces; // this frame's, and the one on screen
    std::vector<SDL_Vertex> mTriangles;       // this frame's Triangles pieces
    std::vector<SDL_Rect> mPresented;         // what the last endFrame sent to the display
    std::vector<Stretched> mStretched;
    int mFrameWidth = 0, mFrameHeight = 0, mShownWidth = 0, mShownHeight = 0;
    Color4B mClear{}, mShownClear{};
    bool mPlanned = false, mExecuted = false, mMustPresent = true;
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

std::vector<Rect> rectsPresented(const Renderer& renderer) {
    std::vector<Rect> rects;
    if (auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer))
        for (const SDL_Rect& r : sdl->presented())
            rects.emplace_back(float(r.x), float(r.y), float(r.w), float(r.h));
    return rects;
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
