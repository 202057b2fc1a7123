# The browser build's libraries, from tools/build-web.sh's prefix, as the targets the desktop
# build gets from pkg-config and CMake packages, so the layers' CMake files name the same
# ones. Static archives by full path: Emscripten would take "-lSDL2" for one of its own ports,
# which it downloads.
set(qm_lib "${QM_WEB_PREFIX}/lib")
set(qm_include "${QM_WEB_PREFIX}/include")

function(qm_web_library target)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES;DEPENDS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(lib IN LISTS arg_LIBS)
    if(NOT EXISTS "${qm_lib}/${lib}")
      message(FATAL_ERROR "${qm_lib}/${lib} is missing: rebuild the prefix (tools/build-web.sh)")
    endif()
    list(APPEND libs "${qm_lib}/${lib}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs};${arg_DEPENDS}"
    INTERFACE_INCLUDE_DIRECTORIES "${qm_include};${arg_INCLUDES}")
endfunction()

qm_web_library(Qm::Zlib LIBS libz.a)
qm_web_library(Qm::Png LIBS libpng16.a DEPENDS Qm::Zlib)
qm_web_library(Qm::Freetype LIBS libfreetype.a INCLUDES "${qm_include}/freetype2" DEPENDS Qm::Zlib)
qm_web_library(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES "${qm_include}/SDL2")
qm_web_library(PkgConfig::SDL2_TTF LIBS libSDL2_ttf.a DEPENDS PkgConfig::SDL2 Qm::Freetype)
qm_web_library(PkgConfig::SDL2_IMAGE LIBS libSDL2_image.a DEPENDS PkgConfig::SDL2 Qm::Png)
qm_web_library(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a DEPENDS PkgConfig::SDL2)
qm_web_library(PkgConfig::TOMLPP)
qm_web_library(OpenSSL::Crypto LIBS libcrypto.a)
qm_web_library(nlohmann_json::nlohmann_json)
qm_web_library(fmt::fmt LIBS libfmt.a)
qm_web_library(pugixml::pugixml LIBS libpugixml.a)
qm_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
