# Game tests: one fragment per area, each owned by whoever works on that area.
include(game/panels.cmake)
include(game/battle.cmake)
include(game/scenes.cmake)
include(game/menus.cmake)
