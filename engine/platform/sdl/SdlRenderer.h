// The SDL renderer behind the Renderer seam: accelerated when there is one, software otherwise.
#pragma once
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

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
// The parts of the window the last frame sent to the display, in window pixels: the whole window, the
// rectangles around what changed (SDL's software renderer), or none.
std::vector<Rect> rectsPresented(const Renderer& renderer);

} // namespace mf
