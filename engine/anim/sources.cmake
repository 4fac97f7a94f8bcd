# Sources of engine/anim (listed explicitly).
