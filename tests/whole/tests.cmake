# The whole game played in-process through remote keys: a short monkey run, its replay, the ledger.
target_sources(moatfall_tests PRIVATE whole/MonkeyTest.cpp whole/InvariantsTest.cpp whole/PlayerTest.cpp)
target_link_libraries(moatfall_tests PRIVATE wholegame SQLite::SQLite3)
