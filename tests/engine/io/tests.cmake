# Test sources of io.
target_sources(moatfall_tests PRIVATE
  engine/io/ClockTest.cpp
  engine/io/FileUtilsTest.cpp
  engine/io/LanguageTest.cpp
  engine/io/KeyValueStoreTest.cpp
  engine/io/LogTest.cpp
  engine/io/RandomTest.cpp
  engine/io/StoreFlusherTest.cpp
  engine/io/StoreKillTest.cpp
)
target_link_libraries(moatfall_tests PRIVATE SQLite::SQLite3)

# The kill test's writer runs as its own process so that SIGKILL hits a real store user.
add_executable(store_writer engine/io/StoreWriter.cpp)
target_compile_options(store_writer PRIVATE ${MOATFALL_WARNINGS})
target_link_libraries(store_writer PRIVATE engine)
add_dependencies(moatfall_tests store_writer)
target_compile_definitions(moatfall_tests PRIVATE MOATFALL_STORE_WRITER="$<TARGET_FILE:store_writer>")
