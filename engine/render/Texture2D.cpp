// Texture2D: keeps the decoded picture until its first draw, then lives in the renderer.
#include "engine/io/Log.h"
#include "engine/render/Texture.h"

namespace mf {

Texture2D::Texture2D(std::string path, Image image, bool placeholder)
    : mPath(std::move(path)), mImage(std::move(image)), mWidth(mImage.width), mHeight(mImage.height),
      mPlaceholder(placeholder), mKeepPixels(placeholder) {}

Texture2D::~Texture2D() {
    if (mId && Renderer::isAlive(mOwnerSerial)) mOwner->destroyTexture(mId);
}

TextureId Texture2D::id(Renderer& renderer) {
    if (mId && mOwner == &renderer && mOwnerSerial == renderer.serial()) return mId;
    // Uploaded to a renderer that is gone or is another one: upload again from the pixels we have,
    // or from the file when they were dropped.
    if (mId && Renderer::isAlive(mOwnerSerial)) mOwner->destroyTexture(mId);
    mId = 0;
    mOwner = nullptr;
    if (mImage.empty() && !mPath.empty() && mWidth > 0) {
        std::string error;
        Image again;
        if (ImageDecoder* d = RenderServices::decoderOrDefault(); d && d->decode(mPath, again, error))
            mImage = std::move(again);
        else
            logOnce("reupload:" + mPath, mPath + ": cannot decode the picture again: " + error);
    }
    if (mImage.empty()) return 0;
    mId = renderer.createTexture(mImage);
    if (!mId) return 0;
    mOwner = &renderer;
    mOwnerSerial = renderer.serial();
    if (!mKeepPixels) mImage = Image{};
    return mId;
}

} // namespace mf
