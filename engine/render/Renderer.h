// The seams between drawing and a backend: GPU/software renderer, image decoder, text rasterizer.
// Implementations live in engine/platform/sdl; nothing here sees SDL.
#pragma once
#include "engine/core/Director.h"
#include "engine/core/Types.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mf {

using TextureId = uint32_t; // 0 is "no texture"

struct FrameStorage; // DrawContext.h

// One vertex in frame pixels (origin top-left, y down), texture coordinates normalised.
struct Vertex {
    float x, y;
    float u, v;
    Color4B color;
};

class Renderer {
  public:
    Renderer();
    virtual ~Renderer();
    // Unique for the whole process (never reused), so a texture can tell whether the renderer that
    // holds its upload still exists.
    uint64_t serial() const { return mSerial; }
    static bool isAlive(uint64_t serial);

    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    // Starts a frame of the given frame size; the design area is drawn inside `viewport`.
    virtual void beginFrame(int frameWidth, int frameHeight, Color4B clear) = 0;
    // One batch of textured triangles of one texture (indices into `vertices`).
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // A solid rectangle in frame pixels (letterbox borders, placeholders).
    virtual void fillRect(float x, float y, float w, float h, Color4B color) = 0;
    virtual void endFrame() = 0;
    // The frame drawn so far as an image (for screenshots); call it before endFrame, which may present.
    virtual bool readPixels(Image& out) = 0;
    // The longest texture side it takes, 0 when it has no limit of its own.
    virtual int maxTextureSide() const { return 0; }
    virtual int drawCallsLastFrame() const { return 0; }
    // Seconds the last endFrame took: the driver finishing the frame's drawing and the display taking it.
    virtual double endFrameSeconds() const { return 0; }
    // Textured quads the last drawn frame sent (after culling), for the frame-time log.
    int quadsLastFrame() const { return mQuadsLastFrame; }
    void setQuadsLastFrame(int quads) { mQuadsLastFrame = quads; }
    // What the drawing of its frames keeps from one frame to the next (DrawContext's).
    FrameStorage& frameStorage();

  private:
    uint64_t mSerial;
    int mQuadsLastFrame = 0;
    std::unique_ptr<FrameStorage> mFrameStorage;
};

// Decodes PNG and JPEG files; must be safe to call from worker threads.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    virtual bool decode(const std::string& path, Image& out, std::string& error) = 0;
    // A decode of `path` is queued (on the main thread): a decoder that can have the file decoded
    // elsewhere meanwhile (a browser's own decoder) starts on it.
    virtual void expect(const std::string& /*path*/) {}
    // False while such a decode elsewhere is still under way: decoding the file here now would do the
    // work twice. Main thread only.
    virtual bool ready(const std::string& /*path*/) { return true; }
};
// The platform's PNG and JPEG decoder; the backend defines it, so drawing can fall back on it alone.
std::unique_ptr<ImageDecoder> createImageDecoder();

// Renders one line (or several, split on '\n') of text in a TrueType font.
class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;
    virtual bool render(const std::string& fontFile, int pixelSize, Color3B color, const std::string& utf8,
                        Image& out, std::string& error) = 0;
};

// What the running backend provides; set once at start-up. A null renderer means nothing is drawn.
struct RenderServices {
    Renderer* renderer = nullptr;
    ImageDecoder* decoder = nullptr;
    // Shares `decoder` when its installer lets decodes in flight keep it alive past its removal.
    std::shared_ptr<ImageDecoder> decoderOwner;
    TextRasterizer* text = nullptr;
    static RenderServices& get();
    // The installed decoder, or a built-in one when no backend installed any (unit tests, tools). A
    // worker's decode holds it, so a backend or engine reset never frees it under that decode.
    static std::shared_ptr<ImageDecoder> decoderOrDefault();
};

} // namespace mf
