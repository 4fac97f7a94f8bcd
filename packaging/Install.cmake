# Installation (prefix-relative, so /usr/local and a package both work) and the Debian package.
include(GNUInstallDirs)
set(MOATFALL_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/moatfall/assets)
# The installed game finds its assets beside its own folder, wherever the prefix is.
file(RELATIVE_PATH MOATFALL_ASSETS_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/moatfall/assets)
target_compile_definitions(moatfall PRIVATE MOATFALL_INSTALLED_ASSETS="${MOATFALL_ASSETS_FROM_BINARY}")

install(TARGETS moatfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${MOATFALL_ASSETS_DIR}/ DESTINATION ${MOATFALL_INSTALL_ASSETS}
        PATTERN moatfall-icon*.png EXCLUDE)
install(FILES ${MOATFALL_ASSETS_DIR}/moatfall-icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME moatfall.png)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/moatfall.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moatfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Moatfall")
set(CPACK_PACKAGE_CONTACT "Moatfall developers <developers@moatfall.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower defence for TV boxes, played with a remote control")
set(CPACK_PACKAGE_DESCRIPTION
    "Zombies and bosses come out of holes on three floors and walk to the\n"
    "castle: spend diamonds on tanks, fire their skills and win twenty passes.\n"
    "Played with a remote control (direction pad, OK, Back), the keyboard's\n"
    "arrows, Enter and Escape, or a game controller. In Chinese or English.\n"
    "\n"
    "护城河保卫战：僵尸和首领从三层城墙的洞口钻出，走向城堡。用钻石建造坦克，\n"
    "释放技能，赢下全部二十关。用遥控器（方向键、确定、返回）、键盘或游戏手柄\n"
    "游玩。中文与英文两种语言。")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Dependencies are computed from the libraries the game links (dpkg-shlibdeps), not listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
