# Sources of engine/io (listed explicitly).
