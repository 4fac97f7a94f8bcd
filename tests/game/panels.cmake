# Test sources (panels).
