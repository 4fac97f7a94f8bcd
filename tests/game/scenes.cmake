# Test sources (scenes).
