# Documentation that Debian's policy asks of a package, compressed as it asks.
set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/doc)
add_custom_command(
    OUTPUT ${doc_dir}/changelog.gz ${doc_dir}/dialtally.1.gz ${doc_dir}/ja/dialtally.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_dir}/ja
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog >${doc_dir}/changelog.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/dialtally.1 >${doc_dir}/dialtally.1.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/dialtally.ja.1 >${doc_dir}/ja/dialtally.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/packaging/dialtally.1
            ${PROJECT_SOURCE_DIR}/packaging/dialtally.ja.1
    COMMENT "Compressing the changelog and the manual pages")
add_custom_target(dialtally_docs ALL
    DEPENDS ${doc_dir}/changelog.gz ${doc_dir}/dialtally.1.gz ${doc_dir}/ja/dialtally.1.gz)
install(FILES ${doc_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dialtally)
install(FILES ${doc_dir}/dialtally.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# man finds a page in the language of the user's locale under man/<language>/.
install(FILES ${doc_dir}/ja/dialtally.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/dialtally.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME dialtally)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dialtally)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dialtally developers <dialtally@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Totals the modem's connection time from its log")
set(CPACK_PACKAGE_DESCRIPTION
    "Dialtally is a Japanese desktop tool that reads the Shift_JIS log that a
dial-up modem's driver writes and totals how long the modem was connected
during an accounting period, which may start and end in the previous, the
named or the next month. It also compacts the log to its connection lines,
keeping the previous log as a backup, and shows the log's size.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from shlibdeps. The dialogs need a Japanese proportional Gothic face, any of
# those that Debian desktops install; Qt's own dialogs (the file dialog) speak Japanese through
# Qt's translations. On Wayland the program runs natively only with Qt's Wayland plugin, else
# through XWayland; Mozc through fcitx5 reaches a Qt 6 program on X11 by fcitx5's Qt 6 module
# (IBus needs nothing beyond Qt).
# The framework reaches the Wayland toplevel through Qt's internal platform interface, whose ABI
# holds only for the Qt build the program was compiled against; Debian's Qt names that build by
# the virtual package qt6-base-abi.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-vlgothic | fonts-noto-cjk, qt6-translations-l10n, qt6-base-abi (= ${Qt6_VERSION})")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
