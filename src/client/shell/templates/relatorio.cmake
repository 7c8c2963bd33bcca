# The report-window template (preview, print, spreadsheet export) over the report engine.
list(APPEND VORRELO_CLIENT_SOURCES
  shell/templates/FormModelo_Relatorio.cpp
  shell/templates/relatorio.qrc
)
