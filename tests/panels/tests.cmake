# Tests of the boxes and the battle's key handling.
target_sources(moatfall_tests PRIVATE
  panels/MyBoxTest.cpp
  panels/BattleInputTest.cpp
  panels/PurchaseTest.cpp
)
