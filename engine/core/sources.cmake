target_sources(engine PRIVATE
  engine/core/Action.cpp
  engine/core/Director.cpp
  engine/core/EngineState.cpp
  engine/core/GameInfo.cpp
  engine/core/Layer.cpp
  engine/core/Node.cpp
  engine/core/Scheduler.cpp
)
