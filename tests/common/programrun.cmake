# nivora_use_program_run(TARGET) adds what runs the real program from a test: one run of it
# (programrun.h/.cpp) and the two-monitor X server (twomonitorserver.h/.cpp).
function(nivora_use_program_run target)
  target_sources(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/common/programrun.h ${PROJECT_SOURCE_DIR}/tests/common/programrun.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/signalprocess.h
    ${PROJECT_SOURCE_DIR}/tests/common/twomonitorserver.h ${PROJECT_SOURCE_DIR}/tests/common/twomonitorserver.cpp)
endfunction()
