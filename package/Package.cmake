# The Debian package: the program, its menu entry and icon, and the database files (scripts/package).
install(TARGETS tabel RUNTIME DESTINATION bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tabel.desktop DESTINATION share/applications)
# The workstation's connection settings, all commented: the defaults until the administrator says otherwise.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tabel.conf DESTINATION /etc/tabel)
# The icon drawn for any size, and at 64 pixels for desktops that cannot draw SVG.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tabel.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tabel.png DESTINATION share/icons/hicolor/64x64/apps)

# The schema's migrations, which the program itself applies (tabel --upgrade-database), for the
# administrator to read; the ERP stand-in and the demo data go apart.
file(GLOB migrations CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/migrations/*.sql)
file(GLOB standin CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/standin/*.sql)
install(FILES ${migrations} DESTINATION share/tabel/sql)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README.sql.md DESTINATION share/tabel/sql RENAME README.md)
file(GLOB demo_sql CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/demo/*.sql)
install(FILES ${standin} ${demo_sql} DESTINATION share/tabel/standalone-demo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README.demo.md DESTINATION share/tabel/standalone-demo RENAME README.md)

# The package is made from what was built (scripts/package builds first); making it never rebuilds, since
# every build stamps the program anew.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabel)
string(TIMESTAMP package_date "%Y%m%d" UTC)
set(CPACK_PACKAGE_VERSION "1.0.${package_date}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Табель <tabel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Табель: журнал сдельных работ и табель рабочего времени цеха")
set(CPACK_PACKAGE_DESCRIPTION "Рабочее место цеха над общей базой PostgreSQL: журнал смен со сдельной оплатой,
табель часов, справочники, отчеты за период в PDF и Excel, команды конца месяца
без окон. Файлы схемы базы данных — в /usr/share/tabel/sql.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries the program links (Qt with its charts, libpq, libxlsxwriter) are found by dpkg-shlibdeps;
# what it loads at run time is named here:
# the database driver, the dialogs' Russian texts, fonts for the reports, the opener of saved workbooks.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The settings file is the administrator's once installed: an upgrade keeps the edited one.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql, qt6-translations-l10n, fonts-dejavu-core, xdg-utils")
# The legacy import reads the former database through the ODBC driver manager (linked, so found above) and
# writes through Qt's ODBC driver; psql applies the database files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-odbc, odbc-postgresql, postgresql-client")
include(CPack)
