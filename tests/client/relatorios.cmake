# Reports and charts: the average-cost helpers, the reports menu page and every report window of
# the reports menu, against the real server module with a small stock history; reports read back
# from their page model, from PDF (pdftotext) and from .xls (libfreexl).
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture)
  set(_relatorios ${CMAKE_CURRENT_SOURCE_DIR}/relatorios)
  function(vorrelo_teste_relatorios nome)
    vorrelo_add_test(${nome}
      SOURCES ${_relatorios}/${nome}.cpp ${_relatorios}/ApoioRelatorios.h
      LIBS vorrelo_client vorrelo_test_fixture PkgConfig::FREEXL)
    target_include_directories(${nome} PRIVATE ${_relatorios} ${CMAKE_SOURCE_DIR}/tests/server)
  endfunction()
  vorrelo_teste_relatorios(tst_relatorios_custo)
  vorrelo_teste_relatorios(tst_relatorios_menu)
  vorrelo_teste_relatorios(tst_relatorios_estoque)
  vorrelo_teste_relatorios(tst_relatorios_notas)
  vorrelo_teste_relatorios(tst_relatorios_lotes)
  vorrelo_teste_relatorios(tst_relatorios_inventario)
  vorrelo_teste_relatorios(tst_relatorios_movimento)
  vorrelo_teste_relatorios(tst_relatorios_entradas)
  vorrelo_teste_relatorios(tst_relatorios_saidas)
  vorrelo_teste_relatorios(tst_relatorios_resumo)
  vorrelo_teste_relatorios(tst_relatorios_limites)
  vorrelo_teste_relatorios(tst_relatorios_cifras)
  vorrelo_teste_relatorios(tst_relatorios_decimais)
endif()
