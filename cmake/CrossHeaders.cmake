# Targets for the build machine's header-only libraries in a cross build.
# Their own package files would add /usr/include to the include path, where
# the build machine's C library headers would shadow the target's. Defined
# here first, the package files keep these targets.
set(qzv_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${qzv_host_headers})
if(NOT EXISTS ${qzv_host_headers}/nlohmann AND EXISTS /usr/include/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${qzv_host_headers}/nlohmann SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${qzv_host_headers})
endif()
if(NOT TARGET Eigen3::Eigen)
  add_library(Eigen3::Eigen INTERFACE IMPORTED)
  set_target_properties(Eigen3::Eigen PROPERTIES INTERFACE_INCLUDE_DIRECTORIES /usr/include/eigen3)
endif()
