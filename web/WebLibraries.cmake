# The browser build's libraries, built by scripts/web-libs.sh into KESTROVA_WEB_LIBS, as the same
# targets the native build gets from pkg-config and find_package. The archives are named by path:
# emcc would turn -lSDL2_mixer and the like into its own download ports.
if(NOT KESTROVA_WEB_LIBS OR NOT EXISTS "${KESTROVA_WEB_LIBS}/complete")
  message(FATAL_ERROR "KESTROVA_WEB_LIBS must name a prefix built by scripts/web-libs.sh")
endif()
set(web_lib_folder ${KESTROVA_WEB_LIBS}/lib)
set(web_include_folder ${KESTROVA_WEB_LIBS}/include)

function(web_library target)
  cmake_parse_arguments(PARSE_ARGV 1 library "" "" "ARCHIVES;INCLUDES;DEPENDS")
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(archive IN LISTS library_ARCHIVES)
    if(NOT EXISTS ${web_lib_folder}/${archive})
      message(FATAL_ERROR "${web_lib_folder}/${archive} is missing: rebuild with scripts/web-libs.sh")
    endif()
    list(APPEND archives ${web_lib_folder}/${archive})
  endforeach()
  set(includes ${web_include_folder})
  foreach(include IN LISTS library_INCLUDES)
    list(APPEND includes ${web_include_folder}/${include})
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${archives};${library_DEPENDS}")
endfunction()

web_library(ZLIB::ZLIB ARCHIVES libz.a)
web_library(PkgConfig::SQLITE3 ARCHIVES libsqlite3.a)
web_library(PkgConfig::JANSSON ARCHIVES libjansson.a)
# Box2D installs a package configuration of its own.
set(box2d_DIR ${web_lib_folder}/cmake/box2d CACHE PATH "")
web_library(PkgConfig::SDL2 ARCHIVES libSDL2.a INCLUDES SDL2)
web_library(PkgConfig::SDL2_IMAGE ARCHIVES libSDL2_image.a INCLUDES SDL2 DEPENDS PkgConfig::SDL2)
web_library(PkgConfig::SDL2_TTF ARCHIVES libSDL2_ttf.a libfreetype.a INCLUDES SDL2 DEPENDS PkgConfig::SDL2)
web_library(PkgConfig::SDL2_MIXER ARCHIVES libSDL2_mixer.a INCLUDES SDL2 DEPENDS PkgConfig::SDL2)
# One thread: the game's locks are kept, and cost nothing without workers.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

