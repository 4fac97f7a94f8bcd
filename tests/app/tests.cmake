# Test sources of app.
