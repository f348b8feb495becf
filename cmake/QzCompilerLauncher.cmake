# Use ccache when it is installed. CCACHE_BASEDIR makes paths relative to the checkout, so a fresh
# clone in another folder still hits the cache; the compiler check is by content for the same reason.
find_program(QZ_CCACHE ccache)
if(QZ_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  get_filename_component(_qz_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  set(_qz_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${_qz_top} CCACHE_NOHASHDIR=true
      CCACHE_COMPILERCHECK=content CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${QZ_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_qz_launcher} CACHE STRING "" FORCE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_qz_launcher} CACHE STRING "" FORCE)
endif()
