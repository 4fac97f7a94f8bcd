# Test sources of data.
