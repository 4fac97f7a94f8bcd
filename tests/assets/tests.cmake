# Test sources of assets.
