# Shared build rules: warnings, sanitizers and the one-library-per-folder helper.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(DEVIL REQUIRED IMPORTED_TARGET IL)

set(OSTRANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(OSTRANE_SANITIZE)
  # GCC leaves float-to-integer conversions out of "undefined"; ask for them.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# ostrane_library(<target> [DEPS <targets or libraries>...])
# Builds every .cpp below the calling folder into one static library whose
# include root is the repository root, so headers are included as
# "Ostrane/Core/Base/Task.h". A folder with no sources yet is an interface
# library, so later folders can already name it as a dependency.
function(ostrane_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${OSTRANE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    # Engine folders reference each other both ways (tasks use the lock of
    # the application folder, the application calls the game's factory).
    set_target_properties(${target} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
