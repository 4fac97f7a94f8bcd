// Factories for the backend services, declared without SDL so that engine and tests can use them.
#pragma once
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace mf {

std::unique_ptr<TextRasterizer> createTextRasterizer();
// A software renderer drawing into an off-screen RGBA surface of the given size.
std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height);

// The folder the running program was started from, ending in '/'; "" when the platform cannot tell.
std::string executableFolder();

// Writes an image as a PNG file (screenshots).
bool writePng(const Image& image, const std::string& path, std::string& error);

} // namespace mf
