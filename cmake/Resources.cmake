# Module resources: dialogs, strings, menus, bitmaps, icons and cursors.
#
# Every folder with resources keeps one script src/resources/<folder>.rc (it may #include
# "<folder>/resource_ids.h", since src/ is on the include path) and declares it from its own
# CMakeLists.txt:
#
#   vq_resources(<folder> <folder>.rc [more.rc...])
#
# Glyphs are drawn as small SVG files in src/resources/icons/ (or by a script there) and
# rendered at build time; a resource script names the rendered file by its bare name:
#
#   vq_bitmap(<name> SVG <file.svg> [SIZE <w>x<h>] [BACKGROUND <#rrggbb>|none] [TRUECOLOUR])
#       -> <name>.bmp: a colour table over BACKGROUND (default #c0c0c0, the button face that
#          LR_LOADMAP3DCOLORS maps to the system colour), 24 bits with TRUECOLOUR (pictures
#          with gradients), or 32 bits with straight alpha for BACKGROUND none
#   vq_bitmap(<name> SCRIPT <file.py> [ARGS ...])
#       -> <name>.bmp written by the script, called as: python3 file.py <out.bmp> ARGS...
#   vq_icon(<name> SVG <file.svg> [SIZES 16 32 48])          -> <name>.ico
#   vq_cursor(<name> SVG <file.svg> HOTSPOT <x> <y> [SIZE 32]) -> <name>.cur
#   vq_sound(<name> SCRIPT <file.py>)  -> <name>.wav written by src/resources/sounds/<file.py>
#
# e.g. in src/resources/ui.rc:   IDB_PIPETTE BITMAP "pipette.bmp"
#
# At the end of the configure step all scripts are gathered into one resource object,
# the target vq::resources, together with the visual-styles manifest (resource id 2,
# activated at run time by the module itself). Link it into the plug-in DLL and into
# every test executable that creates dialogs or loads resources:
#
#   target_link_libraries(<target> PRIVATE vq::resources)
#
# For a test, vq_test_resources(<test name>) does it after vq_test(). The list of scripts is also kept in the
# global property VQ_RESOURCE_FILES (absolute paths, in declaration order).

set(VQ_RESOURCE_DIR ${PROJECT_SOURCE_DIR}/src/resources)
set(VQ_GLYPH_SOURCE_DIR ${VQ_RESOURCE_DIR}/icons)
set(VQ_GLYPH_OUTPUT_DIR ${PROJECT_BINARY_DIR}/resources/glyphs)
set_property(GLOBAL PROPERTY VQ_RESOURCE_FILES "")
set_property(GLOBAL PROPERTY VQ_RESOURCE_FOLDERS "")
set_property(GLOBAL PROPERTY VQ_GLYPH_RULES "")

function(vq_resources folder)
  if(NOT ARGN)
    message(FATAL_ERROR "vq_resources(${folder}): no resource script named")
  endif()
  foreach(rc IN LISTS ARGN)
    set(path ${VQ_RESOURCE_DIR}/${rc})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "vq_resources(${folder}): ${path} does not exist")
    endif()
    set_property(GLOBAL APPEND PROPERTY VQ_RESOURCE_FILES ${path})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VQ_RESOURCE_FOLDERS ${folder})
endfunction()

