# Test sources (battle).
