// Texture2D: takes its pixels from a decode when they are needed, keeps them until its first draw,
// then lives in the renderer.
#include "engine/io/Log.h"
#include "engine/render/PictureDecode.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace mf {

Image placeholderImage(int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Both diagonals and a two-pixel frame; the diagonals follow the picture's proportions.
            const float along = float(x) * float(height) / float(width);
            const float back = float(width - 1 - x) * float(height) / float(width);
            bool mark = std::fabs(along - float(y)) < 1.0f || std::fabs(back - float(y)) < 1.0f || x < 2 ||
                        y < 2 || x >= width - 2 || y >= height - 2;
            p[0] = mark ? 96 : 255;
            p[1] = 0;
            p[2] = mark ? 96 : 255;
            p[3] = 255;
        }
    return img;
}

Image placeholderFor(int width, int height) {
    const int longest = std::max(width, height);
    if (longest <= kPlaceholderSide) return placeholderImage(width, height);
    return placeholderImage(std::max(1, int(int64_t(width) * kPlaceholderSide / longest)),
                            std::max(1, int(int64_t(height) * kPlaceholderSide / longest)));
}

void PictureDecode::run() {
    if (!mDecoder) {
        mError = "no image decoder";
    } else {
        // Whatever a decoder throws (memory, most often) is this picture's fault alone.
        try {
            mOk = mDecoder->decode(mPath, mImage, mError);
        } catch (const std::bad_alloc&) {
            mOk = false;
            mError = "out of memory while decoding";
        } catch (const std::exception& e) {
            mOk = false;
            mError = std::string("decoding failed: ") + e.what();
        } catch (...) {
            mOk = false;
            mError = "decoding failed";
        }
        if (mOk && mImage.empty()) {
            mOk = false;
            mError = "picture has no pixels";
        }
        if (!mOk) mImage = Image{};
    }
    {
        std::lock_guard lock(mMutex);
        mState = State::Done;
    }
    mDone.notify_all();
}

void PictureDecode::wait() {
    if (claim()) {
        run();
        return;
    }
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [&] { return mState.load() == State::Done; });
}

Texture2D::Texture2D(std::string path, Image image, bool placeholder)
    : mWidth(image.width), mHeight(image.height), mPlaceholder(placeholder), mKeepPixels(placeholder),
      mPath(std::move(path)), mImage(std::move(image)) {}

Texture2D::Texture2D(std::string path, int width, int height, std::shared_ptr<PictureDecode> decode)
    : mWidth(width), mHeight(height), mDecode(std::move(decode)), mPath(std::move(path)) {}

Texture2D::~Texture2D() {
    if (mId && Renderer::isAlive(mOwnerSerial)) mOwner->destroyTexture(mId);
}

bool Texture2D::isReady() const {
    return !mDecode || mDecode->isDone();
}

void Texture2D::settle() const {
    if (!mDecode) return;
    std::shared_ptr<PictureDecode> decode = std::move(mDecode);
    decode->wait();
    std::string error = decode->error();
    if (decode->ok()) {
        Image image = decode->takeImage();
        if (mHeld.take(image.width, image.height, error)) {
            mImage = std::move(image);
            mWidth = mImage.width;
            mHeight = mImage.height;
            return;
        }
        mWidth = image.width;
        mHeight = image.height;
    }
    logOnce("picture:" + decode->name(),
            "texture: " + decode->name() + ": " + error + "; drawing a placeholder");
    if (mWidth > 0 && mHeight > 0) {
        // Drawn at the header's size (within the limits), so the layout made with it still holds; its
        // pixels are few and stretched.
        mImage = placeholderFor(mWidth, mHeight);
    } else {
        mImage = placeholderImage();
        mWidth = mImage.width;
        mHeight = mImage.height;
    }
    mPlaceholder = mKeepPixels = true;
}

TextureId Texture2D::upload(Renderer& renderer) {
    settle();
    if (isUploadedTo(renderer)) return mId;
    // Uploaded to a renderer that is gone or is another one: upload again from the pixels we have,
    // or from the file when they were dropped.
    if (mId && Renderer::isAlive(mOwnerSerial)) mOwner->destroyTexture(mId);
    mId = 0;
    mOwner = nullptr;
    if (mImage.empty() && !mPath.empty() && mWidth > 0) {
        std::string error;
        Image again;
        if (auto d = RenderServices::decoderOrDefault(); d && d->decode(mPath, again, error))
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
