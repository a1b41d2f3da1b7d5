# Compiler settings shared by every target of the project (not by dependencies).
add_library(vq_options INTERFACE)
target_compile_options(vq_options INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers)
target_compile_definitions(vq_options INTERFACE $<$<BOOL:${VQ_WINDOWS}>:WIN32_LEAN_AND_MEAN NOMINMAX STRICT _WIN32_WINNT=0x0601 WINVER=0x0601>)

# Pixel loops are vectorised wherever the compiler can prove it pays; integer results and
# the order of floating-point operations stay as written. (A GCC option; clang, which
# builds only the fuzz targets, decides this by itself.)
target_compile_options(vq_options INTERFACE
  $<$<AND:$<NOT:$<CONFIG:Debug>>,$<CXX_COMPILER_ID:GNU>>:-fvect-cost-model=dynamic>)

if(VQ_WINDOWS)
  # Same pixels on both architectures: SSE2 arithmetic, no fused multiply-add.
  target_compile_options(vq_options INTERFACE -ffp-contract=off)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_options(vq_options INTERFACE -msse2 -mfpmath=sse)
  endif()
  # Only system DLLs at run time.
  target_link_options(vq_options INTERFACE -static -static-libgcc -static-libstdc++)
else()
  target_compile_options(vq_options INTERFACE -ffp-contract=off)
  # Debug information is most of a sanitized build's size: it is kept, compressed.
  target_compile_options(vq_options INTERFACE -gz)
  target_link_options(vq_options INTERFACE -gz)
  # The sanitizers' check sites are mostly pointers to be relocated: packed, they take a
  # quarter less room.
  target_link_options(vq_options INTERFACE -Wl,-z,pack-relative-relocs)
endif()

if(VQ_SANITIZE)
  target_compile_options(vq_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vq_options INTERFACE -fsanitize=address,undefined)
endif()

if(VQ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VQ_FUZZ needs clang: libFuzzer ships with it")
  endif()
  # Coverage feedback for every project target; the fuzz targets add libFuzzer's main.
  # The product's compilers make warnings errors; clang's own further warnings are shown
  # here without stopping the fuzz build.
  target_compile_options(vq_options INTERFACE -fsanitize=fuzzer-no-link -Wno-error)
  target_link_options(vq_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
