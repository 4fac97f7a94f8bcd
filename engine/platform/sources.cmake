# Sources of engine/platform (listed explicitly).
