# Test sources of game.
