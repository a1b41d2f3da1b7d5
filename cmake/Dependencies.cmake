# Third-party libraries, as static IMPORTED targets. scripts/deps builds them
# from Debian's source packages into a prefix per target platform:
#
#   VQ_DEPS_PREFIX = ${VQ_DEPS_DIR:-$HOME/.cache/vornaquill/deps}/<triplet>
#   triplet        = win64 | win32 (MinGW-w64 cross builds) | native (host gcc)
#
# Targets (all headers under ${VQ_DEPS_PREFIX}/include, used as system headers):
#   vq::zlib      <zlib.h>
#   vq::jpeg8     <jpeglib.h>, 8-bit samples, the libjpeg 6b interface
#   vq::jpeg12    <jpeg12/jpeglib.h>, 12-bit samples (see below)
#   vq::transupp  <transupp.h> (after <jpeglib.h>), lossless transformations on
#                 top of vq::jpeg8; its source is kept in ${VQ_TRANSUPP_SOURCE_DIR}
#   vq::tiff      <tiffio.h>, with Deflate (vq::zlib) and JPEG (vq::jpeg8)
#   vq::lcms2     <lcms2.h>
#   vq::sqlite3   <sqlite3.h>, thread-safe
#   vq::doctest   <doctest/doctest.h>
#   vq::png       <png.h>, on vq::zlib
#   vq::hpdf      <hpdf.h>, the PDF writer, on vq::png and vq::zlib
#
# 12-bit JPEG: every global name of the 12-bit library carries the prefix
# jpeg12_ (jpeg_X becomes jpeg12_X, any other name N becomes jpeg12_N), and
# <jpeg12/jpeglib.h> maps the usual names onto those through
# <jpeg12/jpeg12_names.h>, so code is written as for the 8-bit library:
#
#   #include <cstdio>
#   #include <jpeg12/jpeglib.h>   // jpeg_create_compress() etc., JSAMPLE is 12-bit
#
# A source file includes either <jpeglib.h> or <jpeg12/jpeglib.h>, never both:
# the two headers share include guards and type names. The structure types are
# renamed as well, so the two libraries' types stay distinct across files.

include_guard(GLOBAL)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_vq_triplet win64)
  else()
    set(_vq_triplet win32)
  endif()
else()
  set(_vq_triplet native)
endif()

if(DEFINED ENV{VQ_DEPS_DIR})
  set(_vq_deps_dir "$ENV{VQ_DEPS_DIR}")
else()
  set(_vq_deps_dir "$ENV{HOME}/.cache/vornaquill/deps")
endif()
set(VQ_DEPS_PREFIX "${_vq_deps_dir}/${_vq_triplet}" CACHE PATH
    "Prefix holding the third-party libraries that scripts/deps built")
set(VQ_TRANSUPP_SOURCE_DIR "${VQ_DEPS_PREFIX}/share/vornaquill/transupp")

set(_vq_deps_missing "")

# Notes <target> as missing unless every file (relative to the prefix) is there.
function(_vq_require target)
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS "${VQ_DEPS_PREFIX}/${path}")
      set(_vq_deps_missing "${_vq_deps_missing}\n  ${target} (${path})" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# _vq_import_static(<target> <archive> [header...] [LINK <item>...])
function(_vq_import_static target archive)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINK")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS PREPEND "include/")
  _vq_require(${target} "lib/${archive}" ${arg_UNPARSED_ARGUMENTS})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${VQ_DEPS_PREFIX}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${VQ_DEPS_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${arg_LINK}")
  set(_vq_deps_missing "${_vq_deps_missing}" PARENT_SCOPE)
endfunction()

set(_vq_libm "")
set(_vq_threads "")
if(_vq_triplet STREQUAL "native")
  set(THREADS_PREFER_PTHREAD_FLAG ON)
  find_package(Threads REQUIRED)
  set(_vq_libm m)
  set(_vq_threads Threads::Threads)
endif()

_vq_import_static(vq::zlib libz.a zlib.h zconf.h)
_vq_import_static(vq::jpeg8 libjpeg.a jpeglib.h jconfig.h)
_vq_import_static(vq::jpeg12 libjpeg12.a jpeg12/jpeglib.h jpeg12/jpeg12_names.h)
_vq_import_static(vq::transupp libtransupp.a transupp.h LINK vq::jpeg8)
_vq_import_static(vq::tiff libtiff.a tiffio.h LINK vq::jpeg8 vq::zlib ${_vq_libm})
_vq_import_static(vq::lcms2 liblcms2.a lcms2.h LINK ${_vq_threads} ${_vq_libm})
_vq_import_static(vq::sqlite3 libsqlite3.a sqlite3.h
                  LINK ${_vq_threads} ${CMAKE_DL_LIBS} ${_vq_libm})
_vq_import_static(vq::png libpng.a png.h pnglibconf.h LINK vq::zlib ${_vq_libm})
_vq_import_static(vq::hpdf libhpdf.a hpdf.h hpdf_config.h LINK vq::png vq::zlib ${_vq_libm})

_vq_require(vq::doctest include/doctest/doctest.h)
add_library(vq::doctest INTERFACE IMPORTED GLOBAL)
set_target_properties(vq::doctest PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VQ_DEPS_PREFIX}/include")

if(_vq_deps_missing)
  cmake_path(GET VQ_DEPS_PREFIX PARENT_PATH _vq_dir)
  cmake_path(GET VQ_DEPS_PREFIX FILENAME _vq_name)
  cmake_path(SET _vq_script NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../scripts/deps")
  set(_vq_command "${_vq_script} ${_vq_name}")
  if(NOT _vq_dir STREQUAL "$ENV{HOME}/.cache/vornaquill/deps")
    set(_vq_command "VQ_DEPS_DIR=${_vq_dir} ${_vq_command}")
  endif()
  message(FATAL_ERROR
    "Third-party libraries are missing from VQ_DEPS_PREFIX=${VQ_DEPS_PREFIX}:"
    "${_vq_deps_missing}\n"
    "Build them with:\n  ${_vq_command}\n"
    "The first run takes a few minutes, later ones a second.")
endif()

unset(_vq_deps_missing)
unset(_vq_libm)
unset(_vq_threads)
