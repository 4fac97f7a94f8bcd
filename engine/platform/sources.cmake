# Sources of engine/platform (listed explicitly).
# Application shell, automation, headless and SDL window/input backends.
target_sources(engine PRIVATE
  engine/platform/Application.cpp
  engine/platform/DataFolder.cpp
  engine/platform/FrameTimeLog.cpp
  engine/platform/HeldKeys.cpp
  engine/platform/OwnedRenderServices.cpp
  engine/platform/PictureCodecs.cpp
  engine/platform/QuitSignals.cpp
  engine/platform/RunOptions.cpp
  engine/platform/SessionRecorder.cpp
  engine/platform/Settings.cpp
  engine/platform/StickKeys.cpp
  engine/platform/headless/HeadlessBackend.cpp
  engine/platform/sdl/SdlBackend.cpp
)

# Default location of the key-value store (platform preference folder); owned by engine/io.
target_sources(engine PRIVATE engine/platform/sdl/SdlPaths.cpp)

# SDL drawing services: renderer, picture decoding and PNG writing, text; owned by engine/render.
target_sources(engine PRIVATE
  engine/platform/sdl/SdlImage.cpp
  engine/platform/sdl/SdlPng.cpp
  engine/platform/sdl/SdlRenderer.cpp
  engine/platform/sdl/SdlText.cpp
)

# The platform the program is built for, chosen here once: its window, its host loop and how it keeps
# the store's file (journal mode, what follows a commit). The browser's adds the page's side.
if(EMSCRIPTEN)
  target_sources(engine PRIVATE
    engine/platform/web/WebBackend.cpp
    engine/platform/web/WebHost.cpp
    engine/platform/web/WebLibc.cpp
    engine/platform/web/WebPage.cpp
    engine/platform/web/WebPictures.cpp
    engine/platform/web/WebStoreFile.cpp
  )
else()
  target_sources(engine PRIVATE engine/platform/sdl/SdlHost.cpp engine/platform/StoreFile.cpp)
endif()
