# Sources of menus (listed explicitly).
