# bench_custos: the costed reports end to end (client windows, real server), figures in bench/README.md
# ("Costed reports").
if(TARGET vorrelo_test_fixture AND TARGET vorrelo_client AND TARGET vorrelo_gerador_dados)
  add_executable(bench_custos ${CMAKE_CURRENT_LIST_DIR}/bench_custos.cpp)
  target_link_libraries(bench_custos PRIVATE vorrelo_client vorrelo_gerador_dados vorrelo_test_fixture)
  if(TARGET ServerVorrelo1)
    add_dependencies(bench_custos ServerVorrelo1)
  endif()
endif()
