// One picture's decode, shared by the texture waiting for it and the worker pool running it. Either
// side may run it: a worker, or the main thread when it needs the pixels before any worker began.
// It holds no engine objects, so it may be freed on any thread.
#pragma once
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace mf {

class PictureDecode {
  public:
    PictureDecode(std::string name, std::string path, std::shared_ptr<ImageDecoder> decoder)
        : mName(std::move(name)), mPath(std::move(path)), mDecoder(std::move(decoder)) {}

    // Takes the decode for the calling thread; false when another thread has it already.
    bool claim() {
        State queued = State::Queued;
        return mState.compare_exchange_strong(queued, State::Running);
    }
    // Decodes (after a successful claim) and tells whoever waits.
    void run();
    // Returns once the pixels are there, decoding on this thread when nobody has begun yet.
    void wait();
    bool isDone() const { return mState.load() == State::Done; }
    // The decoder's hint that this decode is queued, and whether running it now would not wait for
    // work it started elsewhere (see ImageDecoder). Main thread only.
    void expect() {
        if (mDecoder) mDecoder->expect(mPath);
    }
    bool readyToRun() const { return !mDecoder || mDecoder->ready(mPath); }

    // After isDone() or wait(): the outcome, for the main thread to take.
    const std::string& name() const { return mName; }
    const std::string& path() const { return mPath; }
    bool ok() const { return mOk; }
    const std::string& error() const { return mError; }
    Image takeImage() { return std::move(mImage); }

  private:
    enum class State { Queued, Running, Done };
    std::string mName, mPath;
    // Held, so the decoder outlives a backend or engine reset that happens while this decode runs.
    std::shared_ptr<ImageDecoder> mDecoder;
    std::atomic<State> mState{State::Queued};
    std::mutex mMutex;
    std::condition_variable mDone;
    Image mImage;
    std::string mError;
    bool mOk = false;
};

// The picture shown for anything missing or undecodable: magenta with a dark cross.
inline constexpr int kPlaceholderSide = 64;
Image placeholderImage(int width = kPlaceholderSide, int height = kPlaceholderSide);
// The placeholder's pixels for a picture of that size: its proportions, at most 64 a side.
Image placeholderFor(int width, int height);

} // namespace mf
