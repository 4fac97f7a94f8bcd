# Test sources of anim.
