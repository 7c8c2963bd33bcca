# The users register and the access rights against the real server module; the login that finds the
# rights applied runs the real program (the start-up tests' runner).
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture AND TARGET Vorrelo1)
  set(_usuarios ${CMAKE_CURRENT_SOURCE_DIR}/usuarios)
  set(_principal ${CMAKE_CURRENT_SOURCE_DIR}/principal)
  vorrelo_add_test(tst_usuarios TIMEOUT 600
    SOURCES ${_usuarios}/tst_usuarios.cpp ${_principal}/Execucao.cpp ${_principal}/Execucao.h
    LIBS vorrelo_client vorrelo_test_fixture PkgConfig::FREEXL)
  target_include_directories(tst_usuarios PRIVATE ${_usuarios} ${_principal})
  add_dependencies(tst_usuarios Vorrelo1 ServerVorrelo1)
endif()
