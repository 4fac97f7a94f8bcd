// What the game told the engine of itself: kept apart from the engine's objects, as no reset touches it.
#include "engine/core/EngineState.h"

#include <utility>

namespace mf {

namespace {
GameInfo& info() {
    static GameInfo i;
    return i;
}
} // namespace

void setGameInfo(GameInfo i) {
    info() = std::move(i);
}

const GameInfo& gameInfo() {
    return info();
}

namespace {
std::vector<GameLanguage>& languages() {
    static std::vector<GameLanguage> l;
    return l;
}
} // namespace

void setGameLanguages(std::vector<GameLanguage> l) {
    languages() = std::move(l);
}

const std::vector<GameLanguage>& gameLanguages() {
    return languages();
}

} // namespace mf
