# Test sources of assets: the generated tree and the generator's determinism.
target_sources(moatfall_tests PRIVATE
  assets/AssetTreeTest.cpp
  assets/AssetGeneratorTest.cpp
  assets/BrowserSoundsTest.cpp
  assets/SkillSoundsTest.cpp
  assets/PictureWordsTest.cpp
  assets/LabelSlotsTest.cpp
)
target_compile_definitions(moatfall_tests PRIVATE MOATFALL_ASSETGEN="$<TARGET_FILE:assetgen>")
add_dependencies(moatfall_tests assetgen)
target_compile_definitions(moatfall_tests PRIVATE MOATFALL_PICTURE_WORDS="${MOATFALL_PICTURE_WORDS}")
