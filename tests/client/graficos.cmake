# The bar-code label sheet and the semester charts, against the real server module; read back from
# their page model and from PDF (pdftotext, pdfinfo).
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture)
  set(_graficos ${CMAKE_CURRENT_SOURCE_DIR}/graficos)
  foreach(nome tst_etiquetas tst_graficos)
    vorrelo_add_test(${nome}
      SOURCES ${_graficos}/${nome}.cpp ${_graficos}/ApoioGraficos.h
      LIBS vorrelo_client vorrelo_test_fixture PkgConfig::FREEXL)
    target_include_directories(${nome} PRIVATE ${_graficos} ${CMAKE_SOURCE_DIR}/tests/server)
  endforeach()
endif()
