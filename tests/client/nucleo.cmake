# Client core tests: settings file, dialogs and seams, general helpers, server-call convention.
if(TARGET vorrelo_client)
  set(_nucleo ${CMAKE_CURRENT_SOURCE_DIR}/nucleo)
  vorrelo_add_test(tst_nucleo_config SOURCES ${_nucleo}/tst_config.cpp LIBS vorrelo_client)
  vorrelo_add_test(tst_nucleo_dialogos SOURCES ${_nucleo}/tst_dialogos.cpp LIBS vorrelo_client)
  vorrelo_add_test(tst_nucleo_funcoes SOURCES ${_nucleo}/tst_funcoes.cpp LIBS vorrelo_client)
  if(TARGET vorrelo_servidor_roteiro)
    vorrelo_add_test(tst_nucleo_convencao SOURCES ${_nucleo}/tst_convencao.cpp
      LIBS vorrelo_client vorrelo_servidor_roteiro)
  endif()
  if(TARGET vorrelo_test_fixture)
    vorrelo_add_test(tst_nucleo_chamada SOURCES ${_nucleo}/tst_chamada.cpp LIBS vorrelo_client vorrelo_test_fixture)
  endif()
endif()
