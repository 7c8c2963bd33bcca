# Tests of the registers, lots and movement documents against the real server (shared fixture).
foreach(t tst_cadastros tst_lotes tst_movimentos tst_movimentos_relatorios)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp)
    vorrelo_add_test(${t}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_movimentos_apoio.h
      LIBS vorrelo_test_fixture PkgConfig::SQLITE3)
  endif()
endforeach()
