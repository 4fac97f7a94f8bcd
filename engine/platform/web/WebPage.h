// The browser's side of the page: the one table from the browser's keys to the engine's, and what the
// page hands over until the backend takes it. The functions the page calls are exported by WebPage.cpp.
#pragma once
#include "engine/platform/Backend.h"

#include <string>
#include <vector>

namespace mf {

// The engine key for a browser key event (its key name, else its legacy key code); None when unknown.
KeyCode browserKey(const char* name, int code);

// The page's state for this process, kept by EngineState like the engine's other objects.
struct WebPage {
    std::vector<PlatformEvent> events; // handed over by the page, not yet taken by the backend
    class Application* app = nullptr;  // the running one, from main until the page has it launched
    bool launching = true;             // until the first pass: the launch's pictures are decoding
    std::string screen, store, scene;  // the texts the read-outs last handed the page
};
WebPage& webPage();

} // namespace mf
