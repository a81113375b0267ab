# The toolchain of the wasm preset: emscripten's own toolchain file, from wherever emcc is
# installed (Debian's emscripten package: /usr/share/emscripten).
find_program(QUILLFOLD_EMCC emcc REQUIRED)
file(REAL_PATH ${QUILLFOLD_EMCC} quillfold_emcc)
get_filename_component(quillfold_emscripten_root ${quillfold_emcc} DIRECTORY)
# The header-only JSON library is the build machine's: found before emscripten's file keeps the
# search inside its own system root.
find_path(QUILLFOLD_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include NO_DEFAULT_PATH)
include(${quillfold_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
