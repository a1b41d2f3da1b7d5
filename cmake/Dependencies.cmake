# Placeholder until the dependency build lands: doctest only.
set(VQ_DOCTEST_DIR ${CMAKE_BINARY_DIR}/doctest-include)
file(MAKE_DIRECTORY ${VQ_DOCTEST_DIR}/doctest)
file(COPY /usr/include/doctest/doctest.h DESTINATION ${VQ_DOCTEST_DIR}/doctest)
add_library(vq::doctest INTERFACE IMPORTED)
set_target_properties(vq::doctest PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VQ_DOCTEST_DIR})
