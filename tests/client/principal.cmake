# Start-up, the main window, login and password change.
if(TARGET vorrelo_client)
  set(_principal ${CMAKE_CURRENT_SOURCE_DIR}/principal)
  vorrelo_add_test(tst_principal_janela SOURCES ${_principal}/tst_principal_janela.cpp LIBS vorrelo_client)
endif()
