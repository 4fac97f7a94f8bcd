# Sources of app (listed explicitly).
