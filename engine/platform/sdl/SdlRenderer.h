// The SDL renderer behind the Renderer seam: accelerated when there is one, software otherwise.
#pragma once
#include "engine/render/Renderer.h"

#include <memory>

struct SDL_Window;

namespace mf {

// With `vsync` the renderer waits for the display's refresh when it presents, where the driver can.
std::unique_ptr<Renderer> createWindowRenderer(SDL_Window* window, bool vsync);
// Whether a window renderer made by createWindowRenderer presents in step with the display.
bool presentsWithVsync(const Renderer& renderer);
// The window lost what it showed: its next frame is presented even if it draws the same.
void mustPresent(Renderer& renderer);
// Frames a window renderer has presented (a frame that draws what the window shows is not).
int framesPresented(const Renderer& renderer);

} // namespace mf
