// The one owner of the engine's process-wide objects (Director, caches, search paths, store, drawing
// services, music, sound effects, log, random generator, clock): it creates them in a fixed order and
// destroys them in reverse, so no object outlives one it uses. Each object's own getInstance() is a thin
// accessor. What the program itself installs (the log sink, the store's write observer, the game's name and
// size) is the program's and stays across a reset.
#pragma once
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mf {

// A language the game is written in: its code ("zh", "en") and the window title in it.
struct GameLanguage {
    std::string code;
    std::string title;
};
// What the game tells the engine at start-up, so that the engine hard-codes neither.
struct GameInfo {
    std::string name;  // lower case; the user's data folder, the store file and message prefixes
    std::string title; // the window title when the game names no languages
    Size designSize;   // the design resolution, also the window's first size
};
// Kept for the whole process; a reset of the engine's objects leaves it alone.
void setGameInfo(GameInfo info);
const GameInfo& gameInfo();
// The languages the game is written in, its default first; kept like the game's information.
void setGameLanguages(std::vector<GameLanguage> languages);
const std::vector<GameLanguage>& gameLanguages();

// One process-wide object. shutDown() runs while every object created before it (and the part itself)
// is still whole, for work that reaches back into them; the destructor follows.
struct EnginePart {
    virtual ~EnginePart() = default;
    virtual void shutDown() {}
};

class EngineState {
  public:
    // In order of creation: each may use the ones before it, never one after it.
    enum class Part {
        Log,
        Clock,
        Random,
        SearchPaths,
        Store,
        RenderServices,
        Backend,
        TextureCache,
        SpriteFrameCache,
        FontCache,
        AnimationCache,
        Audio,
        Director,
        SoundEffects,
        Count
    };

    // The part, creating every part (in order) on first use.
    template <class T> static T& get(Part p) { return static_cast<T&>(instance().part(p)); }

    // An object kept for the whole process beside the parts (the game's own singletons, a platform's own
    // state such as the browser page's): made by `make` on first use, after every engine part, and
    // destroyed before them, the newest first.
    template <class T, class Make> static T& held(Make make) {
        EngineState& s = instance();
        if (auto* h = static_cast<Held<T>*>(s.findHeld(&heldTag<T>))) return *h->object;
        auto h = std::make_unique<Held<T>>();
        h->object = make();
        T& object = *h->object;
        s.addHeld(&heldTag<T>, std::move(h));
        return object;
    }

    // Destroys everything in reverse order of creation; the next use creates it all afresh.
    static void reset();

    ~EngineState();

  private:
    template <class T> struct Held : EnginePart { std::unique_ptr<T> object; };
    template <class T> static inline const char heldTag = 0;

    EngineState();
    static EngineState& instance();
    EnginePart& part(Part p);
    EnginePart* findHeld(const void* tag);
    void addHeld(const void* tag, std::unique_ptr<EnginePart> part);
    void destroyAll();

    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// Each part's maker lives beside the code that uses the part.
std::unique_ptr<EnginePart> makeLogPart();
std::unique_ptr<EnginePart> makeClockPart();
std::unique_ptr<EnginePart> makeRandomPart();
std::unique_ptr<EnginePart> makeSearchPathsPart();
std::unique_ptr<EnginePart> makeStorePart();
std::unique_ptr<EnginePart> makeRenderServicesPart();
std::unique_ptr<EnginePart> makeBackendPart();
std::unique_ptr<EnginePart> makeTextureCachePart();
std::unique_ptr<EnginePart> makeSpriteFrameCachePart();
std::unique_ptr<EnginePart> makeFontCachePart();
std::unique_ptr<EnginePart> makeAnimationCachePart();
std::unique_ptr<EnginePart> makeAudioPart();
std::unique_ptr<EnginePart> makeDirectorPart();
std::unique_ptr<EnginePart> makeSoundEffectsPart();

} // namespace mf
