# Sources of panels/ (listed explicitly).
