# The station's Debian package: install rules and CPack. `cpack` in a build folder (scripts/package
# does it on a Release build) writes korim_<version>_<arch>.deb.
#
# /usr/bin/korim-host, korim-painel, korim-admin and korim-simulador, the library in /usr/lib/korim/
# (a private library the host loads itself, not one for other programs to link), the schema and demo
# data in /usr/share/korim/sql/, the sample settings in /etc/korim/, and the panel's systemd unit.

set(korim_pacote_dir ${PROJECT_SOURCE_DIR}/packaging)

set(korim_instalados korim-host korim-painel korim-admin korim-simulador pontocontrole1)
# Everything they link is in the system's folders and the host opens the library by its path: no
# run path (qt_standard_project_setup would give them $ORIGIN ones).
set_target_properties(${korim_instalados} PROPERTIES INSTALL_RPATH "")

# The host looks for the library in ../lib/korim/ from its own folder.
install(TARGETS ${korim_instalados} RUNTIME DESTINATION bin LIBRARY DESTINATION lib/korim)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/sql/postgresql ${PROJECT_SOURCE_DIR}/sql/demo
        DESTINATION share/korim/sql FILES_MATCHING PATTERN "*.sql")

# The man pages carry the project's version; Debian keeps man pages compressed. gzip -n leaves
# out the name and time, so the same sources give the same package. The host is a user command
# (section 1), as is the simulator, the panel a service and the administrator's program a system
# command (section 8).
foreach(korim_manual korim-host.1 korim-painel.8 korim-admin.8 korim-simulador.1)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" korim_manual_secao ${korim_manual})
  configure_file(${korim_pacote_dir}/${korim_manual}.in ${CMAKE_BINARY_DIR}/packaging/${korim_manual} @ONLY)
  execute_process(COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/packaging/${korim_manual}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/${korim_manual}.gz
                  RESULT_VARIABLE korim_gzip)
  if(NOT korim_gzip EQUAL 0)
    message(FATAL_ERROR "gzip of the man page ${korim_manual} failed: ${korim_gzip}")
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${korim_manual}.gz DESTINATION share/man/man${korim_manual_secao})
endforeach()

install(FILES ${korim_pacote_dir}/korim-host.desktop DESTINATION share/applications)
install(FILES ${korim_pacote_dir}/README ${korim_pacote_dir}/copyright DESTINATION share/doc/korim)

# The changelog in Debian's format; a native package keeps it as changelog.gz. Its newest entry must
# be this version: a release without one fails here.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${korim_pacote_dir}/changelog)
execute_process(COMMAND dpkg-parsechangelog -l ${korim_pacote_dir}/changelog -S Version
                OUTPUT_VARIABLE korim_versao_changelog OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE korim_parse)
if(NOT korim_parse EQUAL 0 OR NOT korim_versao_changelog STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is '${korim_versao_changelog}', "
                      "not ${PROJECT_VERSION}: add an entry for this version")
endif()
execute_process(COMMAND gzip -9 -n -c ${korim_pacote_dir}/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/changelog.gz RESULT_VARIABLE korim_gzip)
if(NOT korim_gzip EQUAL 0)
  message(FATAL_ERROR "gzip of the changelog failed: ${korim_gzip}")
endif()
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/korim)
# The settings files are 0640 on purpose (they hold database logins): lintian is told so.
install(FILES ${korim_pacote_dir}/lintian-overrides DESTINATION share/lintian/overrides RENAME korim)
install(FILES ${PROJECT_SOURCE_DIR}/tools/simulador/README.md DESTINATION share/doc/korim
        RENAME README.simulador.md)

# It holds the database login: root and the group korim only (the postinst makes the group and
# gives it the file).
install(FILES ${korim_pacote_dir}/estacao.conf DESTINATION /etc/korim
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
# The panel's login and password hash: root and the group korim-painel only (the postinst makes
# the service's user and group and gives it the file).
install(FILES ${korim_pacote_dir}/painel.conf DESTINATION /etc/korim
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
# korim-admin's: the local superuser over the socket, no password, so readable by the account
# that runs it (postgres).
install(FILES ${korim_pacote_dir}/admin.conf DESTINATION /etc/korim
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The panel's unit where Debian 12 keeps packages' units. The maintainer scripts do what Debian's
# systemd helper does for a unit that is not enabled by default (dh_installsystemd --no-enable): the
# administrator enables it once its password hash is set.
install(FILES ${korim_pacote_dir}/korim-painel.service DESTINATION /lib/systemd/system
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "korim")
set(CPACK_PACKAGE_CONTACT "korim station team <estacao@korim.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "station of traceability control point #1 of a cattle slaughter line")
# Lines of at most 80 characters, as Debian's control files want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The operator's window that selects the day's slaughter lot, reads each animal's"
  "ear tag, badge and RFID tag, registers the animal in the plant's database,"
  "reports it to the outside traceability service and prints its labels on ZPL"
  "printers. Includes the supervisor's panel (the line live in a browser, a"
  "systemd service), the administrator's command line (schema, company,"
  "workstations, logins), the PostgreSQL schema, demo data and a simulator of the"
  "outside service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the binaries link comes from dpkg-shlibdeps (Qt, libpq, CUPS); what Qt loads at run time
# does not show there: the PostgreSQL driver. The platform plugins the host uses (xcb, offscreen)
# and the keyboard's input contexts come with libqt6gui6, which the host links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql")
# Label queues are CUPS queues (lpadmin, from cups-client, makes them), but a station may print to
# files, devices or network printers alone: recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, cups, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${korim_pacote_dir}/postinst ${korim_pacote_dir}/prerm
    ${korim_pacote_dir}/postrm ${korim_pacote_dir}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
