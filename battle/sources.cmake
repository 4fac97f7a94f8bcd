# Sources of battle (listed explicitly).
