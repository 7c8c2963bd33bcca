# The report-window template: preview, print, spreadsheet export, page header and footer from the settings.
if(TARGET vorrelo_client)
  vorrelo_add_test(tst_modelo_relatorio SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/relatorio/tst_modelo_relatorio.cpp
    LIBS vorrelo_client PkgConfig::FREEXL)
endif()
