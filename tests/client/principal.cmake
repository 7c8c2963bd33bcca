# Start-up, the main window, login and password change.
if(TARGET vorrelo_client)
  set(_principal ${CMAKE_CURRENT_SOURCE_DIR}/principal)
  vorrelo_add_test(tst_principal_janela SOURCES ${_principal}/tst_principal_janela.cpp LIBS vorrelo_client)
  if(TARGET ServerVorrelo1 AND TARGET Vorrelo1 AND TARGET vorrelo_servidor_roteiro)
    vorrelo_add_test(tst_principal_inicio TIMEOUT 600
      SOURCES ${_principal}/tst_principal_inicio.cpp ${_principal}/Execucao.cpp ${_principal}/Execucao.h
      LIBS vorrelo_client vorrelo_servidor_roteiro)
    add_dependencies(tst_principal_inicio Vorrelo1 ServerVorrelo1)
  endif()
  if(TARGET vorrelo_test_fixture)
    vorrelo_add_test(tst_principal_usuarios SOURCES ${_principal}/tst_principal_usuarios.cpp
      LIBS vorrelo_client vorrelo_test_fixture)
  endif()
endif()
