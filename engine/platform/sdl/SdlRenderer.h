// The SDL renderer behind the Renderer seam: accelerated when there is one, software otherwise.
#pragma once
#include "engine/render/Renderer.h"

#include <memory>

struct SDL_Window;

namespace mf {

std::unique_ptr<Renderer> createWindowRenderer(SDL_Window* window);

} // namespace mf
