# The station's Debian package: install rules and CPack. `cpack` in a build folder (scripts/package
# does it on a Release build) writes korim_<version>_<arch>.deb.
#
# /usr/bin/korim-host and korim-simulador, the library in /usr/lib/korim/ (a private library the
# host loads itself, not one for other programs to link), the schema and demo data in
# /usr/share/korim/sql/, and the sample settings in /etc/korim/.

set(korim_pacote_dir ${PROJECT_SOURCE_DIR}/packaging)

set(korim_instalados korim-host korim-simulador pontocontrole1)
# Everything they link is in the system's folders and the host opens the library by its path: no
# run path (qt_standard_project_setup would give them $ORIGIN ones).
set_target_properties(${korim_instalados} PROPERTIES INSTALL_RPATH "")

# The host looks for the library in ../lib/korim/ from its own folder.
install(TARGETS ${korim_instalados} RUNTIME DESTINATION bin LIBRARY DESTINATION lib/korim)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/sql/postgresql ${PROJECT_SOURCE_DIR}/sql/demo
        DESTINATION share/korim/sql FILES_MATCHING PATTERN "*.sql")

# The man page carries the project's version; Debian keeps man pages compressed. gzip -n leaves
# out the name and time, so the same sources give the same package.
configure_file(${korim_pacote_dir}/korim-host.1.in ${CMAKE_BINARY_DIR}/packaging/korim-host.1 @ONLY)
execute_process(COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/packaging/korim-host.1
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/korim-host.1.gz
                RESULT_VARIABLE korim_gzip)
if(NOT korim_gzip EQUAL 0)
  message(FATAL_ERROR "gzip of the man page failed: ${korim_gzip}")
endif()
install(FILES ${CMAKE_BINARY_DIR}/packaging/korim-host.1.gz DESTINATION share/man/man1)

install(FILES ${korim_pacote_dir}/korim-host.desktop DESTINATION share/applications)
install(FILES ${korim_pacote_dir}/README DESTINATION share/doc/korim)
install(FILES ${PROJECT_SOURCE_DIR}/tools/simulador/README.md DESTINATION share/doc/korim
        RENAME README.simulador.md)

# It holds the database login: root and the group korim only (the postinst makes the group and
# gives it the file).
install(FILES ${korim_pacote_dir}/estacao.conf DESTINATION /etc/korim
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "korim")
set(CPACK_PACKAGE_CONTACT "korim station team <estacao@korim.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "station of traceability control point #1 of a cattle slaughter line")
set(CPACK_PACKAGE_DESCRIPTION
    "The operator's window that selects the day's slaughter lot, reads each animal's ear tag, badge and RFID tag, registers the animal in the plant's database, reports it to the outside traceability service and prints its labels on ZPL printers. Includes the PostgreSQL schema, demo data and a simulator of the outside service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the binaries link comes from dpkg-shlibdeps (Qt, libpq, CUPS); what Qt loads at run time
# does not show there: the PostgreSQL driver and the platform plugins (xcb, offscreen).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${korim_pacote_dir}/postinst ${korim_pacote_dir}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
