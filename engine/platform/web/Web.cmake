# The browser build (emscripten): the libraries come from the private prefix scripts/web-build.sh made
# (CMAKE_FIND_ROOT_PATH), named by their full paths so no library name reaches emscripten's own link
# line (a plain -lSDL2_mixer there would switch on its download of a port of its own).
# Size matters as much as speed for a page: -O2, not -O3's larger unrolled code.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Declarations this C library leaves out of its headers.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)

# Looked up at every configure: a rebuilt prefix has a new folder, and a found path is cached.
set(MOATFALL_WEB_LIBS)
foreach(lib SDL2_mixer SDL2_ttf SDL2_image SDL2 freetype png16 jpeg z pugixml sqlite3)
  unset(MOATFALL_WEB_${lib} CACHE)
  find_library(MOATFALL_WEB_${lib} NAMES lib${lib}.a REQUIRED NO_CMAKE_SYSTEM_PATH)
  list(APPEND MOATFALL_WEB_LIBS ${MOATFALL_WEB_${lib}})
endforeach()
unset(MOATFALL_WEB_SDL_INCLUDE CACHE)
unset(MOATFALL_WEB_INCLUDE CACHE)
unset(nlohmann_json_DIR CACHE)
find_path(MOATFALL_WEB_SDL_INCLUDE SDL.h PATH_SUFFIXES SDL2 REQUIRED)
find_path(MOATFALL_WEB_INCLUDE sqlite3.h REQUIRED)
find_package(nlohmann_json REQUIRED)

# The same target names as the desktop build, so the rest of the build files need no second form.
add_library(moatfall_web_libs INTERFACE)
target_include_directories(moatfall_web_libs INTERFACE ${MOATFALL_WEB_SDL_INCLUDE} ${MOATFALL_WEB_INCLUDE})
target_link_libraries(moatfall_web_libs INTERFACE ${MOATFALL_WEB_LIBS})
foreach(alias PkgConfig::SDL2 PkgConfig::CODECS SQLite::SQLite3 pugixml::pugixml Threads::Threads)
  add_library(${alias} ALIAS moatfall_web_libs)
endforeach()

# Exceptions cost every call a detour through JavaScript in this toolchain: only the files that catch
# them are built with them (a malformed animation file is reported, not fatal; the host loop turns an
# exception that escapes the game into a line and an exit instead of the runtime's bare number).
set_source_files_properties(engine/anim/AnimFile.cpp engine/platform/web/WebHost.cpp
  PROPERTIES COMPILE_OPTIONS -fexceptions)

# The game as the page's script and wasm. The page (packaging/web) starts it with the options of its
# query string once the assets and the store are in place.
function(moatfall_web_page target)
  set(opts
    -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    # A TV browser with little memory may refuse a large block at start: the heap starts small and
    # grows as the pictures come in.
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216
    # The window's WebGL context enables no extension by itself: SDL's renderer uses none, and asking
    # for each one the browser offers took a tenth of the start.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','ccall','UTF8ToString']"
    # SDL's sound output calls back through dynCall, and resumes the browser's audio on the first key.
    # (From a file: the names begin with '$', which the shell of the link command would expand.)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/library-functions.json"
    "-sEXPORTED_FUNCTIONS=['_main','_engine_launch','_engine_key','_engine_key_known','_engine_visible','_engine_takes_keys','_engine_screen','_engine_store','_engine_store_kept','_engine_store_lost','_engine_language','_engine_scene','_engine_picture_hash']"
    -sDISABLE_EXCEPTION_CATCHING=0)
  target_link_options(${target} PRIVATE ${opts})
endfunction()
