set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dialtally)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dialtally developers <dialtally@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Totals the modem's connection time from its log")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dialogs ask for a Japanese proportional Gothic face; IPAPGothic stands in for it. Qt's own
# dialogs (the file dialog) speak Japanese through Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
