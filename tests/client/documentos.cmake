# Purchase orders, requisitions, their conversions into entries and exits, and the printed notes of
# the movement documents, against the real server module.
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture)
  set(_documentos ${CMAKE_CURRENT_SOURCE_DIR}/documentos)
  foreach(t tst_documentos_notas tst_documentos_pedidos tst_documentos_requisicoes tst_documentos_conversoes)
    if(EXISTS ${_documentos}/${t}.cpp)
      vorrelo_add_test(${t}
        SOURCES ${_documentos}/${t}.cpp ${_documentos}/ApoioDocumentos.h
        LIBS vorrelo_client vorrelo_test_fixture)
      target_include_directories(${t} PRIVATE ${_documentos} ${CMAKE_SOURCE_DIR}/tests/server)
    endif()
  endforeach()
endif()
