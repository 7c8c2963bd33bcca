# bench_movimentos: saves of entries and exits and the movement report on the real server (figures in
# bench/README.md, "Server: movements"). It starts ServerVorrelo1 through the test fixture.
if(TARGET vorrelo_test_fixture AND TARGET vorrelo_server)
  if(TARGET vorrelo_gerador_dados)
    add_executable(bench_movimentos ${CMAKE_CURRENT_LIST_DIR}/bench_movimentos.cpp)
    target_link_libraries(bench_movimentos PRIVATE vorrelo_gerador_dados)
  else()
    add_executable(bench_movimentos ${CMAKE_CURRENT_LIST_DIR}/bench_movimentos.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/GeradorDados.h ${CMAKE_CURRENT_LIST_DIR}/GeradorDados.cpp)
    target_include_directories(bench_movimentos PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  endif()
  target_link_libraries(bench_movimentos PRIVATE vorrelo_server vorrelo_test_fixture Qt6::Test PkgConfig::SQLITE3)
  if(TARGET ServerVorrelo1)
    add_dependencies(bench_movimentos ServerVorrelo1)
  endif()
endif()
