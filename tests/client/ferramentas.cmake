# Connection and system settings, styles and the tools (backup, restore, reorganisation, update,
# history, about).
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture)
  set(_ferr ${CMAKE_CURRENT_SOURCE_DIR}/ferramentas)
  add_library(vorrelo_teste_ferramentas STATIC ${_ferr}/AmbienteFerramentas.cpp ${_ferr}/AmbienteFerramentas.h)
  target_link_libraries(vorrelo_teste_ferramentas PUBLIC vorrelo_client vorrelo_test_fixture Qt6::Test)
  vorrelo_add_test(tst_ferramentas_estilos SOURCES ${_ferr}/tst_ferramentas_estilos.cpp
    LIBS vorrelo_teste_ferramentas)
  vorrelo_add_test(tst_ferramentas_config SOURCES ${_ferr}/tst_ferramentas_config.cpp
    LIBS vorrelo_teste_ferramentas)
  vorrelo_add_test(tst_ferramentas_atualizacao SOURCES ${_ferr}/tst_ferramentas_atualizacao.cpp
    LIBS vorrelo_teste_ferramentas PkgConfig::SODIUM)
  vorrelo_add_test(tst_ferramentas_servidor SOURCES ${_ferr}/tst_ferramentas_servidor.cpp
    LIBS vorrelo_teste_ferramentas)
endif()
