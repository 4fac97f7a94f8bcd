# The whole game played in-process through remote keys: a short monkey run, its replay, the ledger.
target_sources(moatfall_tests PRIVATE whole/MonkeyTest.cpp whole/InvariantsTest.cpp whole/PlayerTest.cpp)
target_link_libraries(moatfall_tests PRIVATE wholegame SQLite::SQLite3)
# The driver's --help, in any mode or none, is the usage on standard output and success.
foreach(args "--help" "monkey --help" "play -h")
  string(REPLACE " " "_" name "DriveHelp_${args}")
  separate_arguments(argv UNIX_COMMAND "${args}")
  add_test(NAME ${name} COMMAND sh -c "out=$(\"$0\" \"$@\" 2>/dev/null) && echo \"$out\" | grep -q 'moatfall-drive monkey \\[--frames'"
                                $<TARGET_FILE:moatfall-drive> ${argv})
endforeach()
