# nivora_use_swap_count(TARGET) gives a test program the frame count of the real program
# (swapcount.h): the library preloaded into it (swapcount.cpp), built with the tests, and
# its path as NIVORA_SWAP_COUNT_LIBRARY.
function(nivora_use_swap_count target)
  if(NOT TARGET nivora_test_swapcount)
    add_library(nivora_test_swapcount MODULE ${PROJECT_SOURCE_DIR}/tests/common/swapcount.cpp)
    target_link_libraries(nivora_test_swapcount PRIVATE nivora_warnings ${CMAKE_DL_LIBS})
    set_target_properties(nivora_test_swapcount PROPERTIES PREFIX "lib")
    # Preloaded into every process the program starts, a sanitizer's symbolizer included:
    # built with the sanitizers it would need their runtime in each of them, and the
    # symbolizer would not start.
    if(NIVORA_SANITIZE OR NIVORA_BUILD_FUZZERS)
      target_compile_options(nivora_test_swapcount PRIVATE -fno-sanitize=all)
      target_link_options(nivora_test_swapcount PRIVATE -fno-sanitize=all)
    endif()
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/swapcount.h)
  add_dependencies(${target} nivora_test_swapcount)
  target_compile_definitions(${target} PRIVATE
    "NIVORA_SWAP_COUNT_LIBRARY=\"$<TARGET_FILE:nivora_test_swapcount>\"")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