# A glyph rule is stored as "<output>|<kind>|<source>|<options separated by ;>" with the
# options escaped, and turned into a custom command when the resources are gathered.
function(_vq_add_glyph_rule output kind source)
  string(REPLACE ";" "^^" options "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY VQ_GLYPH_RULES "${output}|${kind}|${source}|${options}")
endfunction()

function(vq_bitmap name)
  cmake_parse_arguments(ARG "TRUECOLOUR" "SVG;SCRIPT;SIZE;BACKGROUND" "ARGS" ${ARGN})
  if(ARG_SVG)
    set(options "")
    if(ARG_TRUECOLOUR)
      list(APPEND options --true-colour)
    endif()
    if(ARG_SIZE)
      list(APPEND options --size ${ARG_SIZE})
    endif()
    if(ARG_BACKGROUND)
      list(APPEND options --background ${ARG_BACKGROUND})
    endif()
    _vq_add_glyph_rule(${name}.bmp bitmap ${ARG_SVG} ${options})
  elseif(ARG_SCRIPT)
    _vq_add_glyph_rule(${name}.bmp script ${ARG_SCRIPT} ${ARG_ARGS})
  else()
    message(FATAL_ERROR "vq_bitmap(${name}): give SVG or SCRIPT")
  endif()
endfunction()

function(vq_icon name)
  cmake_parse_arguments(ARG "" "SVG" "SIZES" ${ARGN})
  if(NOT ARG_SIZES)
    set(ARG_SIZES 16 32 48)
  endif()
  string(REPLACE ";" "," sizes "${ARG_SIZES}")
  _vq_add_glyph_rule(${name}.ico icon ${ARG_SVG} --sizes ${sizes})
endfunction()

function(vq_cursor name)
  cmake_parse_arguments(ARG "" "SVG;SIZE" "HOTSPOT" ${ARGN})
  if(NOT ARG_SIZE)
    set(ARG_SIZE 32)
  endif()
  list(LENGTH ARG_HOTSPOT n)
  if(NOT n EQUAL 2)
    message(FATAL_ERROR "vq_cursor(${name}): HOTSPOT takes x and y")
  endif()
  list(GET ARG_HOTSPOT 0 hx)
  list(GET ARG_HOTSPOT 1 hy)
  _vq_add_glyph_rule(${name}.cur cursor ${ARG_SVG} --size ${ARG_SIZE}x${ARG_SIZE} --hotspot ${hx},${hy})
endfunction()

function(vq_sound name)
  cmake_parse_arguments(ARG "" "SCRIPT" "" ${ARGN})
  if(NOT ARG_SCRIPT)
    message(FATAL_ERROR "vq_sound(${name}): give SCRIPT")
  endif()
  _vq_add_glyph_rule(${name}.wav sound ${ARG_SCRIPT})
endfunction()

# Called once, deferred to the end of the top-level directory: makes the glyph commands
# and the resource object from everything the folders declared.
function(_vq_gather_resources)
  get_property(scripts GLOBAL PROPERTY VQ_RESOURCE_FILES)
  get_property(rules GLOBAL PROPERTY VQ_GLYPH_RULES)
  set(gen ${PROJECT_BINARY_DIR}/resources)
  file(MAKE_DIRECTORY ${VQ_GLYPH_OUTPUT_DIR})

  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  find_program(VQ_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(VQ_ICOTOOL icotool REQUIRED)
  set(tool ${PROJECT_SOURCE_DIR}/scripts/render-glyph)

  set(glyph_files "")
  foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 output)
    list(GET parts 1 kind)
    list(GET parts 2 source)
    list(LENGTH parts nparts)
    set(options "")
    if(nparts GREATER 3)
      list(GET parts 3 packed)
      string(REPLACE "^^" ";" options "${packed}")
    endif()
    set(out ${VQ_GLYPH_OUTPUT_DIR}/${output})
    set(src ${VQ_GLYPH_SOURCE_DIR}/${source})
    if(kind STREQUAL "sound")
      set(src ${VQ_RESOURCE_DIR}/sounds/${source})
    endif()
    if(NOT EXISTS ${src})
      message(FATAL_ERROR "glyph ${output}: ${src} does not exist")
    endif()
    if(kind STREQUAL "script" OR kind STREQUAL "sound")
      add_custom_command(OUTPUT ${out}
        COMMAND ${Python3_EXECUTABLE} ${src} ${out} ${options}
        DEPENDS ${src} VERBATIM)
    else()
      add_custom_command(OUTPUT ${out}
        COMMAND ${Python3_EXECUTABLE} ${tool} ${kind} ${src} ${out}
                --rsvg ${VQ_RSVG_CONVERT} --icotool ${VQ_ICOTOOL} ${options}
        DEPENDS ${src} ${tool} VERBATIM)
    endif()
    list(APPEND glyph_files ${out})
  endforeach()

  # One script that includes every folder's script: the module gets one resource section.
  set(body "// Generated by the build from the folders' resource scripts.\n")
  string(APPEND body "#include \"manifest.rc\"\n")
  foreach(rc IN LISTS scripts)
    string(APPEND body "#include \"${rc}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${gen}/vornaquill.rc CONTENT "${body}")

  add_custom_target(vq_glyphs DEPENDS ${glyph_files})
  add_library(vq_resources OBJECT ${gen}/vornaquill.rc)
  add_dependencies(vq_resources vq_glyphs)
  target_include_directories(vq_resources PRIVATE
    ${PROJECT_SOURCE_DIR}/src ${VQ_RESOURCE_DIR} ${VQ_GLYPH_OUTPUT_DIR})
  target_compile_definitions(vq_resources PRIVATE WIN32_LEAN_AND_MEAN)
  # windres reports no header dependencies, so name them: every script and id header.
  file(GLOB id_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/resource_ids.h)
  set_source_files_properties(${gen}/vornaquill.rc PROPERTIES OBJECT_DEPENDS
    "${glyph_files};${scripts};${id_headers};${VQ_RESOURCE_DIR}/manifest.rc;${VQ_RESOURCE_DIR}/vornaquill.manifest")
  add_library(vq::resources ALIAS vq_resources)
endfunction()

# Links the module resources into the test executable of vq_test(<name> ...).
function(vq_test_resources name)
  if(VQ_WINDOWS AND TARGET test_${name})
    target_link_libraries(test_${name} PRIVATE vq::resources)
  endif()
endfunction()

if(VQ_WINDOWS)
  enable_language(RC)
  # windres runs the C preprocessor; file names in scripts are searched on the include path.
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _vq_gather_resources)
endif()
