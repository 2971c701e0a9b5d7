# ov_library(<folder> DEPS ...): one static library per source folder, made of every
# .cpp/.h in it (sub-folders included, except main/). Folders without sources yet
# become interface libraries, so the layering can be declared before the code exists.
function(ov_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/${folder}/main/")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  set(target ov_${folder})
  if(cpps)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${target} PUBLIC
      OV_EDITION="${EDITION}"
      OV_CUPS_SERVERBIN="${CUPS_SERVERBIN}"
      OV_VERSION="${PROJECT_VERSION}"
      OV_SUPPORT_EMAIL="${SUPPORT_EMAIL}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
