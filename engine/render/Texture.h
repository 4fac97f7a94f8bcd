// A picture known to the engine: size always known; uploaded to the renderer once, on first draw.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <string>

namespace mf {

class Texture2D : public RefCounted {
  public:
    Texture2D(std::string path, Image image, bool placeholder = false);
    ~Texture2D() override;
    const std::string& getPath() const { return mPath; }
    int getPixelsWide() const { return mWidth; }
    int getPixelsHigh() const { return mHeight; }
    Size getContentSize() const { return Size(float(mWidth), float(mHeight)); }
    bool isPlaceholder() const { return mPlaceholder; }
    // Uploads on first use and keeps the renderer's texture; pixels are dropped after upload.
    TextureId id(Renderer& renderer);
    // CPU pixels while not uploaded (tests and the software path may read them).
    const Image& image() const { return mImage; }
    // Keeps the CPU pixels after upload (small generated pictures such as label text), so a later
    // renderer can take them too.
    void setKeepPixels(bool keep) { mKeepPixels = keep; }

  private:
    std::string mPath;
    Image mImage;
    int mWidth = 0, mHeight = 0;
    bool mPlaceholder = false;
    bool mKeepPixels = false;
    TextureId mId = 0;
    Renderer* mOwner = nullptr;
    uint64_t mOwnerSerial = 0;
};

} // namespace mf
