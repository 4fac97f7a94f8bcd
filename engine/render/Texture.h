// A picture known to the engine. Its pixels may still be decoding on a worker thread: the texture is
// handed out at once and waits for them only when they are needed (drawing, reading the image, or a
// size the file's header did not give). Uploaded to the renderer once, then the CPU pixels go.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Image.h"
#include "engine/render/PictureLimits.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace mf {

class PictureDecode;

class Texture2D : public RefCounted {
  public:
    Texture2D(std::string path, Image image, bool placeholder = false);
    // A texture whose pixels `decode` delivers; `width` x `height` from the file's header (0 if unknown).
    Texture2D(std::string path, int width, int height, std::shared_ptr<PictureDecode> decode);
    ~Texture2D() override;
    const std::string& getPath() const { return mPath; }
    int getPixelsWide() const {
        settleIfSizeUnknown();
        return mWidth;
    }
    int getPixelsHigh() const {
        settleIfSizeUnknown();
        return mHeight;
    }
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    bool isPlaceholder() const {
        settle();
        return mPlaceholder;
    }
    // True while the pixels are still on their way; false once they (or the placeholder) are here.
    bool isDecoding() const { return mDecode != nullptr; }
    // True when settling would not wait.
    bool isReady() const;
    // Takes the decoded pixels (waiting for them if need be). A picture that failed to decode turns
    // into the placeholder here and logs one line; its size stays what the header said.
    void settle() const;
    // Uploads on first use and keeps the renderer's texture; pixels are dropped after upload.
    TextureId id(Renderer& renderer) {
        // Inline for the frame's every quad: once uploaded, nothing is left to wait for or send.
        if (!mDecode && isUploadedTo(renderer)) return mId;
        return upload(renderer);
    }
    bool isUploadedTo(const Renderer& renderer) const {
        return mId && mOwner == &renderer && mOwnerSerial == renderer.serial();
    }
    // CPU pixels while not uploaded (tests and the software path may read them).
    const Image& image() const {
        settle();
        mImage.takeRowsIn();
        return mImage;
    }
    // Keeps the CPU pixels after upload (small generated pictures such as label text), so a later
    // renderer can take them too.
    void setKeepPixels(bool keep) { mKeepPixels = keep; }

  private:
    TextureId upload(Renderer& renderer);
    void settleIfSizeUnknown() const {
        if (mDecode && (mWidth <= 0 || mHeight <= 0)) settle();
    }
    // What a frame's drawing reads of a texture comes first, together (see Node's fields). Settling fills
    // some of these in from a const accessor: the texture stays the same picture.
    TextureId mId = 0;
    mutable int mWidth = 0, mHeight = 0;
    Renderer* mOwner = nullptr;
    uint64_t mOwnerSerial = 0;
    mutable std::shared_ptr<PictureDecode> mDecode;
    mutable bool mPlaceholder = false;
    mutable bool mKeepPixels = false;
    std::string mPath;
    mutable Image mImage;
    mutable HeldPixels mHeld; // a decoded picture's share of all the pixels pictures hold
};

} // namespace mf
