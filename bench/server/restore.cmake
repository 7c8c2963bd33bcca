# bench_restore: the restore of a backup end to end on the real server, and the check of the backup's
# data on its own (figures in bench/README.md, "Server: restore"). It starts ServerVorrelo1 through the
# test fixture.
if(TARGET vorrelo_test_fixture AND TARGET vorrelo_gerador_dados)
  add_executable(bench_restore ${CMAKE_CURRENT_LIST_DIR}/bench_restore.cpp)
  target_link_libraries(bench_restore PRIVATE vorrelo_gerador_dados vorrelo_test_fixture)
  if(TARGET ServerVorrelo1)
    add_dependencies(bench_restore ServerVorrelo1)
  endif()
endif()
