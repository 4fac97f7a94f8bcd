# Game tests: one fragment per area of the game (panels, battle, scenes, menus).
include(game/panels.cmake)
include(game/battle.cmake)
include(game/scenes.cmake)
include(game/menus.cmake)
