# Registers: the server-call units and the windows of groups, cost centres, materials and suppliers,
# the material picker and the registers menu page, against the real server module.
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture)
  set(_registros ${CMAKE_CURRENT_SOURCE_DIR}/registros)
  vorrelo_add_test(tst_registros_funcoes
    SOURCES ${_registros}/tst_registros_funcoes.cpp ${_registros}/ApoioRegistros.h
    LIBS vorrelo_client vorrelo_test_fixture)
  target_include_directories(tst_registros_funcoes PRIVATE ${_registros})
  vorrelo_add_test(tst_registros_janelas
    SOURCES ${_registros}/tst_registros_janelas.cpp ${_registros}/ApoioRegistros.h
    LIBS vorrelo_client vorrelo_test_fixture)
  target_include_directories(tst_registros_janelas PRIVATE ${_registros})
  vorrelo_add_test(tst_registros_relatorios
    SOURCES ${_registros}/tst_registros_relatorios.cpp ${_registros}/ApoioRegistros.h
    LIBS vorrelo_client vorrelo_test_fixture PkgConfig::FREEXL)
  target_include_directories(tst_registros_relatorios PRIVATE ${_registros})
  vorrelo_add_test(tst_registros_seletor
    SOURCES ${_registros}/tst_registros_seletor.cpp ${_registros}/ApoioRegistros.h
    LIBS vorrelo_client vorrelo_test_fixture)
  target_include_directories(tst_registros_seletor PRIVATE ${_registros})
endif()
