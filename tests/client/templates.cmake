# Window templates: a small register built on them, driven headless.
if(TARGET vorrelo_client)
  set(_modelos ${CMAKE_CURRENT_SOURCE_DIR}/templates)
  vorrelo_add_test(tst_modelos
    SOURCES ${_modelos}/tst_modelos.cpp ${_modelos}/RegistroTeste.cpp ${_modelos}/RegistroTeste.h
    LIBS vorrelo_client)
  target_include_directories(tst_modelos PRIVATE ${_modelos})
endif()
