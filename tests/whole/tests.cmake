# The whole game played in-process through remote keys: a short monkey run, its replay, the ledger.
target_sources(moatfall_tests PRIVATE whole/MonkeyTest.cpp whole/InvariantsTest.cpp whole/PlayerTest.cpp)
target_link_libraries(moatfall_tests PRIVATE wholegame SQLite::SQLite3)
# The driver's --help, in any mode or none, is the usage on standard output and success. In a cross build
# the driver runs through the emulator, which then stands as $0 with the driver as its first argument.
foreach(args "--help" "monkey --help" "play -h")
  string(REPLACE " " "_" name "DriveHelp_${args}")
  separate_arguments(argv UNIX_COMMAND "${args}")
  add_test(NAME ${name} COMMAND sh -c "out=$(\"$0\" \"$@\" 2>/dev/null) && echo \"$out\" | grep -q 'moatfall-drive monkey \\[--frames'"
                                ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:moatfall-drive> ${argv})
endforeach()
# A store that is no regular file is refused at once: the driver's own reads of it would wait on a FIFO.
add_test(NAME DriveRefusesAFifoStore
         COMMAND sh -c "d=$(mktemp -d) && mkfifo \"$d/f\" && timeout -s KILL 60 \"$0\" \"$@\" monkey --store \"$d/f\" --frames 10 2>\"$d/err\"; s=$?; grep -q 'is not a regular file' \"$d/err\"; g=$?; rm -rf \"$d\"; [ $s = 2 ] && [ $g = 0 ]"
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:moatfall-drive>)
