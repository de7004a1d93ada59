# A Debian package of the installed files: cpack -G DEB in the build folder
# (scripts/check-deb.sh builds and checks it). The libraries it needs are
# found by dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hivetrimmer)
set(CPACK_PACKAGE_VENDOR "Qorvin Works")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Catalogue of documented registry settings, for Wine prefixes")
set(CPACK_PACKAGE_DESCRIPTION
    "Hivetrimmer keeps a catalogue of documented registry settings, shows the live state of each\n\
in the registry files of a Wine prefix (or a store of its own) and applies new values with an\n\
undo record in the day's backup file. hvtool runs the same code from the command line.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Qorvin Works <hivetrimmer@qorvin.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop association and the MIME type need these, Qt's buttons and file
# dialogs in the pack's language the translations; the program runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, desktop-file-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
