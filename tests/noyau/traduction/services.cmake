# Driver programs of the core services' tests (languages, catalogs, settings, log, set-up):
# set-once process state is tested one process per scenario. Each driver
# pilotes/pilote_services_<x>.cpp becomes an executable whose path the tests get as the macro
# PILOTE_SERVICES_<X>.
file(GLOB pilotes_services CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../pilotes/pilote_services_*.cpp)
foreach(source ${pilotes_services})
  get_filename_component(cible ${source} NAME_WE)
  add_executable(${cible} ${source})
  target_link_libraries(${cible} PRIVATE LibOutilsNoyau)
  add_dependencies(${nom} ${cible})
  string(REPLACE "pilote_services_" "" sujet ${cible})
  string(TOUPPER ${sujet} sujet)
  target_compile_definitions(${nom} PRIVATE PILOTE_SERVICES_${sujet}="$<TARGET_FILE:${cible}>")
endforeach()
