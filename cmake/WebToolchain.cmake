# The browser build's toolchain: Emscripten's own (Debian's emscripten package), finding its
# libraries only in the prefix that tools/build-web.sh builds (QM_WEB_PREFIX), never in the
# machine's /usr. Used by the "web" preset of CMakePresets.json.
find_program(QM_EMCC emcc REQUIRED)
get_filename_component(qm_emcc_real "${QM_EMCC}" REALPATH)
get_filename_component(qm_emscripten_root "${qm_emcc_real}" DIRECTORY)
include("${qm_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
# The optimisation is the web preset's -O2 (CMakePresets.json sets the Release flags, as
# CMake's compiler files would append -O3 to any set here): its wasm is within 4 per cent of
# -Os in size (the page downloads it, gzipped) and 1.5 per cent smaller than -O3's, and it
# draws the frames in software as quickly as either.

if(NOT QM_WEB_PREFIX)
  set(QM_WEB_PREFIX "$ENV{QM_WEB_PREFIX}")
endif()
if(NOT QM_WEB_PREFIX OR NOT EXISTS "${QM_WEB_PREFIX}/PINS")
  message(FATAL_ERROR "No library prefix for the browser build: run tools/build-web.sh, which "
                      "builds it and sets QM_WEB_PREFIX")
endif()
set(QM_WEB_PREFIX "${QM_WEB_PREFIX}" CACHE PATH "The browser build's libraries" FORCE)
list(APPEND CMAKE_FIND_ROOT_PATH "${QM_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${QM_WEB_PREFIX}")
