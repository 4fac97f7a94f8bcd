# Test sources of io.
