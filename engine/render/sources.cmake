# Sources of engine/render (listed explicitly): textures, caches, sprites, labels, the bar, batching.
target_sources(engine PRIVATE
  engine/render/DrawContext.cpp
  engine/render/Label.cpp
  engine/render/PictureLimits.cpp
  engine/render/PictureSize.cpp
  engine/render/ProgressTimer.cpp
  engine/render/RenderServices.cpp
  engine/render/Sprite.cpp
  engine/render/SpriteFrameCache.cpp
  engine/render/Texture2D.cpp
  engine/render/TextureCache.cpp
  engine/render/Words.cpp
)
target_sources(engine PRIVATE engine/render/BMFont.cpp engine/render/FrameList.cpp)
