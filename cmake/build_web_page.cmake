# Builds quillfold-check.html in a WebAssembly build folder (configuring it with emscripten if it
# is not yet configured) and copies it to OUTPUT when it changed: the release package takes the
# page from the same build as the page's tests.
# usage: cmake -D SOURCE_DIR=... -D WASM_BUILD=... -D OUTPUT=... -P build_web_page.cmake
if(NOT EXISTS ${WASM_BUILD}/CMakeCache.txt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WASM_BUILD} -G Ninja
            --toolchain ${SOURCE_DIR}/cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release -DQUILLFOLD_TESTS=OFF
    RESULT_VARIABLE configured)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "Cannot configure the WebAssembly build in ${WASM_BUILD} (emscripten: scripts/setup.sh)")
  endif()
endif()
# At most 8 jobs: the machines that build the package are shared.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 8)
  set(cores 8)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WASM_BUILD} --target quillfold_check_page -j ${cores}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "Cannot build quillfold-check.html in ${WASM_BUILD}")
endif()
file(COPY_FILE ${WASM_BUILD}/tools/quillfold-check/web/quillfold-check.html ${OUTPUT} ONLY_IF_DIFFERENT)
