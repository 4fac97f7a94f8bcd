# Test sources (menu screens driven in-process through their keys).
target_sources(moatfall_tests PRIVATE
  game/DailyGiftTest.cpp
  game/FactoryTest.cpp
  game/MainMenuTest.cpp
  game/MenuToBattleTest.cpp
  game/PassSelectionTest.cpp
  game/RecommendTest.cpp
)
