# Tests of the menu screens driven through their keys.
target_sources(moatfall_tests PRIVATE
  menus/DailyGiftTest.cpp
  menus/FactoryTest.cpp
  menus/MainMenuTest.cpp
  menus/MenuToBattleTest.cpp
  menus/PassSelectionTest.cpp
  menus/RecommendTest.cpp
)
