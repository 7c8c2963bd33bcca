# Stock movements: the server-call units of lots and movement documents, and their windows, against
# the real server module.
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture)
  set(_movimentos ${CMAKE_CURRENT_SOURCE_DIR}/movimentos)
  foreach(t tst_movimentos_funcoes tst_movimentos_entradas tst_movimentos_lotes tst_movimentos_saidas
          tst_movimentos_grades tst_movimentos_paineis)
    if(EXISTS ${_movimentos}/${t}.cpp)
      vorrelo_add_test(${t}
        SOURCES ${_movimentos}/${t}.cpp ${_movimentos}/ApoioMovimentos.h
        LIBS vorrelo_client vorrelo_test_fixture)
      target_include_directories(${t} PRIVATE ${_movimentos} ${CMAKE_SOURCE_DIR}/tests/server)
    endif()
  endforeach()
endif()
